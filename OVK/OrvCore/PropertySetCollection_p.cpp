/*
 * Does the deep copy and the search by class type for the collection.
 */
#include "OrvCore/PropertySetCollection_p.h"

#include "LibCore/zrfWorkCounter.h"

namespace orv {

PropertySetCollectionPrivate::PropertySetCollectionPrivate()
{
}

void PropertySetCollectionPrivate::appendCopiesOf(const PropertySetCollectionPrivate& other)
{
    m_sets.reserve(m_sets.size() + other.m_sets.size());
    zrf::WorkCounter::add(static_cast<int64_t>(other.m_sets.size()));
    // other must not be this object, or the loop would append to the vector it is walking. Each
    // new set starts at count 0 and is owned by its list entry.
    for (const PtrRef<PropertySet>& set : other.m_sets) m_sets.push_back(PtrRef<PropertySet>(new PropertySet(*set)));
}

PropertySet* PropertySetCollectionPrivate::setOfType(const Str& classType, size_t index) const
{
    // The sets walked are counted once the walk ends.
    size_t found = 0;
    size_t walked = 0;
    PropertySet* match = nullptr;
    for (const PtrRef<PropertySet>& set : m_sets)
    {
        ++walked;
        if (set->classType() != classType) continue;
        // With class types A, B, A and index 1, the first A raises found to 1, B is skipped, and
        // the third set matches with walked at 3.
        if (found == index)
        {
            match = set.get();
            break;
        }
        ++found;
    }
    zrf::WorkCounter::add(static_cast<int64_t>(walked));
    return match;
}

} // namespace orv
