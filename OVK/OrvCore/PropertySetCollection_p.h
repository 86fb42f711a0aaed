#pragma once

#include "OrvCore/PropertySet.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include <cstddef>
#include <vector>

namespace orv {

// Private part of orv::PropertySetCollection: the sets, never null.
class PropertySetCollectionPrivate
{
public:
    PropertySetCollectionPrivate();

    // Appends copies of the sets of other.
    void appendCopiesOf(const PropertySetCollectionPrivate& other);
    // The index-th set of the class type, or null.
    PropertySet* setOfType(const Str& classType, size_t index) const;

    std::vector<PtrRef<PropertySet>> m_sets;
};

} // namespace orv
