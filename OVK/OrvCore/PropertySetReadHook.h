#pragma once

namespace orv {

class PropertySet;
class Str;
class Variant;

// What the code that uses a property set takes from it, as a test records it: the hook is called with every value
// a set holds that is read by its key (PropertySet::value(), or in place inside the SDK), with the set and the key. It must not keep the
// references. The values a set is copied or converted with (allKeys(), allValues()) are not reads of it.
using PropertySetReadHook = void (*)(const PropertySet& set, const Str& key, const Variant& value);

// The hook for the rest of the process, or none (null, as it starts: a read then costs one test more).
void setPropertySetReadHook(PropertySetReadHook hook);
// The hook installed, or null: for the reads of a set.
PropertySetReadHook propertySetReadHook();

} // namespace orv
