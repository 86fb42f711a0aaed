#pragma once

#include "LibCore/zrfVariant.h"

namespace orv {

class Variant;

// Private part of orv::Variant: the framework variant, whose type numbers it shares.
class VariantPrivate
{
public:
    VariantPrivate();
    explicit VariantPrivate(const zrf::Variant& variant);

    static const zrf::Variant& toZrf(const Variant& variant);
    static Variant fromZrf(const zrf::Variant& variant);
    // Takes the value over without copying it (a text or an array may be large); the variant given is left invalid.
    static Variant fromZrf(zrf::Variant&& variant);
    // Exchanges the values of the two variants without copying either.
    static void swap(Variant& a, Variant& b);

    zrf::Variant m_variant;
};

} // namespace orv
