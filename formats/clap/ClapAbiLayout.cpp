// The CLAP declarations checked at compile time against the standard's x86-64 layout.
//
// The layer and the project's test host share formats/clap/ClapAbi.h, so a slip in a size
// or a field's place there would be mirrored on both sides and still pass every test. The
// numbers below are worked out independently from the published CLAP 1.2 C definitions
// (LP64: pointers and doubles 8 bytes, bool 1, natural alignment); nothing includes this
// file and it compiles to nothing.

#include "ClapAbi.h"

#if defined(__x86_64__) || defined(_M_X64)

// A failing check stops the build and names the type, as in "clap_process_t size". The size checks
// also catch trailing padding, which no offset check can see.
#define QUILLET_CLAP_SIZE(type, bytes) static_assert (sizeof (type) == (bytes), #type " size")
// offsetof gives a field's byte distance from the start of its struct, so each check pins one
// field's place independently of the fields around it.
#define QUILLET_CLAP_AT(type, field, at) static_assert (offsetof (type, field) == (at), #type "." #field " offset")

// Three 32-bit fields sit back to back with 4-byte alignment: 0, 4 and 8, ending at 12 with no
// padding.
QUILLET_CLAP_SIZE (clap_version_t, 12);
QUILLET_CLAP_AT (clap_version_t, major, 0);
QUILLET_CLAP_AT (clap_version_t, minor, 4);
QUILLET_CLAP_AT (clap_version_t, revision, 8);

// The two 16-bit fields share one 4-byte slot at 8 and 10, so flags lands on 12 and the header
// fills 16 bytes. Each event struct checked below has it at offset 0.
QUILLET_CLAP_SIZE (clap_event_header_t, 16);
QUILLET_CLAP_AT (clap_event_header_t, size, 0);
QUILLET_CLAP_AT (clap_event_header_t, time, 4);
QUILLET_CLAP_AT (clap_event_header_t, space_id, 8);
QUILLET_CLAP_AT (clap_event_header_t, type, 10);
QUILLET_CLAP_AT (clap_event_header_t, flags, 12);

// param_id at 16 is 4 bytes, so 4 padding bytes bring the pointer cookie to 24. note_id,
// port_index, channel and key then run 32, 36, 38 and 40. The double value is pushed from 42 up to
// 48, giving 56.
QUILLET_CLAP_SIZE (clap_event_param_value_t, 56);
QUILLET_CLAP_AT (clap_event_param_value_t, header, 0);
QUILLET_CLAP_AT (clap_event_param_value_t, param_id, 16);
QUILLET_CLAP_AT (clap_event_param_value_t, cookie, 24);
QUILLET_CLAP_AT (clap_event_param_value_t, note_id, 32);
QUILLET_CLAP_AT (clap_event_param_value_t, port_index, 36);
QUILLET_CLAP_AT (clap_event_param_value_t, channel, 38);
QUILLET_CLAP_AT (clap_event_param_value_t, key, 40);
QUILLET_CLAP_AT (clap_event_param_value_t, value, 48);

// A 16-byte header plus a 4-byte id, with nothing wider than 4 bytes, so there is no trailing
// padding: 20 rather than 24.
QUILLET_CLAP_SIZE (clap_event_param_gesture_t, 20);
QUILLET_CLAP_AT (clap_event_param_gesture_t, header, 0);
QUILLET_CLAP_AT (clap_event_param_gesture_t, param_id, 16);

// After the 32-bit flags at 16, 4 padding bytes align the first 8-byte field to 24. Nine 8-byte
// fields then reach 96, where the 32-bit bar_number and the two 16-bit signature fields end
// exactly at 104.
QUILLET_CLAP_SIZE (clap_event_transport_t, 104);
QUILLET_CLAP_AT (clap_event_transport_t, header, 0);
QUILLET_CLAP_AT (clap_event_transport_t, flags, 16);
QUILLET_CLAP_AT (clap_event_transport_t, song_pos_beats, 24);
QUILLET_CLAP_AT (clap_event_transport_t, song_pos_seconds, 32);
QUILLET_CLAP_AT (clap_event_transport_t, tempo, 40);
QUILLET_CLAP_AT (clap_event_transport_t, tempo_inc, 48);
QUILLET_CLAP_AT (clap_event_transport_t, loop_start_beats, 56);
QUILLET_CLAP_AT (clap_event_transport_t, loop_end_beats, 64);
QUILLET_CLAP_AT (clap_event_transport_t, loop_start_seconds, 72);
QUILLET_CLAP_AT (clap_event_transport_t, loop_end_seconds, 80);
QUILLET_CLAP_AT (clap_event_transport_t, bar_start, 88);
QUILLET_CLAP_AT (clap_event_transport_t, bar_number, 96);
QUILLET_CLAP_AT (clap_event_transport_t, tsig_num, 100);
QUILLET_CLAP_AT (clap_event_transport_t, tsig_denom, 102);

