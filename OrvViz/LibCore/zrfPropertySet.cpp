/*
 * Keeps values under string keys in a sorted map, next to a class type that is fixed at
 * construction and changes only by assignment. Single reads are map lookups; bulk reads walk the
 * map in key order, so allKeys() and allValues() match index by index as long as the set is not
 * changed between the two calls. The lookups and bulk reads add to the work count, while
 * setValue() and comparison do not.
 */
#include "LibCore/zrfPropertySet.h"

#include "LibCore/zrfWorkCounter.h"

namespace zrf {

PropertySet::PropertySet(const String& classType)
    : m_classType(classType)
{
}

PropertySet::PropertySet(const PropertySet& other)
    : Object(),
      m_classType(other.m_classType),
      m_values(other.m_values)
{
}

PropertySet& PropertySet::operator=(const PropertySet& other)
{
    if (this == &other) return *this;
    m_classType = other.m_classType;
    m_values = other.m_values;
    return *this;
}

PropertySet::~PropertySet() = default;

bool PropertySet::operator==(const PropertySet& other) const
{
    if (m_classType != other.m_classType) return false;
    if (m_values.size() != other.m_values.size()) return false;

    // Both maps are sorted by key, so equal sets show the same key at each step. The size check
    // above lets the loop test only a for the end. With keys {x, y} against {x, z} the second step
    // fails.
    auto a = m_values.begin();
    auto b = other.m_values.begin();
    for (; a != m_values.end(); ++a, ++b)
    {
        if (a->first != b->first) return false;
        if (!(a->second == b->second)) return false;
    }
    return true;
}

const String& PropertySet::classType() const
{
    return m_classType;
}

bool PropertySet::isEmpty() const
{
    return m_values.empty();
}

Variant PropertySet::value(const String& key) const
{
    const Variant* stored = storedValue(key);
    return stored ? *stored : Variant();
}

// The pointer stays valid while other keys are added, since map nodes do not move; setValue() on
// the same key changes the value behind it. Assigning to the set or destroying it ends that.
const Variant* PropertySet::storedValue(const String& key) const
{
    WorkCounter::add(1);
    const auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

bool PropertySet::contains(const String& key) const
{
    WorkCounter::add(1);
    return m_values.find(key) != m_values.end();
}

void PropertySet::setValue(const String& key, const Variant& value)
{
    m_values[key] = value;
}

void PropertySet::setValue(const String& key, Variant&& value)
{
    m_values[key] = std::move(value);
}

std::vector<String> PropertySet::allKeys() const
{
    std::vector<String> keys;
    keys.reserve(m_values.size());
    WorkCounter::add(static_cast<int64_t>(m_values.size()));
    for (const auto& pair : m_values) keys.push_back(pair.first);
    return keys;
}

std::map<String, Variant> PropertySet::takeValues()
{
    // Counted before the swap, because m_values has size 0 afterwards.
    WorkCounter::add(static_cast<int64_t>(m_values.size()));
    std::map<String, Variant> values;
    // Swapping with a fresh map guarantees that the set ends up empty.
    values.swap(m_values);
    return values;
}

std::vector<Variant> PropertySet::allValues() const
{
    std::vector<Variant> values;
    values.reserve(m_values.size());
    WorkCounter::add(static_cast<int64_t>(m_values.size()));
    for (const auto& pair : m_values) values.push_back(pair.second);
    return values;
}

} // namespace zrf
