#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

#include <cstddef>

namespace orv {

class Color3f;

namespace ug {

class VectorSettingsPrivate;

// How a grid model draws the vectors of one vector result: scaling, colour, arrows or lines, arrow
// proportions, clamping and filtering of lengths and thinning. The settings read and write the result's
// display vector settings; only settings handed out by a model are usable.
class VectorSettings : public RefCountedObject
{
public:
    // Property texts "absolute" (the factor multiplies the lengths) and "relative" (the factor is the
    // ratio of the longest vector to the model extent).
    enum ScaleMode : int
    {
        ABSOLUTE = 0,
        RELATIVE = 1
    };
    // Property texts "single", "color_by_fringes".
    enum ColorMode : int
    {
        SINGLE = 0,
        COLOR_BY_FRINGES = 1
    };
    // Property texts "normal" (arrows), "simple" (lines).
    enum DrawMode : int
    {
        NORMAL = 0,
        SIMPLE = 1
    };

    // Unbound.
    VectorSettings();
    ~VectorSettings() override;

    // RELATIVE with 0.2 by default. The two modes keep their factors apart.
    ScaleMode scaleMode() const;
    double scaleFactor() const;
    void setScaleFactor(ScaleMode mode, double factor);
    // Vectors given in element-local coordinates; true by default.
    bool resultInLocalCoordinates() const;
    void setResultInLocalCoordinates(bool local);
    // SINGLE by default; any value other than COLOR_BY_FRINGES is stored as SINGLE.
    ColorMode colorMode() const;
    void setColorMode(ColorMode mode);
    // White by default; an invalid colour fails an assertion and is stored.
    Color3f singleVectorColor() const;
    void setSingleVectorColor(const Color3f& color);
    // 1 by default; must be above 0 (an assertion; stored anyway).
    int simpleVectorLineWidth() const;
    void setSimpleVectorLineWidth(int width);
    // NORMAL by default; any value other than SIMPLE is stored as NORMAL.
    DrawMode drawMode() const;
    void setDrawMode(DrawMode mode);

    // Lengths clamped to a range; off by default. Setting a range switches clamping on; disabling keeps
    // the range.
    bool isClampingEnabled() const;
    double clampingRangeMinimum() const;
    double clampingRangeMaximum() const;
    void setClampingRange(double min, double max);
    void disableClamping();
    // Only vectors with lengths in the range drawn; off by default, as clamping.
    bool isLengthFilteringEnabled() const;
    double lengthFilteringMinimum() const;
    double lengthFilteringMaximum() const;
    void setLengthFilteringRange(double min, double max);
    void disableLengthFiltering();

    // Relative to the vector length: 0.025, 0.085 and 0.25 by default (single precision).
    double arrowShaftRelativeRadius() const;
    void setArrowShaftRelativeRadius(double radius);
    double arrowHeadRelativeRadius() const;
    void setArrowHeadRelativeRadius(double radius);
    double arrowHeadRelativeLength() const;
    void setArrowHeadRelativeLength(double length);

    // Vectors at nodes no element of a shown part references; false by default.
    bool showInteriorVectors() const;
    void setShowInteriorVectors(bool show);
    // Thinning: every skip-by-th vector, at most the maximum count; 0 (all) by default.
    unsigned int drawSkipBy() const;
    void setDrawSkipBy(unsigned int skipBy);
    size_t drawMaximumCount() const;
    void setDrawMaximumCount(size_t count);

    VectorSettingsPrivate* internal_private();
    const VectorSettingsPrivate* internal_private() const;

private:
    internal::PimplPointerHolder<VectorSettingsPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
