// Fuzz target: the host's state block. Each input is given to the processor as it
// stands, then again behind a valid binary header so that the XML reading is reached
// without the fuzzer having to find the header first.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto* t = quillet::fuzz::beginInput (size);

    if (t == nullptr)
        return -1;

    t->processor->setStateInformation (data, (int) size);

    juce::MemoryBlock wrapped;
    {
        juce::MemoryOutputStream out (wrapped, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) size);
        out.write (data, size);
    }

    t->processor->setStateInformation (wrapped.getData(), (int) wrapped.getSize());

    // Whatever was read, the state written afterwards must be whole and readable.
    juce::MemoryBlock saved;
    t->processor->getStateInformation (saved);

    if (juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize()) == nullptr)
        std::abort();

    return 0;
}
