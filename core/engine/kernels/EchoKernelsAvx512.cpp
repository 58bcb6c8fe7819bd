// The kernels eight frames to a register, for processors with AVX-512 (F, VL, DQ and BW; this
// file alone is compiled with their instructions).

#include "engine/kernels/EchoKernelsAt.h"

namespace quillet::echo
{
extern const EchoKernels avx512Kernels;
const EchoKernels avx512Kernels = kernels::kernelTable<xsimd::avx512bw> (Width::avx512);
}
