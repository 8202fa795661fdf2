// The replaced global operator new and delete behind AllocationHook. In a file of their own so
// that the compiler never sees them next to the code that calls them.
#include "tests/support/AllocationHook.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> gCounting{false};
std::atomic<int> gCount{0};
} // namespace

void* operator new(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) {
        gCount.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace stardrift::testing {

AllocationHook::AllocationHook() {
    gCount = 0;
    gCounting = true;
}
AllocationHook::~AllocationHook() {
    gCounting = false;
}
int AllocationHook::Count() const {
    return gCount.load();
}

} // namespace stardrift::testing
