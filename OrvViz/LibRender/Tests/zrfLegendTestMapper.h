/*
 * Maps scalar values linearly to colours and texture coordinates, so that a legend test can work
 * out which colour a rendered bar must show. Colour and coordinate both start from normalizedValue
 * and texelIndex, and updateTexture fills the image by the same texel numbering, so a sampled bar
 * and a directly computed colour agree.
 */
#pragma once

#include "LibCore/zrfTextureImage.h"
#include "LibRender/zrfScalarMapperContinuousDomain.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zrf {

// Linear mapper over [lo, hi] whose colour bar is a 256-texel gradient: texel i is (i, 0, 255 - i).
// Texture coordinates hit texel centres, so a nearest-filtered bar shows exactly texelColor().
class LegendTestMapper : public ScalarMapperContinuousDomain
{
public:
    static const unsigned int TEXELS = 256;

    LegendTestMapper(double lo, double hi) : m_lo(lo), m_hi(hi) {}

    Vec2f mapToTextureCoord(double v) const override
    {
        return Vec2f((static_cast<float>(texelIndex(v)) + 0.5f) / static_cast<float>(TEXELS), 0.5f);
    }
    Color3ub mapToColor(double v) const override { return texelColor(texelIndex(v)); }
    bool updateTexture(TextureImage* image) const override
    {
        image->allocate(TEXELS, 2);
        // Both rows are the same, so the constant second coordinate of 0.5, on the border between
        // them, picks the same colour from either.
        for (unsigned int y = 0; y < 2; ++y)
            for (unsigned int i = 0; i < TEXELS; ++i) image->setPixel(i, y, Color4ub(texelColor(i), 255));
        return true;
    }
    // An empty range gives 0 instead of dividing by zero. Values outside the range are not clamped
    // here; texelIndex does that.
    double normalizedValue(double v) const override { return m_hi == m_lo ? 0.0 : (v - m_lo) / (m_hi - m_lo); }
    double domainValue(double n) const override { return m_lo + n * (m_hi - m_lo); }
    Array<double> tickValuesHint() const override
    {
        if (m_hint.empty()) return Array<double>();
        return Array<double>(m_hint);
    }

    void setHint(const std::vector<double>& hint) { m_hint = hint; }

    unsigned int texelIndex(double v) const
    {
        // Over [0, 100] the value 25 gives 0.25 * 255 = 63.75, rounded to texel 64 with colour
        // (64, 0, 191).
        const double n = std::min(1.0, std::max(0.0, normalizedValue(v)));
        return static_cast<unsigned int>(std::lround(n * (TEXELS - 1)));
    }
    static Color3ub texelColor(unsigned int i)
    {
        return Color3ub(static_cast<unsigned char>(i), 0, static_cast<unsigned char>(255 - i));
    }

private:
    double m_lo;
    double m_hi;
    std::vector<double> m_hint;
};

} // namespace zrf
