#pragma once

#include <atomic>

namespace orv {

// Signed 32-bit counter whose changes are single locked read-modify-write operations. Reading and
// setCount() are plain loads and stores.
class AtomicCounter
{
public:
    explicit AtomicCounter(int initialValue);

    AtomicCounter(const AtomicCounter&) = delete;
    AtomicCounter& operator=(const AtomicCounter&) = delete;

    // The current value.
    operator int() const;
    // Stores value.
    void setCount(int value);
    // Adds delta.
    void add(int delta);

    // Increment; returns the new value.
    int operator++();
    // Increment; returns the value before.
    int operator++(int);
    // Decrement; returns the new value.
    int operator--();
    // Decrement; returns the value before.
    int operator--(int);

private:
    std::atomic<int> m_value;
};

} // namespace orv
