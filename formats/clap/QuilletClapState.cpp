// The state block through the host's streams; tail and render mode.

#include "QuilletClapPlugin.h"

#include "processor/QuilletProcessor.h"
#include "state/StateBlock.h"

namespace quillet::clap
{
namespace
{
    // The binary XML block the processor writes: a magic number, the text's length, the text
    // and a closing zero byte.
    constexpr juce::uint32 binaryXmlMagic = 0x21324356;
    constexpr int headerBytes = 8;

    /** Reads exactly `size` bytes however the stream splits them; false when it ends first,
        reports an error or claims more than it was asked for. */
    bool readExactly (const clap_istream_t& stream, void* destination, int64_t size)
    {
        auto* data = static_cast<char*> (destination);

        while (size > 0)
        {
            const auto got = stream.read (&stream, data, (uint64_t) size);

            if (got <= 0 || got > size)
                return false;

            data += got;
            size -= got;
        }

        return true;
    }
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

    // The header says how much follows: a block that is not ours, or longer than any state
    // can be, is refused before its text is read, and nothing past the block is read at all,
    // so a damaged or endless stream costs no more than one state's worth.
    juce::uint8 header[headerBytes];

    if (! readExactly (*stream, header, headerBytes) || juce::ByteOrder::littleEndianInt (header) != binaryXmlMagic)
        return false;

    const auto textLength = (int64_t) juce::ByteOrder::littleEndianInt (header + 4);

    if (textLength <= 0 || textLength > quillet::stateblock::maximumTextBytes)
        return false;

    // The block must be whole, its closing zero included: a stream that ends before the
    // length its header gives is refused and the current settings stay.
    juce::MemoryBlock block ((size_t) (headerBytes + textLength + 1));
    std::memcpy (block.getData(), header, headerBytes);

    if (! readExactly (*stream, static_cast<char*> (block.getData()) + headerBytes, textLength + 1))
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
