#pragma once

// Counts the calling thread's heap calls (malloc family and operator new/delete) while a
// Scope lives. The counting allocator is defined once per test binary by including
// HeapCountHooks.inl in one source file; it is left out of sanitizer builds, whose
// runtime owns the allocator.

#if defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define QUILLET_HEAP_COUNT 0
 #endif
#endif

#if ! defined(QUILLET_HEAP_COUNT) && defined(__SANITIZE_ADDRESS__)
 #define QUILLET_HEAP_COUNT 0
#endif

#ifndef QUILLET_HEAP_COUNT
 #define QUILLET_HEAP_COUNT 1
#endif

namespace heapcount
{
extern thread_local bool armed;
extern thread_local long calls;

/** Counts this thread's heap calls while it lives. */
struct Scope
{
    Scope() noexcept { calls = 0; armed = true; }
    ~Scope() { armed = false; }
    long count() const noexcept { return calls; }
};

constexpr bool available = QUILLET_HEAP_COUNT != 0;
} // namespace heapcount
