// Counts heap allocations made through the global operator new while alive, so that a test can
// prove a frame allocates nothing. The test binary replaces operator new (AllocationHook.cpp).
#pragma once

namespace stardrift::testing {

// Counts from 0 while alive; not for nesting.
class AllocationHook {
public:
    AllocationHook();
    ~AllocationHook();
    AllocationHook(const AllocationHook&) = delete;
    AllocationHook& operator=(const AllocationHook&) = delete;

    int Count() const;
};

} // namespace stardrift::testing
