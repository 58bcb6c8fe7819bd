// The standard's C tables of the plug-in's extensions, each entry forwarding to the instance.

#include "QuilletClapPlugin.h"

namespace quillet::clap
{
namespace
{
    // Every table entry recovers the instance from the plugin_data the constructor stored, so p
    // must be a plugin this module created.
    QuilletClapPlugin& self (const clap_plugin_t* p) { return *QuilletClapPlugin::from (p); }

    // The tables are positional aggregates, so each lambda's place must match the field order of
    // the CLAP struct it fills. Captureless lambdas convert to the C function pointers those
    // fields hold.
    const clap_plugin_audio_ports_t audioPortsExtension {
        [] (const clap_plugin_t* p, bool isInput) { return self (p).audioPortCount (isInput); },
        [] (const clap_plugin_t* p, uint32_t index, bool isInput, clap_audio_port_info_t* info)
        { return info != nullptr && self (p).audioPortInfo (index, isInput, *info); }
    };

    const clap_plugin_audio_ports_config_t audioPortsConfigExtension {
        [] (const clap_plugin_t* p) { return self (p).configCount(); },
        [] (const clap_plugin_t* p, uint32_t index, clap_audio_ports_config_t* config)
        { return config != nullptr && self (p).configInfo (index, *config); },
        [] (const clap_plugin_t* p, clap_id id) { return self (p).selectConfig (id); }
    };

    // Where the host passes an out-pointer, a null one fails the call with false before the
    // instance is reached. The text buffer for valueToText and the input text for textToValue are
    // checked by the instance itself.
    const clap_plugin_params_t paramsExtension {
        [] (const clap_plugin_t* p) { return self (p).paramCount(); },
        [] (const clap_plugin_t* p, uint32_t index, clap_param_info_t* info)
        { return info != nullptr && self (p).paramInfo (index, *info); },
        [] (const clap_plugin_t* p, clap_id id, double* value)
        { return value != nullptr && self (p).paramValue (id, *value); },
        [] (const clap_plugin_t* p, clap_id id, double value, char* buffer, uint32_t capacity)
        { return self (p).valueToText (id, value, buffer, capacity); },
        [] (const clap_plugin_t* p, clap_id id, const char* text, double* value)
        { return value != nullptr && self (p).textToValue (id, text, *value); },
        [] (const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out)
        { self (p).flush (in, out); }
    };

    // Both entries forward the host's stream pointer to the instance as given.
    const clap_plugin_state_t stateExtension {
        [] (const clap_plugin_t* p, const clap_ostream_t* s) { return self (p).saveState (s); },
        [] (const clap_plugin_t* p, const clap_istream_t* s) { return self (p).loadState (s); }
    };

    // The plug-in always reports zero samples of latency.
    const clap_plugin_latency_t latencyExtension {
        [] (const clap_plugin_t*) -> uint32_t { return 0; }
    };

    const clap_plugin_tail_t tailExtension {
        [] (const clap_plugin_t* p) { return self (p).tailSamples(); }
    };

    // The first entry answers that the plug-in has no hard real-time requirement; the second
    // passes the chosen mode on to the instance.
    const clap_plugin_render_t renderExtension {
        [] (const clap_plugin_t*) { return false; },
        [] (const clap_plugin_t* p, clap_plugin_render_mode mode) { return self (p).setRenderMode (mode); }
    };

