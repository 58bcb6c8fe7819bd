/*
 * Finds once which kernel width the processor can run, and maps widths to and from their names.
 * Feature tests come from glibc's usable-feature query when its header exists, else from the
 * compiler's CPU builtins. The result is kept in a function-local static that hasWidth and
 * processorWidths read.
 */
#include "engine/EchoWidth.h"

#include <iterator>
#include <strings.h>

#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
 #if __has_include (<sys/platform/x86.h>)
  #if defined (__clang__)
   #define _Bool bool   // the header is C, which GCC's C++ takes as it stands and Clang's does not
  #endif
  #include <sys/platform/x86.h>
  #undef _Bool
  // The C library's usable features: what the processor has, less what the system masks off.
  #define QUILLET_HAS_FEATURE(name, builtin) CPU_FEATURE_ACTIVE (name)
 #else
  #define QUILLET_HAS_FEATURE(name, builtin) (__builtin_cpu_supports (builtin) != 0)
 #endif
#endif

namespace quillet::echo
{
namespace
{
    constexpr const char* names[] { "sse2", "avx2", "avx512" };

    Width detectWidest() noexcept
    {
       #if defined (QUILLET_HAS_FEATURE)
        // __builtin_cpu_init makes the builtin queries valid even when this runs before static
        // constructors have set them up.
        __builtin_cpu_init();

        // AVX2 and FMA are required together. AVX-512 needs all four subsets that the widest
        // kernels are compiled for.
        if (! (QUILLET_HAS_FEATURE (AVX2, "avx2") && QUILLET_HAS_FEATURE (FMA, "fma")))
            return Width::sse2;

        if (! (QUILLET_HAS_FEATURE (AVX512F, "avx512f") && QUILLET_HAS_FEATURE (AVX512VL, "avx512vl")
               && QUILLET_HAS_FEATURE (AVX512DQ, "avx512dq") && QUILLET_HAS_FEATURE (AVX512BW, "avx512bw")))
            return Width::avx2;

        return Width::avx512;
       #else
        return Width::sse2;
       #endif
    }
}

Width widestWidth() noexcept
{
    // Initialised once, thread-safely, on the first call.
    static const auto widest = detectWidest();
    return widest;
}

bool hasWidth (Width width) noexcept
{
    return width <= widestWidth();
}

std::vector<Width> processorWidths()
{
    std::vector<Width> widths;

    // Enum values count up from 0, so every value up to the widest is a width this processor runs.
    for (int w = 0; w <= (int) widestWidth(); ++w)
        widths.push_back ((Width) w);

    return widths;
}

const char* widthName (Width width) noexcept
{
    // names is in the enum's order, so the value indexes it directly.
    return names[(int) width];
}

bool widthFromName (const char* name, Width& width) noexcept
{
    for (int w = 0; w < (int) std::size (names); ++w)
    {
        // A null name matches nothing and gives false. The comparison ignores case.
        if (name != nullptr && ::strcasecmp (name, names[w]) == 0)
        {
            width = (Width) w;
            return true;
        }
    }

    return false;
}
}
