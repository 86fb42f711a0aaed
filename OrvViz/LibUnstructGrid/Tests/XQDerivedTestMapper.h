#pragma once

#include "LibCore/zrfTextureImage.h"
#include "LibRender/zrfScalarMapper.h"

#include <algorithm>

// Linear mapper over [lo, hi] onto s in [0, 1] (t = 0.5); undefined values (above 1e300) map to (1, 0.75).
// Its colour texture has two texels: values below the middle of the range are red, the others blue.
class XQDerivedTestMapper : public zrf::ScalarMapper
{
public:
    XQDerivedTestMapper(double lo, double hi) : m_lo(lo), m_hi(hi) {}

    zrf::Vec2f mapToTextureCoord(double v) const override
    {
        if (v > 1e300) {
            return zrf::Vec2f(1.0f, 0.75f);
        }
        return zrf::Vec2f(static_cast<float>(normalizedValue(v)), 0.5f);
    }
    zrf::Color3ub mapToColor(double v) const override { return mapToTextureCoord(v).x() < 0.5f ? BELOW : ABOVE; }
    bool updateTexture(zrf::TextureImage* image) const override
    {
        image->allocate(2, 1);
        image->setPixel(0, 0, zrf::Color4ub(BELOW, 255));
        image->setPixel(1, 0, zrf::Color4ub(ABOVE, 255));
        return true;
    }
    double normalizedValue(double v) const override { return std::min(1.0, std::max(0.0, (v - m_lo) / (m_hi - m_lo))); }
    double domainValue(double n) const override { return m_lo + n * (m_hi - m_lo); }
    zrf::Array<double> tickValuesHint() const override { return zrf::Array<double>(); }

    static constexpr zrf::Color3ub BELOW{255, 0, 0};
    static constexpr zrf::Color3ub ABOVE{0, 0, 255};

private:
    double m_lo;
    double m_hi;
};
