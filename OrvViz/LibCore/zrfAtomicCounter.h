#pragma once

#include <atomic>

namespace zrf {

// Signed 32-bit counter changed only by sequentially consistent read-modify-write operations.
// Reading the value is a plain (relaxed) load.
class AtomicCounter
{
public:
    // Starts at the given value.
    explicit AtomicCounter(int initialValue) : m_value(initialValue) {}
    ~AtomicCounter() {}

    AtomicCounter(const AtomicCounter&) = delete;
    AtomicCounter& operator=(const AtomicCounter&) = delete;

    // Plain read of the current value.
    operator int() const { return m_value.load(std::memory_order_relaxed); }

    // Atomically adds delta.
    void add(int delta) { m_value.fetch_add(delta); }

    // Atomic increment; returns the new value.
    int operator++() { return m_value.fetch_add(1) + 1; }
    // Atomic increment; returns the value before the increment.
    int operator++(int) { return m_value.fetch_add(1); }
    // Atomic decrement; returns the new value.
    int operator--() { return m_value.fetch_sub(1) - 1; }
    // Atomic decrement; returns the value before the decrement.
    int operator--(int) { return m_value.fetch_sub(1); }

private:
    std::atomic<int> m_value;
};

} // namespace zrf
