#pragma once

#include "LibCore/zrfColor4ub.h"
#include "LibRender/zrfScalarMapper.h"

#include <cstdint>

namespace zrf {

// Base of mappers whose values form one continuous range. Adds the colours for undefined values
// and, optionally, for values above and below the range. Only derived mappers are instantiated.
class ScalarMapperContinuousDomain : public ScalarMapper
{
public:
    // t coordinate of undefined values in a colour-bar texture with a separate undefined row.
    static const float UNDEFINED_T_TEXTURE_COORD;
    // t coordinate of defined values in such a texture.
    static const float VALID_T_TEXTURE_COORD;
    // Number of texel rows of such a colour-bar texture image.
    static const unsigned int TEXTURE_IMAGE_HEIGHT;

    // Undefined colour (150, 150, 150, 255); above- and below-range colours black and not in use.
    ScalarMapperContinuousDomain();
    ~ScalarMapperContinuousDomain() override;

    Color4ub undefinedColor() const { return m_undefinedColor; }
    void setUndefinedColor(Color4ub color) { m_undefinedColor = color; }

    // Stores the colour and puts it in use.
    void setAboveRangeColor(Color4ub color);
    // Takes the colour out of use; the stored colour is kept.
    void clearAboveRangeColor() { m_aboveRangeColorSet = false; }
    // Whether the above-range colour is in use; writes it to *color only then (color non-null).
    bool aboveRangeColor(Color4ub* color) const;

    void setBelowRangeColor(Color4ub color);
    void clearBelowRangeColor() { m_belowRangeColorSet = false; }
    bool belowRangeColor(Color4ub* color) const;

    // No suggested ticks: an empty array.
    Array<double> tickValuesHint() const override;

    // Change counter; the base never changes it (0). Derived mappers may report their own.
    virtual unsigned int version() const { return m_version; }

private:
    Color4ub m_undefinedColor;
    Color4ub m_aboveRangeColor;
    bool m_aboveRangeColorSet;
    Color4ub m_belowRangeColor;
    bool m_belowRangeColorSet;
    uint32_t m_version;
};

} // namespace zrf
