#include "OrvCore/PropertySetCollection_p.h"

namespace orv {

PropertySetCollectionPrivate::PropertySetCollectionPrivate()
{
}

void PropertySetCollectionPrivate::appendCopiesOf(const PropertySetCollectionPrivate& other)
{
    m_sets.reserve(m_sets.size() + other.m_sets.size());
    for (const PtrRef<PropertySet>& set : other.m_sets) m_sets.push_back(PtrRef<PropertySet>(new PropertySet(*set)));
}

PropertySet* PropertySetCollectionPrivate::setOfType(const Str& classType, size_t index) const
{
    size_t found = 0;
    for (const PtrRef<PropertySet>& set : m_sets)
    {
        if (set->classType() != classType) continue;
        if (found == index) return set.get();
        ++found;
    }
    return nullptr;
}

} // namespace orv
