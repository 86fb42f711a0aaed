#pragma once

#include "OrvCore/Str.h"
#include "OrvCore/Variant.h"

#include <map>

namespace orv {

class PropertySet;

// Private part of orv::PropertySet.
class PropertySetPrivate
{
public:
    explicit PropertySetPrivate(const Str& classType);

    // The value stored under key, read in place (a text may be long); null when the key is absent. Valid until
    // the set changes.
    static const Variant* find(const PropertySet& set, const Str& key);
    // Every value of the set by key, read in place, for a conversion of the whole set (not a read of a handler:
    // no read hook is told). Valid until the set changes.
    static const std::map<Str, Variant>& values(const PropertySet& set);

    Str m_classType;
    std::map<Str, Variant> m_values;
};

} // namespace orv