    // ClapEditorHost alone decides API support, without an instance. Every call that needs an
    // instance fetches its editor host and fails with false, or does nothing, when there is none.
    const clap_plugin_gui_t guiExtension {
        [] (const clap_plugin_t*, const char* api, bool floating) { return ClapEditorHost::isApiSupported (api, floating); },
        [] (const clap_plugin_t*, const char** api, bool* floating)
        {
            // The preferred window is an embedded X11 one; null out-pointers fail the call.
            if (api == nullptr || floating == nullptr)
                return false;

            *api = CLAP_WINDOW_API_X11;
            *floating = false;
            return true;
        },
        [] (const clap_plugin_t* p, const char* api, bool floating)
        { auto* e = self (p).getEditorHost(); return e != nullptr && e->create (api, floating); },
        [] (const clap_plugin_t* p) { if (auto* e = self (p).getEditorHost()) e->destroy(); },
        [] (const clap_plugin_t*, double) { return false; },   // JUCE follows the desktop's scale itself
        [] (const clap_plugin_t* p, uint32_t* w, uint32_t* h)
        { auto* e = self (p).getEditorHost(); return e != nullptr && w != nullptr && h != nullptr && e->getSize (*w, *h); },
        [] (const clap_plugin_t* p) { auto* e = self (p).getEditorHost(); return e != nullptr && e->canResize(); },
        [] (const clap_plugin_t* p, clap_gui_resize_hints_t* hints)
        { auto* e = self (p).getEditorHost(); return e != nullptr && hints != nullptr && e->getResizeHints (*hints); },
        [] (const clap_plugin_t* p, uint32_t* w, uint32_t* h)
        { auto* e = self (p).getEditorHost(); return e != nullptr && w != nullptr && h != nullptr && e->adjustSize (*w, *h); },
        [] (const clap_plugin_t* p, uint32_t w, uint32_t h) { auto* e = self (p).getEditorHost(); return e != nullptr && e->setSize (w, h); },
        [] (const clap_plugin_t* p, const clap_window_t* window) { auto* e = self (p).getEditorHost(); return e != nullptr && e->setParent (window); },
        [] (const clap_plugin_t*, const clap_window_t*) { return false; },   // embedded only, never floating
        [] (const clap_plugin_t*, const char*) {},
        [] (const clap_plugin_t* p) { auto* e = self (p).getEditorHost(); return e != nullptr && e->show(); },
        [] (const clap_plugin_t* p) { auto* e = self (p).getEditorHost(); return e != nullptr && e->hide(); }
    };

    // The host's timer and descriptor callbacks go straight to the instance; the descriptor flags
    // are ignored.
    const clap_plugin_timer_support_t timerExtension {
        [] (const clap_plugin_t* p, clap_id id) { self (p).onTimer (id); }
    };

    const clap_plugin_posix_fd_support_t fdExtension {
        [] (const clap_plugin_t* p, int fd, clap_posix_fd_flags_t) { self (p).onFd (fd); }
    };
}

// Before init there is no processor, so the GUI extension is not offered; after it, the extension
// is offered only when the processor has an editor.
const void* QuilletClapPlugin::getExtension (const char* id) const
{
    // strcmp below needs a non-null id, so a null one means no extension.
    if (id == nullptr)
        return nullptr;

    // Ids are compared as whole strings, and an id that matches none of them returns null.
    const auto is = [id] (const char* name) { return std::strcmp (id, name) == 0; };

    if (is (CLAP_EXT_AUDIO_PORTS))          return &audioPortsExtension;
    if (is (CLAP_EXT_AUDIO_PORTS_CONFIG))   return &audioPortsConfigExtension;
    if (is (CLAP_EXT_PARAMS))               return &paramsExtension;
    if (is (CLAP_EXT_STATE))                return &stateExtension;
    if (is (CLAP_EXT_LATENCY))              return &latencyExtension;
    if (is (CLAP_EXT_TAIL))                 return &tailExtension;
    if (is (CLAP_EXT_RENDER))               return &renderExtension;
    if (is (CLAP_EXT_TIMER_SUPPORT))        return &timerExtension;
    if (is (CLAP_EXT_POSIX_FD_SUPPORT))     return &fdExtension;
    if (is (CLAP_EXT_GUI) && processor != nullptr && processor->hasEditor())
        return &guiExtension;

    return nullptr;
}
} // namespace quillet::clap
