#pragma once

namespace quillet
{
    /** The taps the echo has, each with its own level and pan flip; Echo Tap Count and Echo
        Steps choose how many of them sound. Sets of taps are 64-bit masks, so it cannot grow. */
    constexpr int numTaps = 64;
}
