#pragma once

#include <atomic>

namespace sd::test {

// The replaced operator new of this test binary counts every allocation while `counting` is set.
extern std::atomic<bool> counting;
extern std::atomic<long> allocations;

}  // namespace sd::test
