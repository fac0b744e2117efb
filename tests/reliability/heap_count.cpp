/*
 * Keeps a running total of live heap blocks and bytes by replacing the global allocation
 * operators. The plain and aligned forms of new reach Counted, which adds a block once it exists,
 * and the forms of delete below end in Release, which takes it off again. LiveHeap reads the two
 * shared totals.
 */
#include "tests/reliability/heap_count.hpp"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace krx::test {
namespace {

std::atomic<long> g_blocks{0};
std::atomic<long> g_bytes{0};

void* Counted(void* p) {
    if (p) {
        g_blocks.fetch_add(1, std::memory_order_relaxed);
        // The usable size, which may exceed the size asked for, can be read again from the pointer
        // in Release, so both sides count the same number.
        g_bytes.fetch_add(static_cast<long>(::malloc_usable_size(p)), std::memory_order_relaxed);
    }
    return p;
}

void* Allocate(std::size_t size) {
    // malloc(0) may return null, which would be taken here for exhausted memory.
    void* p = Counted(std::malloc(size ? size : 1));
    if (!p) throw std::bad_alloc();
    return p;
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    void* p = nullptr;
    std::size_t a = static_cast<std::size_t>(align);
    // posix_memalign refuses alignments below a pointer's size: with 8-byte pointers, 4 is raised
    // to 8.
    if (::posix_memalign(&p, a < sizeof(void*) ? sizeof(void*) : a, size ? size : 1) != 0)
        throw std::bad_alloc();
    return Counted(p);
}

void Release(void* p) noexcept {
    if (!p) return;
    // Counted off before the free, because the block's size cannot be read afterwards.
    g_blocks.fetch_sub(1, std::memory_order_relaxed);
    g_bytes.fetch_sub(static_cast<long>(::malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

HeapUse LiveHeap() { return {g_blocks.load(), g_bytes.load()}; }

}  // namespace krx::test

using krx::test::Allocate;
using krx::test::AllocateAligned;
using krx::test::Release;

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // An exception leaving a noexcept function would end the process.
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
