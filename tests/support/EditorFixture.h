#pragma once

// The product's processor and editor as a host builds them, for the window tests: notices off so
// no worker fetches anything, settings stored before the build, and the editor's clock under the
// test's hand. With the pieces the window tests use: the host recorder, the mouse and the pump.

#include <gtest/gtest.h>

#include "support/HostRecorder.h"
#include "support/MessagePump.h"
#include "support/Mouse.h"

#include "editor/shell/QuilletEditor.h"
#include "editor/shell/QuilletPluginWindow.h"
#include "processor/QuilletProcessor.h"
#include "settings/PluginPaths.h"

#include <functional>
#include <memory>

namespace quillet::test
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

/** Writes a plain (unnormalised) value as the host would. */
inline void setPlain (juce::RangedAudioParameter* parameter, float plain)
{
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

/** What a test stores before it builds the processor. */
struct StoredSettings
{
    double windowScale = 1.0;
    bool accelerate = false;
};

/** Writes the settings a processor reads when it is built, notices off. Message thread. */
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

/** A millisecond clock for a component's waits that moves only when the test moves it, and
    counts how often it is read. */
struct TestClock
{
    double now = 0.0;
    int reads = 0;

    /** What the component is given: reads the time and counts the read. */
    std::function<double()> reader()
    {
        return [this] { ++reads; return now; };
    }

    /** Moves the time on and runs the message loop until the clock has been read at the new time,
        so that what waits on it has looked once. False when nothing looked (nothing waits). */
    bool advance (double ms)
    {
        now += ms;
        const auto before = reads;
        return pumpUntil ([&] { return reads > before; });
    }
};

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

    /** Opens the editor with its waits on the test's clock: the opening save waits from its now. */
    QuilletEditor& openEditor (TestClock& clock)
    {
        auto& opened = openEditor();
        opened.setClockForTesting (clock.reader());
        return opened;
    }

    void closeEditor()
    {
        editor.reset();
    }

    std::unique_ptr<QuilletProcessor> processor;
    std::unique_ptr<QuilletEditor> editor;
};
} // namespace quillet::test
