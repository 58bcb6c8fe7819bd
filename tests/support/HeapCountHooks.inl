// The counting allocator behind HeapCount.h. Include in exactly one source file per binary.
// The module test binary exports these symbols, so a loaded plug-in module's heap calls
// come here too.

#include "HeapCount.h"

#include <cerrno>
#include <cstdlib>
#include <new>

namespace heapcount
{
thread_local bool armed = false;
thread_local long calls = 0;
}

#if QUILLET_HEAP_COUNT

extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void* __libc_memalign (size_t, size_t);
extern "C" void __libc_free (void*);

namespace heapcount
{
inline void note() noexcept
{
    if (armed)
        ++calls;
}

inline void* allocate (size_t size)
{
    note();

    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

inline void* allocateAligned (size_t size, std::align_val_t alignment)
{
    note();

    if (auto* p = __libc_memalign ((size_t) alignment, size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

inline void release (void* p) noexcept
{
    if (p != nullptr)
        note();

    __libc_free (p);
}
} // namespace heapcount

extern "C"
{
void* malloc (size_t size) { heapcount::note(); return __libc_malloc (size); }
void* calloc (size_t n, size_t size) { heapcount::note(); return __libc_calloc (n, size); }
void* realloc (void* p, size_t size) { heapcount::note(); return __libc_realloc (p, size); }
void free (void* p) { if (p != nullptr) heapcount::note(); __libc_free (p); }
void* aligned_alloc (size_t alignment, size_t size) { heapcount::note(); return __libc_memalign (alignment, size); }
void* memalign (size_t alignment, size_t size) { heapcount::note(); return __libc_memalign (alignment, size); }

int posix_memalign (void** out, size_t alignment, size_t size)
{
    heapcount::note();
    *out = __libc_memalign (alignment, size);
    return *out != nullptr ? 0 : ENOMEM;
}
}

void* operator new (size_t size) { return heapcount::allocate (size); }
void* operator new[] (size_t size) { return heapcount::allocate (size); }
void* operator new (size_t size, const std::nothrow_t&) noexcept { try { return heapcount::allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (size_t size, const std::nothrow_t&) noexcept { try { return heapcount::allocate (size); } catch (...) { return nullptr; } }
void* operator new (size_t size, std::align_val_t a) { return heapcount::allocateAligned (size, a); }
void* operator new[] (size_t size, std::align_val_t a) { return heapcount::allocateAligned (size, a); }
void operator delete (void* p) noexcept { heapcount::release (p); }
void operator delete[] (void* p) noexcept { heapcount::release (p); }
void operator delete (void* p, size_t) noexcept { heapcount::release (p); }
void operator delete[] (void* p, size_t) noexcept { heapcount::release (p); }
void operator delete (void* p, std::align_val_t) noexcept { heapcount::release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { heapcount::release (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { heapcount::release (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { heapcount::release (p); }

#endif
