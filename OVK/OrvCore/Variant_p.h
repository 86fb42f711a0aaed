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

    zrf::Variant m_variant;
};

} // namespace orv
