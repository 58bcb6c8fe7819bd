#pragma once

#include "ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillet::clap
{
/** The processor's editor embedded in a host's X11 window.

    Main thread only. When JUCE's message loop runs on its own thread (a host without
    fd or timer support), the calls take JUCE's message manager lock. Without a
    display (a headless host) creating the window fails cleanly.
*/
class ClapEditorHost : private juce::ComponentListener
{
public:
    ClapEditorHost (juce::AudioProcessor& processor, const clap_host_t* host);
    ~ClapEditorHost() override;

    static bool isApiSupported (const char* api, bool isFloating) noexcept;

    bool create (const char* api, bool isFloating);
    void destroy();
    bool exists() const noexcept { return editor != nullptr; }

    bool getSize (uint32_t& width, uint32_t& height);
    bool canResize();
    bool getResizeHints (clap_gui_resize_hints_t& hints);
    bool adjustSize (uint32_t& width, uint32_t& height);
    bool setSize (uint32_t width, uint32_t height);
    bool setParent (const clap_window_t* window);
    bool show();
    bool hide();

private:
    template <typename Fn>
    auto onMessageThread (Fn&& fn) -> decltype (fn());

    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    juce::AudioProcessor& processor;
    const clap_host_t* host = nullptr;
    const clap_host_gui_t* hostGui = nullptr;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool settingSizeFromHost = false;
};
} // namespace quillet::clap
