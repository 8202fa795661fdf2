// Counts heap allocations made through operator new while switched on: the test binary replaces the
// global operator new (AllocationCounter.cpp) so that "allocates nothing" can be checked.
#pragma once

namespace stardrift::test {

// Counts from 0 while alive; not for nesting.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    int count() const;
};

} // namespace stardrift::test
