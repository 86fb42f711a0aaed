/*
 * Gives SDK code access to the stored values of a set without copying them. find() adds to the
 * work count itself, whereas values() leaves the counting to its caller.
 */
#include "OrvCore/PropertySet_p.h"

#include "OrvCore/PropertySet.h"
#include "OrvCore/PropertySetReadHook.h"

#include "LibCore/zrfWorkCounter.h"

namespace orv {

PropertySetPrivate::PropertySetPrivate(const Str& classType) : m_classType(classType)
{
}

const std::map<Str, Variant>& PropertySetPrivate::values(const PropertySet& set)
{
    return set.m_pimpl->m_values;
}

const Variant* PropertySetPrivate::find(const PropertySet& set, const Str& key)
{
    zrf::WorkCounter::add(1);
    const std::map<Str, Variant>& values = set.m_pimpl->m_values;
    const auto it = values.find(key);
    // An absent key has been counted by now, but the hook is not told of it.
    if (it == values.end()) return nullptr;
    if (const PropertySetReadHook hook = propertySetReadHook()) hook(set, key, it->second);
    return &it->second;
}

} // namespace orv
