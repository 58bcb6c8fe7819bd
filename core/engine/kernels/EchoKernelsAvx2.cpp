// The kernels four frames to a register, for processors with AVX2 and FMA (this file alone is
// compiled with their instructions).

#include "engine/kernels/EchoKernelsAt.h"

namespace quillet::echo
{
extern const EchoKernels avx2Kernels;
const EchoKernels avx2Kernels = kernels::kernelTable<xsimd::fma3<xsimd::avx2>> (Width::avx2);
}
