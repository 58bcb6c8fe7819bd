// The kernels two frames to a register (SSE2, which every x86-64 processor has), and the table
// of every width.

#include "engine/kernels/EchoKernelsAt.h"

namespace quillet::echo
{
extern const EchoKernels avx2Kernels, avx512Kernels;

namespace
{
    constexpr auto sse2Kernels = kernels::kernelTable<xsimd::sse2> (Width::sse2);
}

const EchoKernels& kernelsFor (Width width) noexcept
{
    switch (width)
    {
        case Width::avx2:   return avx2Kernels;
        case Width::avx512: return avx512Kernels;
        default:            return sse2Kernels;
    }
}
}
