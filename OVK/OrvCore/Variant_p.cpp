/*
 * Gives conversion code access to the framework value inside a variant, wrapping one by filling a
 * fresh invalid variant.
 */
#include "OrvCore/Variant_p.h"

#include "OrvCore/Variant.h"

#include <utility>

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

Variant VariantPrivate::fromZrf(zrf::Variant&& variant)
{
    Variant result;
    // A named rvalue reference is an lvalue, so without std::move this assignment would copy.
    result.m_pimpl->m_variant = std::move(variant);
    return result;
}

void VariantPrivate::swap(Variant& a, Variant& b)
{
    std::swap(a.m_pimpl->m_variant, b.m_pimpl->m_variant);
}

} // namespace orv
