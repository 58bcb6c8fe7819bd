/*
 * Declares, for C, the CLAP types that the module and its test host exchange: versions and ids,
 * the event header with its parameter, gesture and transport events, audio buffers and the process
 * call, the host, plugin, factory and entry tables, and the extension tables with their id
 * strings. Every table is a struct of function pointers, and each function takes the table it came
 * from as its first argument. A host goes from the entry's get_factory to the factory's
 * create_plugin, then asks the plugin's get_extension for an id such as CLAP_EXT_PARAMS. The
 * static_asserts at the end stop the build when a struct's size or offset differs from the fixed
 * layout.
 */
#pragma once

// The part of the CLAP 1.2 C interface that the Quillet module and its test host use.
// Written for this project from the standard's documentation; only what is used is
// declared. Layouts, identifiers and numbers are the ones the standard fixes, so a
// host built against any conforming header can load the module.

#include <cstddef>
#include <cstdint>

// Declarations inside extern "C" get C language linkage, which covers the inline function and the
// function types of every table below.
extern "C"
{
//==============================================================================
// Versions, identifiers, string sizes

typedef struct clap_version
{
    // Each side fills one of these; clap_version_is_compatible looks only at major.
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
} clap_version_t;

// Version 1.2.0, for filling the clap_version fields of the descriptor and the entry.
#define QUILLET_CLAP_VERSION_MAJOR 1
#define QUILLET_CLAP_VERSION_MINOR 2
#define QUILLET_CLAP_VERSION_REVISION 0

/** A host or plug-in may use one another only when their major versions meet (1 and up). */
inline bool clap_version_is_compatible (clap_version_t v) { return v.major >= 1; }

// All bits set, 4294967295, is set aside as the id that names nothing.
typedef uint32_t clap_id;
static const clap_id CLAP_INVALID_ID = UINT32_MAX;

// Fixed array sizes for the name and module fields: a name holds at most 255 characters and its
// terminator.
enum { CLAP_NAME_SIZE = 256, CLAP_PATH_SIZE = 1024 };

//==============================================================================
// Events

typedef struct clap_event_header
{
    uint32_t size;      // size of the whole event, this header included
    uint32_t time;      // sample offset within the block
    // Core events use space CLAP_CORE_EVENT_SPACE_ID, and type is read within that space.
    uint16_t space_id;
    uint16_t type;
    uint32_t flags;
} clap_event_header_t;

static const uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;

enum
{
    // Bits for the header's flags, which may be combined.
    CLAP_EVENT_IS_LIVE = 1 << 0,
    CLAP_EVENT_DONT_RECORD = 1 << 1
};

enum
{
    // Type numbers for the core space; a reader checks header.type before it casts the header to
    // the matching struct.
    CLAP_EVENT_PARAM_VALUE = 5,
    CLAP_EVENT_PARAM_MOD = 6,
    CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
    CLAP_EVENT_PARAM_GESTURE_END = 8,
    CLAP_EVENT_TRANSPORT = 9
};

// The header comes first, so a header pointer from an event list can be cast to the whole event.
typedef struct clap_event_param_value
{
    clap_event_header_t header;
    clap_id param_id;
    void* cookie;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    // After the three int16_t fields end at byte 42, value is aligned to 48, which makes the
    // struct 56 bytes, as asserted below.
    double value;
} clap_event_param_value_t;

typedef struct clap_event_param_gesture
{
    clap_event_header_t header;
    clap_id param_id;
} clap_event_param_gesture_t;

// Fixed-point times: a position in beats is stored times 2^31, so 1.5 beats is 3221225472.
typedef int64_t clap_beattime;
typedef int64_t clap_sectime;
static const int64_t CLAP_BEATTIME_FACTOR = 1LL << 31;
static const int64_t CLAP_SECTIME_FACTOR = 1LL << 31;

enum
{
    CLAP_TRANSPORT_HAS_TEMPO = 1 << 0,
    CLAP_TRANSPORT_HAS_BEATS_TIMELINE = 1 << 1,
    CLAP_TRANSPORT_HAS_SECONDS_TIMELINE = 1 << 2,
    CLAP_TRANSPORT_HAS_TIME_SIGNATURE = 1 << 3,
    CLAP_TRANSPORT_IS_PLAYING = 1 << 4,
    CLAP_TRANSPORT_IS_RECORDING = 1 << 5,
    CLAP_TRANSPORT_IS_LOOP_ACTIVE = 1 << 6,
    CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL = 1 << 7
};

typedef struct clap_event_transport
{
    clap_event_header_t header;
    // The CLAP_TRANSPORT_* bits tell which of the fields below hold values and what the host is
    // doing.
    uint32_t flags;
    clap_beattime song_pos_beats;
    clap_sectime song_pos_seconds;
    double tempo;
    double tempo_inc;
    clap_beattime loop_start_beats;
    clap_beattime loop_end_beats;
    clap_sectime loop_start_seconds;
    clap_sectime loop_end_seconds;
    clap_beattime bar_start;
    int32_t bar_number;
    // The time signature as two numbers, for example 6 and 8 for 6/8.
    uint16_t tsig_num;
    uint16_t tsig_denom;
} clap_event_transport_t;

// ctx is for the list's owner; size and get take the list itself, and get returns a header that
// the reader then casts by its type.
typedef struct clap_input_events
{
    void* ctx;
    uint32_t (*size) (const struct clap_input_events* list);
    const clap_event_header_t* (*get) (const struct clap_input_events* list, uint32_t index);
} clap_input_events_t;

typedef struct clap_output_events
{
    void* ctx;
    // A false result means the event was not taken.
    bool (*try_push) (const struct clap_output_events* list, const clap_event_header_t* event);
} clap_output_events_t;

//==============================================================================
// Audio buffers and the process call

typedef struct clap_audio_buffer
{
    // For each direction, one array of channel_count channel pointers, either in 32-bit or 64-bit
    // samples; constant_mask gives one bit per channel.
    float** data32;
    double** data64;
    uint32_t channel_count;
    uint32_t latency;
    uint64_t constant_mask;
} clap_audio_buffer_t;

typedef struct clap_process
{
    // The layout is 8 + 4 + 4 bytes of padding + 5 pointers at 8 + 2 counts at 4 + 8, which is the
    // 64 bytes asserted below.
    int64_t steady_time;
    uint32_t frames_count;
    const clap_event_transport_t* transport;
    const clap_audio_buffer_t* audio_inputs;
    clap_audio_buffer_t* audio_outputs;
    uint32_t audio_inputs_count;
    uint32_t audio_outputs_count;
    const clap_input_events_t* in_events;
    const clap_output_events_t* out_events;
} clap_process_t;

typedef int32_t clap_process_status;

enum
{
    // The status values that process returns.
    CLAP_PROCESS_ERROR = 0,
    CLAP_PROCESS_CONTINUE = 1,
    CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
    CLAP_PROCESS_TAIL = 3,
    CLAP_PROCESS_SLEEP = 4
};

//==============================================================================
// Host, plug-in, descriptor, factory, entry

typedef struct clap_host
{
    clap_version_t clap_version;
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    // The plugin asks for host tables such as clap_host_params_t by their extension id strings.
    const void* (*get_extension) (const struct clap_host* host, const char* extension_id);
    void (*request_restart) (const struct clap_host* host);
    void (*request_process) (const struct clap_host* host);
    void (*request_callback) (const struct clap_host* host);
} clap_host_t;

typedef struct clap_plugin_descriptor
{
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    // The descriptor is 12 bytes of version padded to 16, then nine pointers of 8, 88 in all.
    const char* const* features;   // null-terminated
} clap_plugin_descriptor_t;

typedef struct clap_plugin
{
    // plugin_data is for the plugin's own object; each entry point gets this struct back as its
    // first argument.
    const clap_plugin_descriptor_t* desc;
    void* plugin_data;
    bool (*init) (const struct clap_plugin* plugin);
    void (*destroy) (const struct clap_plugin* plugin);
    bool (*activate) (const struct clap_plugin* plugin, double sample_rate, uint32_t min_frames_count, uint32_t max_frames_count);
    void (*deactivate) (const struct clap_plugin* plugin);
    bool (*start_processing) (const struct clap_plugin* plugin);
    void (*stop_processing) (const struct clap_plugin* plugin);
    void (*reset) (const struct clap_plugin* plugin);
    clap_process_status (*process) (const struct clap_plugin* plugin, const clap_process_t* process);
    const void* (*get_extension) (const struct clap_plugin* plugin, const char* id);
    void (*on_main_thread) (const struct clap_plugin* plugin);
} clap_plugin_t;

// The id a host passes to the entry's get_factory to get a clap_plugin_factory_t.
#define CLAP_PLUGIN_FACTORY_ID "clap.plugin-factory"

typedef struct clap_plugin_factory
{
    uint32_t (*get_plugin_count) (const struct clap_plugin_factory* factory);
    const clap_plugin_descriptor_t* (*get_plugin_descriptor) (const struct clap_plugin_factory* factory, uint32_t index);
    const clap_plugin_t* (*create_plugin) (const struct clap_plugin_factory* factory, const clap_host_t* host, const char* plugin_id);
} clap_plugin_factory_t;

typedef struct clap_plugin_entry
{
    clap_version_t clap_version;
    // init gets the path the module was loaded from, deinit is its counterpart, and get_factory
    // answers ids such as CLAP_PLUGIN_FACTORY_ID.
    bool (*init) (const char* plugin_path);
    void (*deinit) (void);
    const void* (*get_factory) (const char* factory_id);
} clap_plugin_entry_t;

// Feature strings for a descriptor's null-terminated features list.
#define CLAP_PLUGIN_FEATURE_AUDIO_EFFECT "audio-effect"
#define CLAP_PLUGIN_FEATURE_DELAY "delay"
#define CLAP_PLUGIN_FEATURE_STEREO "stereo"
#define CLAP_PLUGIN_FEATURE_MONO "mono"

//==============================================================================
// Audio ports

#define CLAP_EXT_AUDIO_PORTS "clap.audio-ports"
// Strings for a port's port_type.
#define CLAP_PORT_MONO "mono"
#define CLAP_PORT_STEREO "stereo"

enum
{
    // Bits for clap_audio_port_info_t's flags.
    CLAP_AUDIO_PORT_IS_MAIN = 1 << 0,
    CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1 << 1,
    CLAP_AUDIO_PORT_PREFERS_64BITS = 1 << 2,
    CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 1 << 3
};

typedef struct clap_audio_port_info
{
    clap_id id;
    // The name is copied into this fixed array, not pointed to, so it must fit in CLAP_NAME_SIZE.
    char name[CLAP_NAME_SIZE];
    uint32_t flags;
    uint32_t channel_count;
    const char* port_type;
    clap_id in_place_pair;
} clap_audio_port_info_t;

typedef struct clap_plugin_audio_ports
{
    uint32_t (*count) (const clap_plugin_t* plugin, bool is_input);
    bool (*get) (const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_audio_port_info_t* info);
} clap_plugin_audio_ports_t;

enum
{
    // Bits a plugin passes to the host's rescan to say what changed; is_rescan_flag_supported asks
    // about one bit first.
    CLAP_AUDIO_PORTS_RESCAN_NAMES = 1 << 0,
    CLAP_AUDIO_PORTS_RESCAN_FLAGS = 1 << 1,
    CLAP_AUDIO_PORTS_RESCAN_CHANNEL_COUNT = 1 << 2,
    CLAP_AUDIO_PORTS_RESCAN_PORT_TYPE = 1 << 3,
    CLAP_AUDIO_PORTS_RESCAN_IN_PLACE_PAIR = 1 << 4,
    CLAP_AUDIO_PORTS_RESCAN_LIST = 1 << 5
};

typedef struct clap_host_audio_ports
{
    bool (*is_rescan_flag_supported) (const clap_host_t* host, uint32_t flag);
    void (*rescan) (const clap_host_t* host, uint32_t flags);
} clap_host_audio_ports_t;

//==============================================================================
// Audio port configurations

#define CLAP_EXT_AUDIO_PORTS_CONFIG "clap.audio-ports-config"

// One set of ports offered by the plugin; the host picks one by its id through select.
typedef struct clap_audio_ports_config
{
    clap_id id;
    char name[CLAP_NAME_SIZE];
    uint32_t input_port_count;
    uint32_t output_port_count;
    bool has_main_input;
    uint32_t main_input_channel_count;
    const char* main_input_port_type;
    bool has_main_output;
    uint32_t main_output_channel_count;
    const char* main_output_port_type;
} clap_audio_ports_config_t;

typedef struct clap_plugin_audio_ports_config
{
    uint32_t (*count) (const clap_plugin_t* plugin);
    bool (*get) (const clap_plugin_t* plugin, uint32_t index, clap_audio_ports_config_t* config);
    bool (*select) (const clap_plugin_t* plugin, clap_id config_id);
} clap_plugin_audio_ports_config_t;

//==============================================================================
// Parameters

#define CLAP_EXT_PARAMS "clap.params"

enum
{
    // Bits for clap_param_info's flags; they may be combined.
    CLAP_PARAM_IS_STEPPED = 1 << 0,
    CLAP_PARAM_IS_PERIODIC = 1 << 1,
    CLAP_PARAM_IS_HIDDEN = 1 << 2,
    CLAP_PARAM_IS_READONLY = 1 << 3,
    CLAP_PARAM_IS_BYPASS = 1 << 4,
    CLAP_PARAM_IS_AUTOMATABLE = 1 << 5,
    CLAP_PARAM_IS_MODULATABLE = 1 << 10,
    CLAP_PARAM_REQUIRES_PROCESS = 1 << 15,
    CLAP_PARAM_IS_ENUM = 1 << 16
};

typedef uint32_t clap_param_info_flags;

// Sized 4 + 4 + 8 + 256 + 1024 + 24 = 1320 bytes, the sum asserted below.
typedef struct clap_param_info
{
    clap_id id;
    clap_param_info_flags flags;
    void* cookie;
    char name[CLAP_NAME_SIZE];
    char module[CLAP_PATH_SIZE];
    double min_value;
    double max_value;
    double default_value;
} clap_param_info_t;

typedef struct clap_plugin_params
{
    uint32_t (*count) (const clap_plugin_t* plugin);
    bool (*get_info) (const clap_plugin_t* plugin, uint32_t param_index, clap_param_info_t* param_info);
    bool (*get_value) (const clap_plugin_t* plugin, clap_id param_id, double* out_value);
    // Writes text for value into out_buffer, which holds out_buffer_capacity bytes.
    bool (*value_to_text) (const clap_plugin_t* plugin, clap_id param_id, double value, char* out_buffer, uint32_t out_buffer_capacity);
    bool (*text_to_value) (const clap_plugin_t* plugin, clap_id param_id, const char* param_value_text, double* out_value);
    // Exchanges parameter events outside process, through the same list types.
    void (*flush) (const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out);
} clap_plugin_params_t;

enum
{
    // Bits for the host's rescan of parameters.
    CLAP_PARAM_RESCAN_VALUES = 1 << 0,
    CLAP_PARAM_RESCAN_TEXT = 1 << 1,
    CLAP_PARAM_RESCAN_INFO = 1 << 2,
    CLAP_PARAM_RESCAN_ALL = 1 << 3
};

typedef uint32_t clap_param_rescan_flags;
typedef uint32_t clap_param_clear_flags;

typedef struct clap_host_params
{
    void (*rescan) (const clap_host_t* host, clap_param_rescan_flags flags);
    void (*clear) (const clap_host_t* host, clap_id param_id, clap_param_clear_flags flags);
    void (*request_flush) (const clap_host_t* host);
} clap_host_params_t;

//==============================================================================
// State

#define CLAP_EXT_STATE "clap.state"

typedef struct clap_istream
{
    void* ctx;
    // Returns how many bytes were read into buffer, at most size.
    int64_t (*read) (const struct clap_istream* stream, void* buffer, uint64_t size);   // >0 bytes, 0 end, <0 error
} clap_istream_t;

typedef struct clap_ostream
{
    void* ctx;
    int64_t (*write) (const struct clap_ostream* stream, const void* buffer, uint64_t size);   // bytes written, <0 error
} clap_ostream_t;

typedef struct clap_plugin_state
{
    // save writes to the host's ostream and load reads from its istream.
    bool (*save) (const clap_plugin_t* plugin, const clap_ostream_t* stream);
    bool (*load) (const clap_plugin_t* plugin, const clap_istream_t* stream);
} clap_plugin_state_t;

typedef struct clap_host_state
{
    void (*mark_dirty) (const clap_host_t* host);
} clap_host_state_t;

//==============================================================================
// Latency, tail, render

#define CLAP_EXT_LATENCY "clap.latency"

typedef struct clap_plugin_latency
{
    uint32_t (*get) (const clap_plugin_t* plugin);
} clap_plugin_latency_t;

typedef struct clap_host_latency
{
    void (*changed) (const clap_host_t* host);
} clap_host_latency_t;

#define CLAP_EXT_TAIL "clap.tail"

typedef struct clap_plugin_tail
{
    uint32_t (*get) (const clap_plugin_t* plugin);   // INT32_MAX and above: infinite
} clap_plugin_tail_t;

typedef struct clap_host_tail
{
    void (*changed) (const clap_host_t* host);
} clap_host_tail_t;

#define CLAP_EXT_RENDER "clap.render"

enum
{
    // Modes for the render extension's set.
    CLAP_RENDER_REALTIME = 0,
    CLAP_RENDER_OFFLINE = 1
};

typedef int32_t clap_plugin_render_mode;

typedef struct clap_plugin_render
{
    bool (*has_hard_realtime_requirement) (const clap_plugin_t* plugin);
    bool (*set) (const clap_plugin_t* plugin, clap_plugin_render_mode mode);
} clap_plugin_render_t;

//==============================================================================
// GUI

#define CLAP_EXT_GUI "clap.gui"
#define CLAP_WINDOW_API_X11 "x11"

// An X11 window id, an integer, not a pointer.
typedef unsigned long clap_xwnd;

// api names which union member holds the window; with CLAP_WINDOW_API_X11 it is x11.
typedef struct clap_window
{
    const char* api;
    union
    {
        void* cocoa;
        clap_xwnd x11;
        void* win32;
        void* ptr;
    };
} clap_window_t;

typedef struct clap_gui_resize_hints
{
    // Limits the host keeps to when it resizes the editor: which axes may change and, if
    // preserve_aspect_ratio is set, the ratio to keep.
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    uint32_t aspect_ratio_width;
    uint32_t aspect_ratio_height;
} clap_gui_resize_hints_t;

typedef struct clap_plugin_gui
{
    bool (*is_api_supported) (const clap_plugin_t* plugin, const char* api, bool is_floating);
    bool (*get_preferred_api) (const clap_plugin_t* plugin, const char** api, bool* is_floating);
    bool (*create) (const clap_plugin_t* plugin, const char* api, bool is_floating);
    void (*destroy) (const clap_plugin_t* plugin);
    bool (*set_scale) (const clap_plugin_t* plugin, double scale);
    bool (*get_size) (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (*can_resize) (const clap_plugin_t* plugin);
    bool (*get_resize_hints) (const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints);
    bool (*adjust_size) (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (*set_size) (const clap_plugin_t* plugin, uint32_t width, uint32_t height);
    bool (*set_parent) (const clap_plugin_t* plugin, const clap_window_t* window);
    bool (*set_transient) (const clap_plugin_t* plugin, const clap_window_t* window);
    void (*suggest_title) (const clap_plugin_t* plugin, const char* title);
    bool (*show) (const clap_plugin_t* plugin);
    bool (*hide) (const clap_plugin_t* plugin);
} clap_plugin_gui_t;

typedef struct clap_host_gui
{
    void (*resize_hints_changed) (const clap_host_t* host);
    bool (*request_resize) (const clap_host_t* host, uint32_t width, uint32_t height);
    bool (*request_show) (const clap_host_t* host);
    bool (*request_hide) (const clap_host_t* host);
    void (*closed) (const clap_host_t* host, bool was_destroyed);
} clap_host_gui_t;

//==============================================================================
// Timers and file descriptors run by the host's main loop

#define CLAP_EXT_TIMER_SUPPORT "clap.timer-support"

typedef struct clap_plugin_timer_support
{
    void (*on_timer) (const clap_plugin_t* plugin, clap_id timer_id);
} clap_plugin_timer_support_t;

typedef struct clap_host_timer_support
{
    // On success the host writes the new timer's id to timer_id, and that id comes back in
    // on_timer.
    bool (*register_timer) (const clap_host_t* host, uint32_t period_ms, clap_id* timer_id);
    bool (*unregister_timer) (const clap_host_t* host, clap_id timer_id);
} clap_host_timer_support_t;

#define CLAP_EXT_POSIX_FD_SUPPORT "clap.posix-fd-support"

enum
{
    // Bits for register_fd and modify_fd, and for the flags on_fd receives.
    CLAP_POSIX_FD_READ = 1 << 0,
    CLAP_POSIX_FD_WRITE = 1 << 1,
    CLAP_POSIX_FD_ERROR = 1 << 2
};

typedef uint32_t clap_posix_fd_flags_t;

typedef struct clap_plugin_posix_fd_support
{
    void (*on_fd) (const clap_plugin_t* plugin, int fd, clap_posix_fd_flags_t flags);
} clap_plugin_posix_fd_support_t;

typedef struct clap_host_posix_fd_support
{
    bool (*register_fd) (const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
    bool (*modify_fd) (const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
    bool (*unregister_fd) (const clap_host_t* host, int fd);
} clap_host_posix_fd_support_t;
} // extern "C"

// The layouts the standard fixes for x86_64.
static_assert (sizeof (clap_event_header_t) == 16, "event header layout");
// The header's 16 bytes, then the fields laid out as traced above.
static_assert (sizeof (clap_event_param_value_t) == 56, "param value event layout");
static_assert (offsetof (clap_event_param_value_t, value) == 48, "param value event layout");
static_assert (sizeof (clap_audio_buffer_t) == 32, "audio buffer layout");
// Checks the process layout worked out above: 64 bytes.
static_assert (sizeof (clap_process_t) == 64, "process layout");
static_assert (sizeof (clap_param_info_t) == 8 + 8 + 256 + 1024 + 24, "param info layout");
static_assert (sizeof (clap_plugin_descriptor_t) == 16 + 8 * 9, "descriptor layout");
// An 8-byte api pointer and an 8-byte union, whose largest member is a pointer.
static_assert (sizeof (clap_window_t) == 16, "window layout");
