#pragma once

#include <juce_core/juce_core.h>

namespace quillet::test
{
/** Writes a WAV file whose header claims about 4 GiB of stereo 32-bit float audio at 48 kHz
    (536870880 frames) while the file holds 64 bytes: what a truncated or damaged file looks like. */
inline bool writeOversizedWav (const juce::File& file)
{
    juce::MemoryOutputStream h;
    h.write ("RIFF", 4);
    h.writeInt (-1);
    h.write ("WAVEfmt ", 8);
    h.writeInt (16);
    h.writeShort (3);    // IEEE float
    h.writeShort (2);
    h.writeInt (48000);
    h.writeInt (48000 * 8);
    h.writeShort (8);
    h.writeShort (32);
    h.write ("data", 4);
    h.writeInt ((int) 0xffffff00u);
    h.writeRepeatedByte (0, 64);
    return file.replaceWithData (h.getData(), h.getDataSize());
}
} // namespace quillet::test
