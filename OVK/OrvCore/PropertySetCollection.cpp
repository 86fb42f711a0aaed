/*
 * Holds an ordered list of counted references to property sets and lends out raw pointers to them.
 * Adding a set shares it with the caller, while copying or assigning a collection goes through
 * appendCopiesOf(), which creates new sets. Lookups by type use one linear search in the private
 * part, where the index counts only sets of that type.
 */
#include "OrvCore/PropertySetCollection.h"

#include "OrvCore/PropertySetCollection_p.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfWorkCounter.h"

namespace orv {

PropertySetCollection::PropertySetCollection() : m_pimpl(new PropertySetCollectionPrivate)
{
}

PropertySetCollection::PropertySetCollection(const PropertySetCollection& other)
    : RefCountedObject(), m_pimpl(new PropertySetCollectionPrivate)
{
    m_pimpl->appendCopiesOf(*other.m_pimpl);
}

PropertySetCollection::~PropertySetCollection()
{
}

PropertySetCollection& PropertySetCollection::operator=(const PropertySetCollection& other)
{
    // Without this test a self-assignment would clear the list and then find nothing left to copy.
    if (this == &other) return *this;
    // Drops this collection's references: sets held nowhere else are deleted, and pointers
    // borrowed from them dangle.
    m_pimpl->m_sets.clear();
    m_pimpl->appendCopiesOf(*other.m_pimpl);
    return *this;
}

size_t PropertySetCollection::count() const
{
    return m_pimpl->m_sets.size();
}

PropertySet* PropertySetCollection::propertySet(size_t index)
{
    zrf::WorkCounter::add(1);
    ZRF_ASSERT_RETURN_VALUE(index < count(), nullptr);
    return m_pimpl->m_sets[index].get();
}

const PropertySet* PropertySetCollection::propertySet(size_t index) const
{
    zrf::WorkCounter::add(1);
    ZRF_ASSERT_RETURN_VALUE(index < count(), nullptr);
    return m_pimpl->m_sets[index].get();
}

size_t PropertySetCollection::countOfType(const Str& classType) const
{
    zrf::WorkCounter::add(static_cast<int64_t>(m_pimpl->m_sets.size()));
    size_t n = 0;
    for (const PtrRef<PropertySet>& set : m_pimpl->m_sets)
    {
        if (set->classType() == classType) ++n;
    }
    return n;
}

PropertySet* PropertySetCollection::propertySetOfType(const Str& classType, size_t index)
{
    return m_pimpl->setOfType(classType, index);
}

const PropertySet* PropertySetCollection::propertySetOfType(const Str& classType, size_t index) const
{
    return m_pimpl->setOfType(classType, index);
}

void PropertySetCollection::addPropertySet(PropertySet* propertySet)
{
    ZRF_ASSERT_RETURN(propertySet);
    // A set fresh from new has count 0 and reaches 1 here, so the collection then keeps it alive.
    // Adding the same set twice gives two entries, each with its own reference.
    m_pimpl->m_sets.push_back(PtrRef<PropertySet>(propertySet));
}

} // namespace orv
