#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

#include <vector>

namespace orv {

class Color3f;

namespace ug {

class ColorMapperPrivate;

// How the values of a scalar result become colours: filled contours of uniform or given levels, or a
// continuous scale; the colour scheme or custom colours; the colours (and masking) of values above and
// below the range and of undefined values. Part of the result's ScalarSettings; configures its colour
// legend. Misuse fails an assertion and then changes nothing.
class ColorMapper : public RefCountedObject
{
public:
    enum Type : int
    {
        FILLED_CONTOURS_UNIFORM = 0,
        FILLED_CONTOURS = 1,
        CONTINUOUS = 2
    };
    // Property texts: the enumerator in lower case ("normal", "normal_inverted", ..., "custom").
    enum ColorScheme : int
    {
        NORMAL = 0,
        NORMAL_INVERTED = 1,
        BLACK_TO_WHITE = 2,
        WHITE_TO_BLACK = 3,
        GREEN_TO_BROWN = 4,
        WHITE_TO_BROWN = 5,
        METAL_CASTING = 6,
        BLUE_TO_WHITE_TO_RED = 7,
        THERMAL_1 = 8,
        THERMAL_2 = 9,
        THERMAL_3 = 10,
        // Reported while custom colours are set; setting it selects NORMAL.
        CUSTOM = 11
    };

    // Unbound: only the object ScalarSettings hands out is usable.
    ColorMapper();
    ~ColorMapper() override;

    // Follows from the legend: continuous, or filled contours whose levels are even (uniform) or not.
    Type type() const;
    // numColors evenly spaced levels; 0 fails an assertion.
    void setTypeFilledContoursUniform(unsigned int numColors);
    // Levels between the given values in order (at least two); the automatic range goes off and the
    // range becomes (first, last).
    void setTypeFilledContours(const std::vector<double>& values);
    void setTypeContinuous();
    // The number of levels; 0 for a continuous mapper.
    unsigned int numberOfFilledContoursColors() const;

    // Clears custom colours and resets the above and below colours (masking off).
    void setColorScheme(ColorScheme scheme);
    ColorScheme colorScheme() const;
    // One colour per level of a filled-contours mapper; the below and above colours become the first and
    // last. Another count, or a continuous mapper, fails an assertion and changes nothing.
    void setCustomFilledContoursColors(const std::vector<Color3f>& levelColors);
    // The colours of a continuous mapper at the values, widening the range to take them in. Lists of
    // different or no length, or a mapper that is not continuous, fail an assertion and change nothing.
    void setCustomContinuousColorsAtValues(const std::vector<double>& values, const std::vector<Color3f>& colorAtValues);
    std::vector<double> customContinuousValues() const;
    std::vector<Color3f> customContinuousColors() const;
    // Tick marks of a continuous mapper.
    void setCustomContinuousTickMarks(const std::vector<double>& values);
    std::vector<double> customContinuousTickMarks() const;

    // Level colours, and the range minimum followed by each level's maximum; empty when continuous.
    std::vector<Color3f> filledContoursColors() const;
    std::vector<double> filledContoursLevelValues() const;

    // Red by default; masked values are not drawn. Setting the colour keeps the masking.
    Color3f aboveRangeColor() const;
    void setAboveRangeColor(const Color3f& color);
    bool isAboveRangeMaskingEnabled() const;
    void enableAboveRangeMasking(bool enable);
    // Blue by default.
    Color3f belowRangeColor() const;
    void setBelowRangeColor(const Color3f& color);
    bool isBelowRangeMaskingEnabled() const;
    void enableBelowRangeMasking(bool enable);
    // Grey by default. Setting the colour switches the masking off.
    Color3f undefinedColor() const;
    void setUndefinedColor(const Color3f& color);
    bool isUndefinedMaskingEnabled() const;
    void enableUndefinedMasking(bool enable);

    // The largest colour texture; 1024 by default.
    void setTextureSize(unsigned int size);

    ColorMapperPrivate* internal_private();
    const ColorMapperPrivate* internal_private() const;

private:
    internal::PimplPointerHolder<ColorMapperPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
