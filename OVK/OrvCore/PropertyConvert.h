#pragma once

// For use inside the SDK only: names framework types.

#include "OrvCore/PropertySet.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Variant.h"

#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfVariant.h"

#include <vector>

namespace orv {

// Conversions of variants and property sets between the public types and the framework's. Every
// result is new and independent of its source.
class PropertyConvert
{
public:
    // The same number; a number outside 0 to 9 is reported and gives INVALID.
    static Variant::Type toVariantType(zrf::Variant::Type type);
    static Variant toVariant(const zrf::Variant& variant);
    static zrf::Variant toZrfVariant(const Variant& variant);
    static std::vector<Variant> toVariantArray(const std::vector<zrf::Variant>& variants);
    static std::vector<zrf::Variant> toZrfVariantArray(const std::vector<Variant>& variants);

    static PtrRef<PropertySet> toPropertySet(const zrf::PropertySet& propertySet);
    // The set converted with its keys and values moved out of it, so that a long text or an array is converted
    // once and not copied first: the set is left empty.
    static PtrRef<PropertySet> takePropertySet(zrf::PropertySet* propertySet);
    static zrf::ref<zrf::PropertySet> toZrfPropertySet(const PropertySet& propertySet);
    // New framework sets in a new collection, in the same order.
    static zrf::ref<zrf::PropertySetCollection> toZrfPropertySetCollection(const PropertySetCollection& collection);

private:
    PropertyConvert() = delete;
};

} // namespace orv
