#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"
#include "OrvCore/Str.h"

#include <cstddef>

namespace orv {

class PropertySet;
class PropertySetCollectionPrivate;

// Ordered list of property sets, each held by reference: a set may be in several collections.
// Copies are deep (new sets). Sets handed out are borrowed: the collection keeps them alive. Every access counts
// the sets it visits in the program's work count (zrf::WorkCounter).
class PropertySetCollection : public RefCountedObject
{
public:
    PropertySetCollection();
    PropertySetCollection(const PropertySetCollection& other);
    ~PropertySetCollection() override;
    // Replaces the sets by copies of other's; assigning a collection to itself changes nothing.
    PropertySetCollection& operator=(const PropertySetCollection& other);

    size_t count() const;
    // The set at index; an index not below count() is reported as a failed assertion and gives null.
    PropertySet* propertySet(size_t index);
    const PropertySet* propertySet(size_t index) const;
    // Number of sets of exactly that class type.
    size_t countOfType(const Str& classType) const;
    // The index-th set (from 0, in collection order) of that class type; null when there are fewer.
    PropertySet* propertySetOfType(const Str& classType, size_t index);
    const PropertySet* propertySetOfType(const Str& classType, size_t index) const;
    // Appends the set and takes a reference to it; null is refused with a failed assertion.
    void addPropertySet(PropertySet* propertySet);

private:
    internal::PimplPointerHolder<PropertySetCollectionPrivate> m_pimpl;
};

} // namespace orv
