// What listeners hear while a state is applied, and what the restoring thread does in
// between: blocks wait for the callback lock while the parameters are set, so nothing is
// looked up, parsed or built between the first parameter set and the last.

#include <gtest/gtest.h>

#include "StateTestSupport.h"
#include "support/HeapCount.h"

using namespace quillet::test;

namespace
{
    // One notification as the listener saw it; suspended records whether processing was suspended
    // at that moment, and operator== compares all four fields exactly, value included.
    struct Heard
    {
        enum Kind { begin, changed, end } kind;
        int index;
        float value;
        bool suspended;

        bool operator== (const Heard& other) const
        {
            return kind == other.kind && index == other.index && value == other.value && suspended == other.suspended;
        }
    };

    /** Records every parameter notification on the restoring thread, and counts that thread's
        heap calls from the first gesture to the last one's end. */
    struct RestoreListener : juce::AudioProcessorListener
    {
        // Reserving 1024 entries keeps push_back from allocating while the heap count is armed, as
        // long as no more notifications than that arrive.
        explicit RestoreListener (QuilletProcessor& p) : processor (p) { heard.reserve (1024); }

        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            // The first gesture begin resets and arms the heap counter, so only calls made from
            // the first parameter set onward are counted.
            if (heard.empty())
            {
                heapcount::calls = 0;
                heapcount::armed = true;
            }

            heard.push_back ({ Heard::begin, index, 0.0f, processor.isSuspended() });
        }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            heard.push_back ({ Heard::changed, index, value, processor.isSuspended() });
        }

        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            heard.push_back ({ Heard::end, index, 0.0f, processor.isSuspended() });
            // Overwritten at every end, so after the restore it holds the count at the last
            // parameter's end; calls after that are not checked.
            heapCallsAtLastEnd = heapcount::calls;
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        QuilletProcessor& processor;
        std::vector<Heard> heard;
        // Stays -1 if no gesture ever ends, so a restore that notifies nothing fails the zero
        // check.
        long heapCallsAtLastEnd = -1;
    };
}

TEST (RestoreNotifications, eachParameterIsToldInHostOrderWhileSuspendedWithNothingReadInBetween)
{
    QuilletProcessor source;
    setParameter (source, "Echo Mix", 0.25f);
    setParameter (source, "Echo Tap 7", 0.5f);
    setParameter (source, "LFO 2 Destination", 1.0f);
    setParameter (source, "DSPBypass", 0.0f);

    juce::MemoryBlock block;
    source.getStateInformation (block);
    const auto text = source.createStateText();

    const TemporaryFolder temp;
    const auto presetFile = temp.folder.getChildFile ("Told.qzp");
    ASSERT_TRUE (source.savePresetFile (presetFile.getFullPathName()).isEmpty());

    struct Case
    {
        const char* what;
        std::function<void (QuilletProcessor&)> restore;
        juce::StringArray skipped; // parameter names that keep their value
    };

    // Three ways in; the locked preset case expects no notification for Echo Mix or DSPBypass,
    // since file loads keep locked parameters and the bypass.
    const Case cases[] = {
        { "host state block", [&] (QuilletProcessor& p) { p.setStateInformation (block.getData(), (int) block.getSize()); }, {} },
        { "pasted text", [&] (QuilletProcessor& p) { EXPECT_TRUE (p.applyStateText (text)); }, {} },
        { "preset with Echo Mix locked",
          [&] (QuilletProcessor& p)
          {
              p.setLockedParameterNames ({ "Echo Mix" });
              p.loadPresetFile (presetFile.getFullPathName());
          },
          { "DSPBypass", "Echo Mix" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        QuilletProcessor p;
        // prepareToPlay starts the processor running, so the restore must suspend it during the
        // sets and resume it afterwards.
        p.prepareToPlay (48000.0, 64);

        std::vector<Heard> expected;

        // Expected order is the source's parameter order: for each, begin, changed with the
        // source's value, then end, all while suspended.
        for (auto* parameter : source.getParameters())
        {
            if (c.skipped.contains (parameter->getName (1024)))
                continue;

            const auto index = parameter->getParameterIndex();
            expected.push_back ({ Heard::begin, index, 0.0f, true });
            expected.push_back ({ Heard::changed, index, parameter->getValue(), true });
            expected.push_back ({ Heard::end, index, 0.0f, true });
        }

        RestoreListener listener (p);
        p.addListener (&listener);
        c.restore (p);
        // Disarmed at once so removing the listener and the checks below are not counted.
        heapcount::armed = false;
        p.removeListener (&listener);

        EXPECT_TRUE (listener.heard == expected) << listener.heard.size() << " notifications, " << expected.size() << " expected";
        EXPECT_FALSE (p.isSuspended());

        // Where heap calls cannot be counted, only the notifications are checked.
        if (heapcount::available)
        {
            EXPECT_EQ (listener.heapCallsAtLastEnd, 0);
        }
    }
}
