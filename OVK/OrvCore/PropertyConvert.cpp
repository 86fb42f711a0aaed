#include "OrvCore/PropertyConvert.h"

#include "OrvCore/Convert.h"
#include "OrvCore/PropertySet_p.h"
#include "OrvCore/Variant_p.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfWorkCounter.h"

#include <cstdint>
#include <map>
#include <utility>

namespace orv {

Variant::Type PropertyConvert::toVariantType(zrf::Variant::Type type)
{
    if (type >= zrf::Variant::INVALID && type <= zrf::Variant::ARRAY) return static_cast<Variant::Type>(type);
    ZRF_ASSERT(0);
    return Variant::INVALID;
}

// The public variant wraps a framework variant of the same type and value: either direction is a
// deep copy of it, arrays included.
Variant PropertyConvert::toVariant(const zrf::Variant& variant)
{
    return VariantPrivate::fromZrf(variant);
}

zrf::Variant PropertyConvert::toZrfVariant(const Variant& variant)
{
    return VariantPrivate::toZrf(variant);
}

std::vector<Variant> PropertyConvert::toVariantArray(const std::vector<zrf::Variant>& variants)
{
    std::vector<Variant> result;
    result.reserve(variants.size());
    for (const zrf::Variant& variant : variants) result.push_back(toVariant(variant));
    return result;
}

std::vector<zrf::Variant> PropertyConvert::toZrfVariantArray(const std::vector<Variant>& variants)
{
    std::vector<zrf::Variant> result;
    result.reserve(variants.size());
    for (const Variant& variant : variants) result.push_back(toZrfVariant(variant));
    return result;
}

PtrRef<PropertySet> PropertyConvert::toPropertySet(const zrf::PropertySet& propertySet)
{
    // The values are copied once and each copy moved on, so that a long text is copied once, not once per layer.
    zrf::PropertySet copy(propertySet);
    return takePropertySet(&copy);
}

PtrRef<PropertySet> PropertyConvert::takePropertySet(zrf::PropertySet* propertySet)
{
    ZRF_ASSERT_RETURN_VALUE(propertySet, PtrRef<PropertySet>());
    PtrRef<PropertySet> result(new PropertySet(Convert::toStr(propertySet->classType())));
    std::map<zrf::String, zrf::Variant> values = propertySet->takeValues();
    for (auto& entry : values) result->setValue(Convert::toStr(entry.first), VariantPrivate::fromZrf(std::move(entry.second)));
    return result;
}

zrf::ref<zrf::PropertySet> PropertyConvert::toZrfPropertySet(const PropertySet& propertySet)
{
    // Each value copied once, from where the set stores it (an array of many entries is not copied twice).
    const std::map<Str, Variant>& values = PropertySetPrivate::values(propertySet);
    zrf::WorkCounter::add(static_cast<int64_t>(values.size()));
    zrf::ref<zrf::PropertySet> result(new zrf::PropertySet(Convert::toZrfString(propertySet.classType())));
    for (const auto& entry : values) result->setValue(Convert::toZrfString(entry.first), VariantPrivate::toZrf(entry.second));
    return result;
}

zrf::ref<zrf::PropertySetCollection> PropertyConvert::toZrfPropertySetCollection(const PropertySetCollection& collection)
{
    zrf::ref<zrf::PropertySetCollection> result(new zrf::PropertySetCollection);
    for (size_t i = 0; i < collection.count(); ++i)
    {
        const PropertySet* propertySet = collection.propertySet(i);
        ZRF_ASSERT(propertySet);
        if (!propertySet) continue;
        result->addPropertySet(toZrfPropertySet(*propertySet).p());
    }
    return result;
}

} // namespace orv
