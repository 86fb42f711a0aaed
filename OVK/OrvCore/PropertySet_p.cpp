#include "OrvCore/PropertySet_p.h"

#include "OrvCore/PropertySet.h"

namespace orv {

PropertySetPrivate::PropertySetPrivate(const Str& classType) : m_classType(classType)
{
}

const Variant* PropertySetPrivate::find(const PropertySet& set, const Str& key)
{
    const std::map<Str, Variant>& values = set.m_pimpl->m_values;
    const auto it = values.find(key);
    return it != values.end() ? &it->second : nullptr;
}

} // namespace orv
