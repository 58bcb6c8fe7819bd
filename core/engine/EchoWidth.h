#pragma once

// The register widths the echo engine's kernels come in, and which of them this processor runs.

#include <vector>

namespace quillet::echo
{
/** The kernels' widths, narrowest first. A processor that runs one runs every narrower one:
    SSE2 (two frames per register, the sample-by-sample road's own arithmetic; processors with
    AVX but not AVX2 and FMA take it too), AVX2 with FMA (four frames per register, fused and
    reordered within 1e-6) and AVX-512 (eight frames per register, as the AVX2 ones add). */
enum class Width { sse2, avx2, avx512 };

/** The widest width this processor runs, from the features the C library reports usable:
    cpuid as the processor (or an emulator) answers it, less any the system masks off for the
    process (glibc's glibc.cpu.hwcaps tunable). Asked once and kept; any thread. */
Width widestWidth() noexcept;

/** Whether this processor runs the kernels of `width`. */
bool hasWidth (Width width) noexcept;

/** Every width this processor runs, narrowest first. Allocates. */
std::vector<Width> processorWidths();

/** "sse2", "avx2" or "avx512". */
const char* widthName (Width width) noexcept;

/** The width a name of widthName gives (any case); false when it names none. */
bool widthFromName (const char* name, Width& width) noexcept;
}
