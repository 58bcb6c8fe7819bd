// Fuzz target: preset files and pasted text. Each input is written as a preset file
// and loaded, then applied as clipboard text.

#include "FuzzSupport.h"

namespace
{
    juce::File presetFile()
    {
        static const auto file = quillet::fuzz::target().home.getChildFile ("fuzz.qzp");
        return file;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto* t = quillet::fuzz::beginInput (size);

    if (t == nullptr)
        return -1;

    const auto file = presetFile();

    if (! file.replaceWithData (data, size))
        std::abort();

    t->processor->loadPresetFile (file.getFullPathName());

    if (t->processor->getCurrentPresetName() != file.getFullPathName())
        std::abort();

    // Kept byte for byte, broken sequences included: a clipboard can hold anything.
    t->processor->applyStateText (juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size));

    // A preset load never touches the locked parameters' list.
    if (t->processor->getLockedParameterText() != "Echo Mix|LFO 2 Amount")
        std::abort();

    return 0;
}
