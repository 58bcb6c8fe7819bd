#pragma once

// What a host sees of a plug-in's parameters while the window edits them.

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <vector>

namespace quillet::test
{
/** Listens to parameters as a host does: every gesture edge and write in order, and by name how
    many begins, ends and writes each got and which writes came outside a gesture of their own. */
class HostRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    /** Every parameter of the processor. */
    explicit HostRecorder (juce::AudioProcessor& processor)
    {
        for (auto* parameter : processor.getParameters())
            listenTo (*parameter);
    }

    /** One parameter. */
    explicit HostRecorder (juce::AudioProcessorParameter& parameter) { listenTo (parameter); }

    ~HostRecorder() override
    {
        for (const auto& [index, parameter] : parameters)
            parameter->removeListener (this);
    }

    struct Event
    {
        char kind;          ///< 'b' gesture begins, 'e' gesture ends, 'w' a write
        float value;        ///< the written value; 0 for gesture edges
        juce::String name;
    };

    std::vector<Event> events;

    /** Names begun and ended and written, each with how many times. */
    std::map<juce::String, int> begins, ends, writes;

    /** Names written while no gesture of theirs was open. */
    std::map<juce::String, int> ungestured;

    void clear() { events.clear(); begins.clear(); ends.clear(); writes.clear(); ungestured.clear(); }

    bool isOpen (const juce::String& name) const { return open.count (name) > 0 && open.at (name); }

    /** The events as text, e.g. "b w1.000 e", for one readable comparison. */
    juce::String describe() const
    {
        juce::StringArray parts;

        for (const auto& e : events)
            parts.add (e.kind == 'w' ? "w" + juce::String (e.value, 3) : juce::String::charToString (e.kind));

        return parts.joinIntoString (" ");
    }

    /** Whether every name in the list got exactly one begin and one end, and the log holds no others. */
    ::testing::AssertionResult gesturesWereExactly (const juce::StringArray& names) const
    {
        std::map<juce::String, int> expected;
        for (const auto& n : names)
            expected[n] = 1;

        if (begins != expected || ends != expected)
            return ::testing::AssertionFailure() << "begins " << describe (begins) << ", ends " << describe (ends)
                                                 << ", expected " << names.joinIntoString (",");

        if (! ungestured.empty())
            return ::testing::AssertionFailure() << "written outside a gesture: " << describe (ungestured);

        return ::testing::AssertionSuccess();
    }

    static juce::String describe (const std::map<juce::String, int>& m)
    {
        juce::StringArray parts;
        for (const auto& [name, count] : m)
            parts.add (name + "x" + juce::String (count));
        return "{" + parts.joinIntoString (",") + "}";
    }

private:
    std::map<int, juce::AudioProcessorParameter*> parameters;
    std::map<juce::String, bool> open;

    void listenTo (juce::AudioProcessorParameter& parameter)
    {
        parameters[parameter.getParameterIndex()] = &parameter;
        parameter.addListener (this);
    }

    juce::String nameOf (int index) const { return parameters.at (index)->getName (50); }

    void parameterValueChanged (int index, float newValue) override
    {
        const auto name = nameOf (index);
        events.push_back ({ 'w', newValue, name });
        ++writes[name];

        if (! isOpen (name))
            ++ungestured[name];
    }

    void parameterGestureChanged (int index, bool starting) override
    {
        const auto name = nameOf (index);
        events.push_back ({ starting ? 'b' : 'e', 0.0f, name });
        ++(starting ? begins : ends)[name];
        open[name] = starting;
    }
};
} // namespace quillet::test
