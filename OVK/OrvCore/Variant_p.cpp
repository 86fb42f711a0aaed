#include "OrvCore/Variant_p.h"

#include "OrvCore/Variant.h"

namespace orv {

VariantPrivate::VariantPrivate()
{
}

VariantPrivate::VariantPrivate(const zrf::Variant& variant) : m_variant(variant)
{
}

const zrf::Variant& VariantPrivate::toZrf(const Variant& variant)
{
    return variant.m_pimpl->m_variant;
}

Variant VariantPrivate::fromZrf(const zrf::Variant& variant)
{
    Variant result;
    result.m_pimpl->m_variant = variant;
    return result;
}

} // namespace orv
