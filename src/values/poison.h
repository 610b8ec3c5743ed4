// Tells AddressSanitizer which bytes of the driver's own heap may be touched. To the sanitizer that
// heap is a few large pieces, and without this it would find nothing inside them.
//
// The allocators' own files are compiled without its checks, since the headers and links that they
// work on stay poisoned all the time. There only the library's memcpy() and memset() are checked.
#pragma once

#include <cstddef>

#ifdef VARLO_SANITIZE
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace varlo {

#ifdef VARLO_SANITIZE

inline constexpr bool SANITIZING = true;

inline void poison(const void* start, size_t size) {
    __asan_poison_memory_region(start, size);
}
inline void unpoison(const void* start, size_t size) {
    __asan_unpoison_memory_region(start, size);
}
// The leak checker does not follow poisoned links. Leaks are the heap audit's to find.
inline void exempt_from_leak_check(const void* piece) {
    __lsan_ignore_object(piece);
}

#else

inline constexpr bool SANITIZING = false;

inline void poison(const void*, size_t) {}
inline void unpoison(const void*, size_t) {}
inline void exempt_from_leak_check(const void*) {}

#endif

}  // namespace varlo
