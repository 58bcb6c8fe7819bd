#pragma once

// The CLAP layer linked into the test itself: its entry, and the processor behind an instance.
// Include after gtest: the layer's header brings X11's macros (None, Bool), which clash with it.

#include "../ClapTestHost.h"

#include "formats/clap/QuilletClapPlugin.h"

extern "C" const clap_plugin_entry_t clap_entry;

namespace quillet::claptest
{
inline ClapModule& linkedModule()
{
    static ClapModule module (clap_entry);
    return module;
}

inline juce::AudioProcessor& processorOf (const ClapTestHost& host)
{
    return *quillet::clap::QuilletClapPlugin::from (host.plugin)->getProcessor();
}

inline juce::AudioProcessorParameter& parameterNamed (juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* p : processor.getParameters())
        if (p->getName (1024) == name)
            return *p;

    throw std::runtime_error ("no parameter " + name.toStdString());
}

/** A move of the window's: one gesture around a value the host is told of. */
inline void moveAsTheWindowDoes (juce::AudioProcessorParameter& p, float value)
{
    p.beginChangeGesture();
    p.setValueNotifyingHost (value);
    p.endChangeGesture();
}
} // namespace quillet::claptest