// A context pointer and two function pointers: 3 × 8 = 24.
QUILLET_CLAP_SIZE (clap_input_events_t, 24);
QUILLET_CLAP_AT (clap_input_events_t, ctx, 0);
QUILLET_CLAP_AT (clap_input_events_t, size, 8);
QUILLET_CLAP_AT (clap_input_events_t, get, 16);

QUILLET_CLAP_SIZE (clap_output_events_t, 16);
QUILLET_CLAP_AT (clap_output_events_t, ctx, 0);
QUILLET_CLAP_AT (clap_output_events_t, try_push, 8);

// Two channel-array pointers sit at 0 and 8 and two 32-bit counts at 16 and 20. The 64-bit
// constant_mask is then already aligned at 24, giving 32.
QUILLET_CLAP_SIZE (clap_audio_buffer_t, 32);
QUILLET_CLAP_AT (clap_audio_buffer_t, data32, 0);
QUILLET_CLAP_AT (clap_audio_buffer_t, data64, 8);
QUILLET_CLAP_AT (clap_audio_buffer_t, channel_count, 16);
QUILLET_CLAP_AT (clap_audio_buffer_t, latency, 20);
QUILLET_CLAP_AT (clap_audio_buffer_t, constant_mask, 24);

// The 32-bit frames_count at 8 leaves a 4-byte gap, so the transport pointer sits at 16. The two
// 32-bit counts at 40 and 44 share one 8-byte slot, and the two event pointers bring the total to
// 64.
QUILLET_CLAP_SIZE (clap_process_t, 64);
QUILLET_CLAP_AT (clap_process_t, steady_time, 0);
QUILLET_CLAP_AT (clap_process_t, frames_count, 8);
QUILLET_CLAP_AT (clap_process_t, transport, 16);
QUILLET_CLAP_AT (clap_process_t, audio_inputs, 24);
QUILLET_CLAP_AT (clap_process_t, audio_outputs, 32);
QUILLET_CLAP_AT (clap_process_t, audio_inputs_count, 40);
QUILLET_CLAP_AT (clap_process_t, audio_outputs_count, 44);
QUILLET_CLAP_AT (clap_process_t, in_events, 48);
QUILLET_CLAP_AT (clap_process_t, out_events, 56);

// The 12-byte version struct is padded to 16 because the pointer after it needs 8-byte alignment.
// Nine pointers from 16 through 80 then make 88.
QUILLET_CLAP_SIZE (clap_host_t, 88);
QUILLET_CLAP_AT (clap_host_t, clap_version, 0);
QUILLET_CLAP_AT (clap_host_t, host_data, 16);
QUILLET_CLAP_AT (clap_host_t, name, 24);
QUILLET_CLAP_AT (clap_host_t, vendor, 32);
QUILLET_CLAP_AT (clap_host_t, url, 40);
QUILLET_CLAP_AT (clap_host_t, version, 48);
QUILLET_CLAP_AT (clap_host_t, get_extension, 56);
QUILLET_CLAP_AT (clap_host_t, request_restart, 64);
QUILLET_CLAP_AT (clap_host_t, request_process, 72);
QUILLET_CLAP_AT (clap_host_t, request_callback, 80);

// Same start as the host struct: 16 bytes of version and padding, then nine pointers ending with
// the features list, for 88.
QUILLET_CLAP_SIZE (clap_plugin_descriptor_t, 88);
QUILLET_CLAP_AT (clap_plugin_descriptor_t, clap_version, 0);
QUILLET_CLAP_AT (clap_plugin_descriptor_t, id, 16);
QUILLET_CLAP_AT (clap_plugin_descriptor_t, name, 24);
QUILLET_CLAP_AT (clap_plugin_descriptor_t, vendor, 32);
QUILLET_CLAP_AT (clap_plugin_descriptor_t, url, 40);
QUILLET_CLAP_AT (clap_plugin_descriptor_t, manual_url, 48);
QUILLET_CLAP_AT (clap_plugin_descriptor_t, support_url, 56);
QUILLET_CLAP_AT (clap_plugin_descriptor_t, version, 64);
QUILLET_CLAP_AT (clap_plugin_descriptor_t, description, 72);
QUILLET_CLAP_AT (clap_plugin_descriptor_t, features, 80);

