#pragma once

#include "OrvCore/Str.h"
#include "OrvCore/Variant.h"

#include <map>

namespace orv {

// Private part of orv::PropertySet.
class PropertySetPrivate
{
public:
    explicit PropertySetPrivate(const Str& classType);

    Str m_classType;
    std::map<Str, Variant> m_values;
};

} // namespace orv
