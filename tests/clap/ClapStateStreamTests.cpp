// How much of a host's state stream a load reads: no more than the block its header states,
// and nothing past the header of a block that cannot be a state.

#include "ClapTestSupport.h"

#include <fstream>

namespace quillet::claptest
{
namespace
{
    constexpr int64_t stateCap = 256 * 1024;   // the largest state text the plug-in takes
    constexpr int64_t endless = -1;

    /** A host's input stream: given bytes, then a filler byte up to a length or without end.
        It counts what the plug-in reads, and can hand out fewer bytes per call than asked,
        fail once a position is reached, or claim more than it was asked for. */
    struct CountingStream
    {
        std::vector<uint8_t> head;
        int64_t length = endless;
        uint8_t filler = 'x';
        uint64_t chunk = 65536;
        int64_t failAt = -1;
        bool overclaims = false;

        int64_t bytesRead = 0;
        int calls = 0;

        clap_istream_t get()
        {
            clap_istream_t s {};
            s.ctx = this;
            s.read = [] (const clap_istream_t* stream, void* buffer, uint64_t size) -> int64_t
            {
                auto& self = *static_cast<CountingStream*> (stream->ctx);
                ++self.calls;

                if (self.failAt >= 0 && self.bytesRead >= self.failAt)
                    return -1;

                auto n = std::min (size, self.chunk);

                if (self.length >= 0)
                    n = std::min (n, (uint64_t) (self.length - self.bytesRead));

                auto* out = static_cast<uint8_t*> (buffer);

                for (uint64_t i = 0; i < n; ++i)
                {
                    const auto position = (size_t) self.bytesRead + (size_t) i;
                    out[i] = position < self.head.size() ? self.head[position] : self.filler;
                }

                self.bytesRead += (int64_t) n;
                return self.overclaims && n > 0 ? (int64_t) size + 1 : (int64_t) n;
            };
            return s;
        }
    };

    std::vector<uint8_t> headerStating (juce::uint32 length)
    {
        std::vector<uint8_t> h (8);
        const juce::uint32 magic = 0x21324356;
        std::memcpy (h.data(), &magic, 4);
        std::memcpy (h.data() + 4, &length, 4);
        return h;
    }

    long statusKiB (const char* field)
    {
        std::ifstream status ("/proc/self/status");
        std::string line;

        while (std::getline (status, line))
            if (line.rfind (field, 0) == 0)
                return std::stol (line.substr (std::strlen (field)));

        return -1;
    }

    /** The process's peak resident size starts again from its current size; false where the
        kernel does not offer that. */
    bool restartPeakMemory()
    {
        {
            std::ofstream clear ("/proc/self/clear_refs");
            clear << "5";
        }

        return statusKiB ("VmHWM:") - statusKiB ("VmRSS:") < 1024;
    }
}

TEST (ClapStateStream, ReadsNoMoreThanTheStatedBlockAndRefusesWhatCannotBeAState)
{
    ClapTestHost source (builtModule());
    ASSERT_TRUE (source.create());
    applyToClap (source, nonDefaultSettings());
    const auto block = source.saveState();
    ASSERT_GT (block.size(), 1000u);
    const auto blockSize = (int64_t) block.size();

    // The same text under a header that states less than it holds.
    auto understated = block;
    const juce::uint32 shortLength = 100;
    std::memcpy (understated.data() + 4, &shortLength, 4);

    struct Case
    {
        const char* what;
        CountingStream stream;
        bool accepted;
        int64_t bytesRead;
    };

    const auto make = [] (std::vector<uint8_t> head, int64_t length, uint8_t filler = 'x')
    {
        CountingStream s;
        s.head = std::move (head);
        s.length = length;
        s.filler = filler;
        return s;
    };

    std::vector<Case> cases {
        { "an endless stream of zeros", make ({}, endless, 0), false, 8 },
        { "endless noise", make ({}, endless, 0x9b), false, 8 },
        { "a header stating one byte over the cap", make (headerStating ((juce::uint32) stateCap + 1), endless), false, 8 },
        { "a header stating 4 GiB", make (headerStating (0xffffffffu), endless), false, 8 },
        { "a header stating no text", make (headerStating (0), endless), false, 8 },
        { "a header stating the cap, then endless bytes that are no state", make (headerStating ((juce::uint32) stateCap), endless), false, 8 + stateCap + 1 },
        { "a header stating less than the text holds", make (understated, endless), false, 8 + 100 + 1 },
        { "a header stating more than the stream holds", make (block, blockSize / 2), false, blockSize / 2 },
        { "a whole state followed by endless bytes", make (block, endless), true, blockSize },
    };

    {
        auto slow = make (block, endless);
        slow.chunk = 1;
        cases.push_back ({ "a whole state handed out a byte a call", slow, true, blockSize });

        auto failing = make (block, endless);
        failing.failAt = 100;
        failing.chunk = 64;
        cases.push_back ({ "a stream that reports an error within the block", failing, false, 8 + 64 + 64 });

        auto overclaiming = make (block, endless);
        overclaiming.chunk = 16;
        overclaiming.overclaims = true;
        cases.push_back ({ "a stream that claims more than it was asked for", overclaiming, false, 8 });
    }

    const auto canMeasure = restartPeakMemory();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ClapTestHost clap (builtModule());
        ASSERT_TRUE (clap.create());
        const auto before = textsOf (clap);

        const auto residentBefore = statusKiB ("VmRSS:");
        restartPeakMemory();

        const auto stream = c.stream.get();
        const auto loaded = clap.extension<clap_plugin_state_t> (CLAP_EXT_STATE)->load (clap.plugin, &stream);
        const auto peakRise = statusKiB ("VmHWM:") - residentBefore;

        EXPECT_EQ (loaded, c.accepted);
        EXPECT_EQ (c.stream.bytesRead, c.bytesRead);
        EXPECT_EQ (textsOf (clap), c.accepted ? textsOf (source) : before) << "a refused stream changes nothing";

        if (canMeasure)
            EXPECT_LT (peakRise, 4 * 1024) << "KiB of peak memory";

        std::cout << c.what << ": " << c.stream.bytesRead << " bytes read in " << c.stream.calls
                  << " calls, peak memory up " << (canMeasure ? std::to_string (peakRise) + " KiB" : std::string ("(not measured)"))
                  << std::endl;
    }
}
} // namespace quillet::claptest
