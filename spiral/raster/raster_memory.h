// Memory for the raster: a region of its own, aligned to 2 MB and marked
// for a transparent huge page, so that filling it takes one page fault
// instead of 245. Fresh pages are dear on the virtual machines the
// project runs on: each 4 KB page first touched costs about 13 µs, 3 ms
// for the raster, half again the rest of a default run of volutra-render,
// where the one huge page costs about 0.4 ms. Where the system gives no
// huge page (transparent huge pages off, or none free), the region is
// ordinary 4 KB pages, as malloc would give.
//
// The region's tail beyond the raster is marked unaddressable for
// AddressSanitizer, which then sees an overrun as it would on the heap.
#pragma once

#include <cstddef>

namespace spiral {

// Raises std::bad_alloc where the system gives no memory.
void* allocateRaster(std::size_t bytes);
void freeRaster(void* memory, std::size_t bytes);

template <class T>
struct RasterAllocator {
    using value_type = T;

    RasterAllocator() = default;
    template <class U>
    RasterAllocator(const RasterAllocator<U>&) {}

    T* allocate(std::size_t n) { return static_cast<T*>(allocateRaster(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { freeRaster(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const RasterAllocator<U>&) const { return true; }
};

}  // namespace spiral