// Twelve pointers from desc at 0 to on_main_thread at 88: 96 bytes with no padding.
QUILLET_CLAP_SIZE (clap_plugin_t, 96);
QUILLET_CLAP_AT (clap_plugin_t, desc, 0);
QUILLET_CLAP_AT (clap_plugin_t, plugin_data, 8);
QUILLET_CLAP_AT (clap_plugin_t, init, 16);
QUILLET_CLAP_AT (clap_plugin_t, destroy, 24);
QUILLET_CLAP_AT (clap_plugin_t, activate, 32);
QUILLET_CLAP_AT (clap_plugin_t, deactivate, 40);
QUILLET_CLAP_AT (clap_plugin_t, start_processing, 48);
QUILLET_CLAP_AT (clap_plugin_t, stop_processing, 56);
QUILLET_CLAP_AT (clap_plugin_t, reset, 64);
QUILLET_CLAP_AT (clap_plugin_t, process, 72);
QUILLET_CLAP_AT (clap_plugin_t, get_extension, 80);
QUILLET_CLAP_AT (clap_plugin_t, on_main_thread, 88);

QUILLET_CLAP_SIZE (clap_plugin_factory_t, 24);
QUILLET_CLAP_AT (clap_plugin_factory_t, get_plugin_count, 0);
QUILLET_CLAP_AT (clap_plugin_factory_t, get_plugin_descriptor, 8);
QUILLET_CLAP_AT (clap_plugin_factory_t, create_plugin, 16);

// 16 bytes of version and padding, then three function pointers at 16, 24 and 32.
QUILLET_CLAP_SIZE (clap_plugin_entry_t, 40);
QUILLET_CLAP_AT (clap_plugin_entry_t, clap_version, 0);
QUILLET_CLAP_AT (clap_plugin_entry_t, init, 16);
QUILLET_CLAP_AT (clap_plugin_entry_t, deinit, 24);
QUILLET_CLAP_AT (clap_plugin_entry_t, get_factory, 32);

// The 256-byte name runs from 4 to 260. After flags and channel_count, 4 padding bytes align
// port_type to 272. The trailing 32-bit in_place_pair at 280 is padded out to 288 so that arrays
// keep 8-byte alignment.
QUILLET_CLAP_SIZE (clap_audio_port_info_t, 288);
QUILLET_CLAP_AT (clap_audio_port_info_t, id, 0);
QUILLET_CLAP_AT (clap_audio_port_info_t, name, 4);
QUILLET_CLAP_AT (clap_audio_port_info_t, flags, 260);
QUILLET_CLAP_AT (clap_audio_port_info_t, channel_count, 264);
QUILLET_CLAP_AT (clap_audio_port_info_t, port_type, 272);
QUILLET_CLAP_AT (clap_audio_port_info_t, in_place_pair, 280);

QUILLET_CLAP_SIZE (clap_plugin_audio_ports_t, 16);
QUILLET_CLAP_AT (clap_plugin_audio_ports_t, count, 0);
QUILLET_CLAP_AT (clap_plugin_audio_ports_t, get, 8);

QUILLET_CLAP_SIZE (clap_host_audio_ports_t, 16);
QUILLET_CLAP_AT (clap_host_audio_ports_t, is_rescan_flag_supported, 0);
QUILLET_CLAP_AT (clap_host_audio_ports_t, rescan, 8);

// The one-byte bool at 268 is followed by 3 padding bytes before the count at 272, and the same
// happens from 288 to 292. Each port-type pointer is aligned to 8 (280 and 296), ending at 304.
QUILLET_CLAP_SIZE (clap_audio_ports_config_t, 304);
QUILLET_CLAP_AT (clap_audio_ports_config_t, id, 0);
QUILLET_CLAP_AT (clap_audio_ports_config_t, name, 4);
QUILLET_CLAP_AT (clap_audio_ports_config_t, input_port_count, 260);
QUILLET_CLAP_AT (clap_audio_ports_config_t, output_port_count, 264);
QUILLET_CLAP_AT (clap_audio_ports_config_t, has_main_input, 268);
QUILLET_CLAP_AT (clap_audio_ports_config_t, main_input_channel_count, 272);
QUILLET_CLAP_AT (clap_audio_ports_config_t, main_input_port_type, 280);
QUILLET_CLAP_AT (clap_audio_ports_config_t, has_main_output, 288);
QUILLET_CLAP_AT (clap_audio_ports_config_t, main_output_channel_count, 292);
QUILLET_CLAP_AT (clap_audio_ports_config_t, main_output_port_type, 296);

