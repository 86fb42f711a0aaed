#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfColor3ub.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfVector2.h"

namespace zrf {

class TextureImage;

// Maps scalar result values to colours, to texture coordinates in a colour-bar texture and to
// positions along a legend bar. The concrete mapping (colour scheme, range, levels) belongs to the
// layer that owns the result display.
class ScalarMapper : public Object
{
public:
    ScalarMapper() = default;
    ~ScalarMapper() override = default;

    // Texture coordinate (s, t) of the value in the colour-bar texture made by updateTexture().
    virtual Vec2f mapToTextureCoord(double scalarValue) const = 0;
    // Colour of the value.
    virtual Color3ub mapToColor(double scalarValue) const = 0;
    // Fills the image with the colour-bar texture; true on success.
    virtual bool updateTexture(TextureImage* image) const = 0;
    // Position of the value along the range: 0 at its start, 1 at its end.
    virtual double normalizedValue(double domainValue) const = 0;
    // The value at a position along the range (inverse of normalizedValue()).
    virtual double domainValue(double normalizedValue) const = 0;
    // Values at which the mapper suggests tick marks; may be empty.
    virtual Array<double> tickValuesHint() const = 0;
};

} // namespace zrf
