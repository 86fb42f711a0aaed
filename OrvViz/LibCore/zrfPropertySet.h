#pragma once

#include "LibCore/zrfObject.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfVariant.h"

#include <map>
#include <vector>

namespace zrf {

// Named group of settings: a class type and keyed values. Keys are kept in the order of
// String::operator< (by code unit), whatever the order of insertion. Every read counts the values it visits in
// the program's work count (WorkCounter): a lookup one, allKeys() and allValues() one a key.
class PropertySet : public Object
{
public:
    // An empty set of the class type.
    explicit PropertySet(const String& classType);
    // Same class type and copies of all pairs (the new object's count starts at 0).
    PropertySet(const PropertySet& other);
    // Takes over the class type and replaces all pairs by copies; self-assignment changes nothing.
    PropertySet& operator=(const PropertySet& other);
    ~PropertySet() override;

    // Same class type and the same keys with equal values.
    bool operator==(const PropertySet& other) const;
    bool operator!=(const PropertySet& other) const { return !(*this == other); }

    // The class type (compared exactly, case included).
    const String& classType() const;
    // Whether no pair is stored.
    bool isEmpty() const;
    // Copy of the value of the key; an invalid variant when the key is absent.
    Variant value(const String& key) const;
    // The stored value of the key, read in place; null when the key is absent.
    const Variant* storedValue(const String& key) const;
    // Whether the key is present.
    bool contains(const String& key) const;
    // Stores a copy of the value (an invalid one too), replacing the value of an existing key.
    void setValue(const String& key, const Variant& value);
    // Stores the value itself, without a copy.
    void setValue(const String& key, Variant&& value);
    // All keys, in key order.
    std::vector<String> allKeys() const;
    // All values, in the order of allKeys().
    std::vector<Variant> allValues() const;
    // Hands over every pair, in key order, without a copy, and leaves the set empty (its class type stays).
    std::map<String, Variant> takeValues();

private:
    String m_classType;
    std::map<String, Variant> m_values;
};

} // namespace zrf