QUILLET_CLAP_SIZE (clap_plugin_audio_ports_config_t, 24);
QUILLET_CLAP_AT (clap_plugin_audio_ports_config_t, count, 0);
QUILLET_CLAP_AT (clap_plugin_audio_ports_config_t, get, 8);
QUILLET_CLAP_AT (clap_plugin_audio_ports_config_t, select, 16);

// cookie is pointer-aligned at 8 after two 32-bit fields. name spans 16 to 272 and module 272 to
// 1296, already a multiple of 8, so the three doubles follow without a gap and end at 1320.
QUILLET_CLAP_SIZE (clap_param_info_t, 1320);
QUILLET_CLAP_AT (clap_param_info_t, id, 0);
QUILLET_CLAP_AT (clap_param_info_t, flags, 4);
QUILLET_CLAP_AT (clap_param_info_t, cookie, 8);
QUILLET_CLAP_AT (clap_param_info_t, name, 16);
QUILLET_CLAP_AT (clap_param_info_t, module, 272);
QUILLET_CLAP_AT (clap_param_info_t, min_value, 1296);
QUILLET_CLAP_AT (clap_param_info_t, max_value, 1304);
QUILLET_CLAP_AT (clap_param_info_t, default_value, 1312);

// Six function pointers: 6 × 8 = 48.
QUILLET_CLAP_SIZE (clap_plugin_params_t, 48);
QUILLET_CLAP_AT (clap_plugin_params_t, count, 0);
QUILLET_CLAP_AT (clap_plugin_params_t, get_info, 8);
QUILLET_CLAP_AT (clap_plugin_params_t, get_value, 16);
QUILLET_CLAP_AT (clap_plugin_params_t, value_to_text, 24);
QUILLET_CLAP_AT (clap_plugin_params_t, text_to_value, 32);
QUILLET_CLAP_AT (clap_plugin_params_t, flush, 40);

QUILLET_CLAP_SIZE (clap_host_params_t, 24);
QUILLET_CLAP_AT (clap_host_params_t, rescan, 0);
QUILLET_CLAP_AT (clap_host_params_t, clear, 8);
QUILLET_CLAP_AT (clap_host_params_t, request_flush, 16);

// Each stream table holds its context pointer before its single callback.
QUILLET_CLAP_SIZE (clap_istream_t, 16);
QUILLET_CLAP_AT (clap_istream_t, ctx, 0);
QUILLET_CLAP_AT (clap_istream_t, read, 8);

QUILLET_CLAP_SIZE (clap_ostream_t, 16);
QUILLET_CLAP_AT (clap_ostream_t, ctx, 0);
QUILLET_CLAP_AT (clap_ostream_t, write, 8);

QUILLET_CLAP_SIZE (clap_plugin_state_t, 16);
QUILLET_CLAP_AT (clap_plugin_state_t, save, 0);
QUILLET_CLAP_AT (clap_plugin_state_t, load, 8);

// A table with one callback is a single 8-byte pointer.
QUILLET_CLAP_SIZE (clap_host_state_t, 8);
QUILLET_CLAP_AT (clap_host_state_t, mark_dirty, 0);

QUILLET_CLAP_SIZE (clap_plugin_latency_t, 8);
QUILLET_CLAP_AT (clap_plugin_latency_t, get, 0);

QUILLET_CLAP_SIZE (clap_host_latency_t, 8);
QUILLET_CLAP_AT (clap_host_latency_t, changed, 0);

QUILLET_CLAP_SIZE (clap_plugin_tail_t, 8);
QUILLET_CLAP_AT (clap_plugin_tail_t, get, 0);

QUILLET_CLAP_SIZE (clap_host_tail_t, 8);
QUILLET_CLAP_AT (clap_host_tail_t, changed, 0);

// Two function pointers at 0 and 8.
QUILLET_CLAP_SIZE (clap_plugin_render_t, 16);
QUILLET_CLAP_AT (clap_plugin_render_t, has_hard_realtime_requirement, 0);
QUILLET_CLAP_AT (clap_plugin_render_t, set, 8);

