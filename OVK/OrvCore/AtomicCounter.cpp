/*
 * Wraps one std::atomic<int>. Reads and setCount() are relaxed, so they order no other memory,
 * while the modifying operations use the default sequentially consistent order.
 */
#include "OrvCore/AtomicCounter.h"

namespace orv {

AtomicCounter::AtomicCounter(int initialValue) : m_value(initialValue)
{
}

AtomicCounter::operator int() const
{
    return m_value.load(std::memory_order_relaxed);
}

void AtomicCounter::setCount(int value)
{
    m_value.store(value, std::memory_order_relaxed);
}

void AtomicCounter::add(int delta)
{
    m_value.fetch_add(delta);
}

int AtomicCounter::operator++()
{
    // fetch_add() returns the value before the change: from 4 it gives 4, so 5 is returned.
    return m_value.fetch_add(1) + 1;
}

int AtomicCounter::operator++(int)
{
    return m_value.fetch_add(1);
}

int AtomicCounter::operator--()
{
    return m_value.fetch_sub(1) - 1;
}

int AtomicCounter::operator--(int)
{
    return m_value.fetch_sub(1);
}

} // namespace orv
