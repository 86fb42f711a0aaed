#pragma once

#include "LibCore/zrfObject.h"
#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfString.h"

#include <vector>

namespace zrf {

// Ordered list of property sets that travels as one unit. Holds one reference to each set; several
// collections may share a set. Lookups by class type walk the list in order. Every access counts the sets it
// visits in the program's work count (WorkCounter).
class PropertySetCollection : public Object
{
public:
    // Empty.
    PropertySetCollection();
    // Deep copy: new property sets that are copies of the source's.
    PropertySetCollection(const PropertySetCollection& other);
    // Replaces the content by copies of the other collection's sets (self-assignment changes
    // nothing). A null entry in the other collection is an assertion failure and is skipped.
    PropertySetCollection& operator=(const PropertySetCollection& other);
    ~PropertySetCollection() override;

    // Number of property sets.
    size_t count() const;
    // The set at the index; asserts index < count() and then gives null.
    PropertySet* propertySet(size_t index);
    const PropertySet* propertySet(size_t index) const;
    // Number of sets of the class type.
    size_t countOfType(const String& classType) const;
    // The index-th (from 0) set of the class type, in collection order; asserts that it exists and
    // then gives null.
    PropertySet* propertySetOfType(const String& classType, size_t index);
    const PropertySet* propertySetOfType(const String& classType, size_t index) const;
    // The first set of the class type, or null.
    PropertySet* firstPropertySetOfType(const String& classType);
    const PropertySet* firstPropertySetOfType(const String& classType) const;
    // Appends the set and takes a reference to it; asserts that it is not null (then stores nothing).
    void addPropertySet(PropertySet* propertySet);

private:
    std::vector<ref<PropertySet>> m_propertySets;
};

} // namespace zrf
