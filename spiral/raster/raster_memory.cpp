/*
 * Maps raster memory on a 2 MB boundary by mapping one huge page extra, then unmapping the
 * misaligned head and the spare tail; freeRaster unmaps the same rounded-up size, so both calls
 * need the same byte count.
 */
#include "spiral/raster/raster_memory.h"

#include <cstdint>
#include <new>
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

namespace spiral {

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

std::uintptr_t roundUp(std::uintptr_t n)
{
    return (n + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

void* allocateRaster(std::size_t bytes)
{
    const std::size_t size = roundUp(bytes);
    // size < bytes means the round-up wrapped; the second test keeps size + kHugePage from
    // wrapping.
    if (size < bytes || size > SIZE_MAX - kHugePage)
        throw std::bad_alloc();
    // A huge page more than needed, then only the aligned part kept.
    void* mapped = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    // For start 0x1F0000 the aligned start is 0x200000: 64 KB of head and 1984 KB of tail are
    // unmapped.
    const std::uintptr_t aligned = roundUp(start);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    ::munmap(reinterpret_cast<void*>(aligned + size), start + kHugePage - aligned);  // never empty
    void* region = reinterpret_cast<void*>(aligned);
    ::madvise(region, size, MADV_HUGEPAGE);  // a wish: where refused, the pages are small
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(region) + bytes, size - bytes);
    return region;
}

void freeRaster(void* memory, std::size_t bytes)
{
    if (!memory)
        return;
    ASAN_UNPOISON_MEMORY_REGION(memory, roundUp(bytes));
    ::munmap(memory, roundUp(bytes));
}

}  // namespace spiral