// x11 and ptr share offset 8, which only holds if they are members of one union after the api
// pointer rather than consecutive fields.
QUILLET_CLAP_SIZE (clap_window_t, 16);
QUILLET_CLAP_AT (clap_window_t, api, 0);
QUILLET_CLAP_AT (clap_window_t, x11, 8);
QUILLET_CLAP_AT (clap_window_t, ptr, 8);

// Three bools take bytes 0 to 2, and one padding byte aligns width to 4. height at 8 ends at 12,
// and 4-byte alignment leaves no trailing padding.
QUILLET_CLAP_SIZE (clap_gui_resize_hints_t, 12);
QUILLET_CLAP_AT (clap_gui_resize_hints_t, can_resize_horizontally, 0);
QUILLET_CLAP_AT (clap_gui_resize_hints_t, can_resize_vertically, 1);
QUILLET_CLAP_AT (clap_gui_resize_hints_t, preserve_aspect_ratio, 2);
QUILLET_CLAP_AT (clap_gui_resize_hints_t, aspect_ratio_width, 4);
QUILLET_CLAP_AT (clap_gui_resize_hints_t, aspect_ratio_height, 8);

// Fifteen function pointers: 15 × 8 = 120.
QUILLET_CLAP_SIZE (clap_plugin_gui_t, 120);
QUILLET_CLAP_AT (clap_plugin_gui_t, is_api_supported, 0);
QUILLET_CLAP_AT (clap_plugin_gui_t, get_preferred_api, 8);
QUILLET_CLAP_AT (clap_plugin_gui_t, create, 16);
QUILLET_CLAP_AT (clap_plugin_gui_t, destroy, 24);
QUILLET_CLAP_AT (clap_plugin_gui_t, set_scale, 32);
QUILLET_CLAP_AT (clap_plugin_gui_t, get_size, 40);
QUILLET_CLAP_AT (clap_plugin_gui_t, can_resize, 48);
QUILLET_CLAP_AT (clap_plugin_gui_t, get_resize_hints, 56);
QUILLET_CLAP_AT (clap_plugin_gui_t, adjust_size, 64);
QUILLET_CLAP_AT (clap_plugin_gui_t, set_size, 72);
QUILLET_CLAP_AT (clap_plugin_gui_t, set_parent, 80);
QUILLET_CLAP_AT (clap_plugin_gui_t, set_transient, 88);
QUILLET_CLAP_AT (clap_plugin_gui_t, suggest_title, 96);
QUILLET_CLAP_AT (clap_plugin_gui_t, show, 104);
QUILLET_CLAP_AT (clap_plugin_gui_t, hide, 112);

// Five callbacks: 40 bytes.
QUILLET_CLAP_SIZE (clap_host_gui_t, 40);
QUILLET_CLAP_AT (clap_host_gui_t, resize_hints_changed, 0);
QUILLET_CLAP_AT (clap_host_gui_t, request_resize, 8);
QUILLET_CLAP_AT (clap_host_gui_t, request_show, 16);
QUILLET_CLAP_AT (clap_host_gui_t, request_hide, 24);
QUILLET_CLAP_AT (clap_host_gui_t, closed, 32);

QUILLET_CLAP_SIZE (clap_plugin_timer_support_t, 8);
QUILLET_CLAP_AT (clap_plugin_timer_support_t, on_timer, 0);

// Two callbacks at 0 and 8.
QUILLET_CLAP_SIZE (clap_host_timer_support_t, 16);
QUILLET_CLAP_AT (clap_host_timer_support_t, register_timer, 0);
QUILLET_CLAP_AT (clap_host_timer_support_t, unregister_timer, 8);

QUILLET_CLAP_SIZE (clap_plugin_posix_fd_support_t, 8);
QUILLET_CLAP_AT (clap_plugin_posix_fd_support_t, on_fd, 0);

// Three callbacks: 24 bytes.
QUILLET_CLAP_SIZE (clap_host_posix_fd_support_t, 24);
QUILLET_CLAP_AT (clap_host_posix_fd_support_t, register_fd, 0);
QUILLET_CLAP_AT (clap_host_posix_fd_support_t, modify_fd, 8);
QUILLET_CLAP_AT (clap_host_posix_fd_support_t, unregister_fd, 16);

#undef QUILLET_CLAP_SIZE
#undef QUILLET_CLAP_AT

#endif
