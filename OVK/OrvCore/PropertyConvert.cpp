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
    std::vector<zrf::String> srcKeys = propertySet.allKeys();
    std::vector<zrf::Variant> srcValues = propertySet.allValues();
    ZRF_ASSERT(srcKeys.size() == srcValues.size());

    // The keys and values are copies already: each is moved on, so that a long text is copied once, not once per
    // layer.
    PtrRef<PropertySet> result(new PropertySet(Convert::toStr(propertySet.classType())));
    const size_t count = srcKeys.size() < srcValues.size() ? srcKeys.size() : srcValues.size();
    for (size_t i = 0; i < count; ++i) result->setValue(Convert::toStr(std::move(srcKeys[i])), VariantPrivate::fromZrf(std::move(srcValues[i])));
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
