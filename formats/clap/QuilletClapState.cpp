// The state block through the host's streams; tail and render mode.

#include "QuilletClapPlugin.h"

#include "processor/QuilletProcessor.h"

namespace quillet::clap
{
namespace
{
    // The binary XML block the processor writes: a magic number, the text's length, the text.
    constexpr juce::uint32 binaryXmlMagic = 0x21324356;
    constexpr int64_t maximumStateSize = 64 * 1024 * 1024;
}

bool QuilletClapPlugin::saveState (const clap_ostream_t* stream)
{
    if (processor == nullptr || stream == nullptr || stream->write == nullptr)
        return false;

    juce::MemoryBlock block;
    processor->getStateInformation (block);

    auto* data = static_cast<const char*> (block.getData());
    auto remaining = (int64_t) block.getSize();

    while (remaining > 0)
    {
        const auto written = stream->write (stream, data, (uint64_t) remaining);

        if (written <= 0 || written > remaining)
            return false;

        data += written;
        remaining -= written;
    }

    return true;
}

bool QuilletClapPlugin::loadState (const clap_istream_t* stream)
{
    if (processor == nullptr || stream == nullptr || stream->read == nullptr)
        return false;

    juce::MemoryBlock block;
    char chunk[8192];

    for (;;)
    {
        const auto got = stream->read (stream, chunk, sizeof (chunk));

        if (got < 0 || got > (int64_t) sizeof (chunk))
            return false;

        if (got == 0)
            break;

        if ((int64_t) block.getSize() + got > maximumStateSize)
            return false;

        block.append (chunk, (size_t) got);
    }

    // The block must be whole: a stream that ends before the length its header gives is refused
    // and the current settings stay.
    if (block.getSize() < 8)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());

    if (juce::ByteOrder::littleEndianInt (bytes) != binaryXmlMagic)
        return false;

    // The writer ends the text with a zero byte after the length it states.
    const auto textLength = (juce::uint64) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (8 + textLength + 1 > block.getSize())
        return false;

    // The restore sets every parameter; the host rescans them at once instead of hearing each.
    // A block the processor refuses is reported to the host as a failed load.
    loadingState = true;
    auto* quillet = dynamic_cast<QuilletProcessor*> (processor.get());
    const auto restored = quillet != nullptr ? quillet->restoreState (block.getData(), (int) block.getSize())
                                             : (processor->setStateInformation (block.getData(), (int) block.getSize()), true);
    loadingState = false;

    if (restored && hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (host, CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT);

    return restored;
}

uint32_t QuilletClapPlugin::tailSamples() const
{
    if (processor == nullptr)
        return 0;

    const auto samples = processor->getTailLengthSeconds() * sampleRate;

    if (! std::isfinite (samples) || samples >= (double) INT32_MAX)
        return (uint32_t) INT32_MAX;

    return samples > 0.0 ? (uint32_t) std::ceil (samples) : 0u;
}

bool QuilletClapPlugin::setRenderMode (clap_plugin_render_mode mode)
{
    if (processor == nullptr || (mode != CLAP_RENDER_REALTIME && mode != CLAP_RENDER_OFFLINE))
        return false;

    processor->setNonRealtime (mode == CLAP_RENDER_OFFLINE);
    return true;
}
} // namespace quillet::clap
