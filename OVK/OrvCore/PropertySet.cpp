/*
 * Keeps a class type and a sorted map of values in a private object that each set creates for
 * itself, so copying a set copies the whole map. Reads by key go through value() or find(); both
 * count one visit and, on a hit, show the stored value to the process-wide read hook before
 * handing it back. allKeys() and allValues() walk the map in key order and bypass the hook.
 */
#include "OrvCore/PropertySet.h"

#include "OrvCore/PropertySetReadHook.h"
#include "OrvCore/PropertySet_p.h"
#include "OrvCore/Variant_p.h"

#include "LibCore/zrfWorkCounter.h"

#include <atomic>

namespace orv {

namespace {

std::atomic<PropertySetReadHook> g_propertySetReadHook{nullptr};

} // namespace

PropertySet::PropertySet(const Str& classType) : m_pimpl(new PropertySetPrivate(classType))
{
}

PropertySet::PropertySet(const PropertySet& other) : RefCountedObject(), m_pimpl(new PropertySetPrivate(*other.m_pimpl))
{
}

PropertySet::~PropertySet()
{
}

PropertySet& PropertySet::operator=(const PropertySet& other)
{
    // Overwrites the contents of the existing private object, so pointers obtained earlier from
    // find() must not be used afterwards.
    if (this != &other) *m_pimpl = *other.m_pimpl;
    return *this;
}

const Str& PropertySet::classType() const
{
    return m_pimpl->m_classType;
}

void PropertySet::setValue(const Str& key, Variant value)
{
    // The value is the caller's copy already: it is taken over, not copied again.
    VariantPrivate::swap(m_pimpl->m_values[key], value);
}

Variant PropertySet::value(const Str& key) const
{
    // Counted before the search, so a missing key costs one visit too.
    zrf::WorkCounter::add(1);
    const auto it = m_pimpl->m_values.find(key);
    if (it == m_pimpl->m_values.end()) return Variant();
    // The hook is loaded once into a local: if another thread uninstalls it between the test and
    // the call, the call still has a non-null pointer.
    if (const PropertySetReadHook hook = propertySetReadHook()) hook(*this, key, it->second);
    return it->second;
}

const Variant* PropertySet::find(const Str& key) const
{
    return PropertySetPrivate::find(*this, key);
}

std::vector<Str> PropertySet::allKeys() const
{
    std::vector<Str> keys;
    keys.reserve(m_pimpl->m_values.size());
    zrf::WorkCounter::add(static_cast<int64_t>(m_pimpl->m_values.size()));
    for (const auto& entry : m_pimpl->m_values) keys.push_back(entry.first);
    return keys;
}

std::vector<Variant> PropertySet::allValues() const
{
    std::vector<Variant> values;
    values.reserve(m_pimpl->m_values.size());
    zrf::WorkCounter::add(static_cast<int64_t>(m_pimpl->m_values.size()));
    for (const auto& entry : m_pimpl->m_values) values.push_back(entry.second);
    return values;
}

bool PropertySet::operator==(const PropertySet& rhs) const
{
    return m_pimpl->m_classType == rhs.m_pimpl->m_classType && m_pimpl->m_values == rhs.m_pimpl->m_values;
}

bool PropertySet::operator!=(const PropertySet& rhs) const
{
    return !(*this == rhs);
}

void setPropertySetReadHook(PropertySetReadHook hook)
{
    // Relaxed order makes only the pointer itself atomic; data a hook depends on must be published
    // to other threads by other means.
    g_propertySetReadHook.store(hook, std::memory_order_relaxed);
}

PropertySetReadHook propertySetReadHook()
{
    return g_propertySetReadHook.load(std::memory_order_relaxed);
}

} // namespace orv
