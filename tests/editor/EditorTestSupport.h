#pragma once

// Shared pieces of the editor tests: a processor built with notices off (or over stored settings), a log of what the
// host would see (gestures and writes), and hand-built mouse events for simulated strokes.

#include <gtest/gtest.h>

#include "editor/shell/QuilletEditor.h"
#include "editor/shell/QuilletPluginWindow.h"
#include "processor/QuilletProcessor.h"
#include "settings/PluginPaths.h"

#include <functional>
#include <map>
#include <memory>

// JUCE's Linux message queue step (modal loops are off in this build, so runDispatchLoopUntil is not there).
namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace editortest
{
/** A processor as a host builds it, with the notices switched off so no worker fetches anything. */
inline std::unique_ptr<QuilletProcessor> makeProcessor()
{
    PluginPaths paths ("Quillet", "Corvane");
    paths.loadGlobalSettings();
    paths.setGlobalInt (PluginPaths::noticesKey, 0);
    paths.saveGlobalSettings();
    return std::make_unique<QuilletProcessor>();
}

inline void setPlain (juce::RangedAudioParameter* parameter, float plain)
{
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

/** Records every gesture edge and write of every parameter, as a host's listener sees them. */
class HostLog : private juce::AudioProcessorParameter::Listener
{
public:
    explicit HostLog (QuilletProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~HostLog() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    void clear() { begins.clear(); ends.clear(); writes.clear(); ungestured.clear(); }

    /** Names begun and ended, each with how many times. */
    std::map<juce::String, int> begins, ends, writes;

    /** Names written while no gesture of theirs was open. */
    std::map<juce::String, int> ungestured;

    bool isOpen (const juce::String& name) const { return open.count (name) > 0 && open.at (name); }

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
    QuilletProcessor& processor;
    std::map<juce::String, bool> open;

    juce::String nameOf (int index) const { return processor.getParameters()[index]->getName (50); }

    void parameterValueChanged (int index, float) override
    {
        const auto name = nameOf (index);
        ++writes[name];

        if (! isOpen (name))
            ++ungestured[name];
    }

    void parameterGestureChanged (int index, bool starting) override
    {
        const auto name = nameOf (index);
        ++(starting ? begins : ends)[name];
        open[name] = starting;
    }
};

/** Hand-built mouse events for one component, with JUCE's current modifiers set to match. */
class Mouse
{
public:
    explicit Mouse (juce::Component& c) : component (c) {}

    static constexpr auto left = juce::ModifierKeys::leftButtonModifier;
    static constexpr auto right = juce::ModifierKeys::rightButtonModifier;
    static constexpr auto shift = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier;

    void press (float x, float y, int flags = left, int clicks = 1)
    {
        mods = juce::ModifierKeys (flags);
        downAt = { x, y };
        component.mouseDown (event (downAt, mods, clicks, false));
    }

    void drag (float x, float y) { component.mouseDrag (event ({ x, y }, mods, 1, true)); }

    void release (float x, float y)
    {
        const auto upMods = mods.withoutMouseButtons();
        component.mouseUp (event ({ x, y }, upMods, 1, false));
        juce::ModifierKeys::currentModifiers = upMods;
    }

    void click (float x, float y, int flags = left) { press (x, y, flags); release (x, y); }

    /** The two presses of a double click, then the double click itself after the second release. */
    void doubleClick (float x, float y)
    {
        click (x, y);
        press (x, y, left, 2);
        release (x, y);
        component.mouseDoubleClick (event ({ x, y }, juce::ModifierKeys(), 2, false));
    }

    void move (float x, float y) { component.mouseMove (event ({ x, y }, juce::ModifierKeys(), 1, false)); }

private:
    juce::Component& component;
    juce::ModifierKeys mods;
    juce::Point<float> downAt;

    juce::MouseEvent event (juce::Point<float> at, juce::ModifierKeys m, int clicks, bool dragged) const
    {
        juce::ModifierKeys::currentModifiers = m;
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, m,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &component, &component, now, downAt, now, clicks, dragged);
    }
};

/** Pumps the message loop until the condition holds or a generous deadline passes. */
template <typename Condition>
bool pumpUntil (Condition condition, int timeoutMs = 5000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

/** Runs the message loop for a while (for checks that something does NOT happen). */
inline void pumpFor (int milliseconds)
{
    pumpUntil ([] { return false; }, milliseconds);
}

/** What a test stores before it builds the processor. */
struct StoredSettings
{
    double windowScale = 1.0;
    bool accelerate = false;
};

/** Writes the settings a processor reads when it is built. Message thread. */
inline void storeSettings (const StoredSettings& settings)
{
    PluginPaths paths ("Quillet", "Corvane");
    paths.loadGlobalSettings();
    paths.setGlobalInt (PluginPaths::noticesKey, 0);
    paths.setGlobalInt ("QZ-AccelerateGUI", settings.accelerate ? 1 : 0);
    paths.saveGlobalSettings();

    paths.loadProductSettings();
    paths.setProductDouble ("WindowSize", settings.windowScale);
    paths.saveProductSettings();
}

inline juce::File productSettingsFile()
{
    return juce::File (PluginPaths ("Quillet", "Corvane").productSettingsFile());
}

/** The stored "WindowSize" as a fresh reader sees it. */
inline double storedWindowScale()
{
    PluginPaths paths ("Quillet", "Corvane");
    paths.loadProductSettings();
    return paths.getProductDouble ("WindowSize", -1.0);
}

/** A processor built over the given settings, and its editor as the host asks for it. */
struct EditorFixture
{
    explicit EditorFixture (const StoredSettings& settings = {})
    {
        storeSettings (settings);
        processor = std::make_unique<QuilletProcessor>();
    }

    ~EditorFixture()
    {
        editor.reset();
        processor.reset();
    }

    QuilletEditor& openEditor()
    {
        editor.reset (dynamic_cast<QuilletEditor*> (processor->createEditorIfNeeded()));
        return *editor;
    }

    void closeEditor()
    {
        editor.reset();
    }

    std::unique_ptr<QuilletProcessor> processor;
    std::unique_ptr<QuilletEditor> editor;
};
} // namespace editortest
