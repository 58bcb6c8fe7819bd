#pragma once

// Pieces shared by the product-control tests: a real processor built with the notices off (so
// no worker fetches anything), a host-side log of one parameter's gestures and writes, and
// offscreen renders of a control in one button state.

#include <gtest/gtest.h>

#include "processor/QuilletProcessor.h"
#include "settings/PluginPaths.h"

#include <memory>
#include <vector>

namespace controlstest
{
inline std::unique_ptr<QuilletProcessor> makeProcessor()
{
    PluginPaths paths ("Quillet", "Corvane");
    paths.loadGlobalSettings();
    paths.setGlobalInt (PluginPaths::noticesKey, 0);
    paths.saveGlobalSettings();
    return std::make_unique<QuilletProcessor>();
}

/** What a host sees of one parameter: each gesture edge ('b', 'e') and each written value, in order. */
class HostView : private juce::AudioProcessorParameter::Listener
{
public:
    struct Event
    {
        char kind;   ///< 'b' gesture begins, 'e' gesture ends, 'w' a write
        float value;
    };

    explicit HostView (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~HostView() override { parameter.removeListener (this); }

    std::vector<Event> events;

    /** The events as text, e.g. "b w1 e", for one readable comparison. */
    juce::String describe() const
    {
        juce::StringArray parts;

        for (const auto& e : events)
            parts.add (e.kind == 'w' ? "w" + juce::String (e.value, 3) : juce::String::charToString (e.kind));

        return parts.joinIntoString (" ");
    }

private:
    void parameterValueChanged (int, float newValue) override { events.push_back ({ 'w', newValue }); }
    void parameterGestureChanged (int, bool starting) override { events.push_back ({ starting ? 'b' : 'e', 0.0f }); }

    juce::AudioProcessorParameter& parameter;
};
} // namespace controlstest
