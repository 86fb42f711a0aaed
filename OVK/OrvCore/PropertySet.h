#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"
#include "OrvCore/Str.h"
#include "OrvCore/Variant.h"

#include <vector>

namespace orv {

class PropertySetPrivate;

// Named group of settings: a class type and one value per key, kept in key order (character codes,
// a proper prefix first), whatever the order of setting. Every read counts the values it visits in the program's
// work count (zrf::WorkCounter): a lookup one, allKeys() and allValues() one a key.
class PropertySet : public RefCountedObject
{
public:
    // An empty set of the class type.
    explicit PropertySet(const Str& classType);
    // A new set (count 0) with copies of the class type and all values.
    PropertySet(const PropertySet& other);
    ~PropertySet() override;
    // Replaces class type and values by copies of other's.
    PropertySet& operator=(const PropertySet& other);

    // The class type, read in place: a set of a long class type is compared and told apart without a copy.
    const Str& classType() const;
    // Stores value under key (any key, the empty one too), replacing an existing value.
    void setValue(const Str& key, Variant value);
    // A copy of the value; INVALID when the key is absent.
    Variant value(const Str& key) const;
    // The value read in place, without a copy (valid while the set is unchanged); null when the key is absent.
    const Variant* find(const Str& key) const;
    // All keys, and all values, in key order.
    std::vector<Str> allKeys() const;
    std::vector<Variant> allValues() const;

    // Same class type, same keys, equal values.
    bool operator==(const PropertySet& rhs) const;
    bool operator!=(const PropertySet& rhs) const;

private:
    friend class PropertySetPrivate;
    internal::PimplPointerHolder<PropertySetPrivate> m_pimpl;
};

} // namespace orv
