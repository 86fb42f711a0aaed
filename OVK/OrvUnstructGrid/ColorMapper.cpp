/*
 * Turns the mapper's calls into settings of the colour legend that the private part reaches
 * through its scalar settings, and answers queries by reading that legend back. The mapper type is
 * therefore derived from the legend's mode and levels on each call and not stored. Only the
 * custom-colour flag and the custom continuous values and colours live beside the legend, in the
 * private part, and selecting a colour scheme resets them. The mapper type has to be chosen before
 * custom colours or tick marks, since those setters check the legend's current mode first.
 */
#include "OrvUnstructGrid/ColorMapper.h"

#include "OrvUnstructGrid/ColorMapper_p.h"
#include "OrvUnstructGrid/Convert.h"

#include "LibCore/zrfAssert.h"

#include <climits>

namespace orv {
namespace ug {

// Every operation needs the legend of its scalar settings.
#define ORV_UG_MAPPER_LEGEND(failValue) \
    XQColorLegend* legend = m_pimpl->legend(); \
    ZRF_ASSERT_RETURN_VALUE(legend, failValue)
// Both macros declare a local named legend and leave the calling function when there is none, so
// they must stand before its first use and once per scope.
#define ORV_UG_MAPPER_LEGEND_VOID() \
    XQColorLegend* legend = m_pimpl->legend(); \
    ZRF_ASSERT_RETURN(legend)

namespace {

// CUSTOM has no case of its own: it falls to the default with NORMAL, so asking for it selects the
// normal colouring.
XQLegendColoring colorMapperColoringOf(ColorMapper::ColorScheme scheme)
{
    switch (scheme)
    {
    case ColorMapper::NORMAL_INVERTED: return XQ_LEGEND_COLORING_NORMAL_REVERSED;
    case ColorMapper::BLACK_TO_WHITE: return XQ_LEGEND_COLORING_BLACK_TO_WHITE;
    case ColorMapper::WHITE_TO_BLACK: return XQ_LEGEND_COLORING_WHITE_TO_BLACK;
    case ColorMapper::GREEN_TO_BROWN: return XQ_LEGEND_COLORING_TERRAIN_TABLE;
    case ColorMapper::WHITE_TO_BROWN: return XQ_LEGEND_COLORING_FIRE_TABLE;
    case ColorMapper::METAL_CASTING: return XQ_LEGEND_COLORING_CYAN_BLUE_RED_YELLOW_WHITE;
    case ColorMapper::BLUE_TO_WHITE_TO_RED: return XQ_LEGEND_COLORING_DIVERGING_TABLE;
    case ColorMapper::THERMAL_1: return XQ_LEGEND_COLORING_TEAL_TABLE;
    case ColorMapper::THERMAL_2: return XQ_LEGEND_COLORING_PURPLE_TABLE;
    case ColorMapper::THERMAL_3: return XQ_LEGEND_COLORING_HEAT_TABLE;
    default: return XQ_LEGEND_COLORING_NORMAL;
    }
}

// Inverse of colorMapperColoringOf, and the two switches have to be changed together: a colouring
// missing here is reported as NORMAL.
ColorMapper::ColorScheme colorMapperSchemeOf(XQLegendColoring coloring)
{
    switch (coloring)
    {
    case XQ_LEGEND_COLORING_NORMAL_REVERSED: return ColorMapper::NORMAL_INVERTED;
    case XQ_LEGEND_COLORING_BLACK_TO_WHITE: return ColorMapper::BLACK_TO_WHITE;
    case XQ_LEGEND_COLORING_WHITE_TO_BLACK: return ColorMapper::WHITE_TO_BLACK;
    case XQ_LEGEND_COLORING_TERRAIN_TABLE: return ColorMapper::GREEN_TO_BROWN;
    case XQ_LEGEND_COLORING_FIRE_TABLE: return ColorMapper::WHITE_TO_BROWN;
    case XQ_LEGEND_COLORING_CYAN_BLUE_RED_YELLOW_WHITE: return ColorMapper::METAL_CASTING;
    case XQ_LEGEND_COLORING_DIVERGING_TABLE: return ColorMapper::BLUE_TO_WHITE_TO_RED;
    case XQ_LEGEND_COLORING_TEAL_TABLE: return ColorMapper::THERMAL_1;
    case XQ_LEGEND_COLORING_PURPLE_TABLE: return ColorMapper::THERMAL_2;
    case XQ_LEGEND_COLORING_HEAT_TABLE: return ColorMapper::THERMAL_3;
    default: return ColorMapper::NORMAL;
    }
}

} // namespace

ColorMapper::ColorMapper() : m_pimpl(new ColorMapperPrivate)
{
}

ColorMapper::~ColorMapper()
{
}

// Since the answer comes from the level ranges, a mapper given explicit values such as 0, 5, 10
// can report FILLED_CONTOURS_UNIFORM, its levels being evenly spaced. Without a legend the result
// is FILLED_CONTOURS_UNIFORM too.
ColorMapper::Type ColorMapper::type() const
{
    ORV_UG_MAPPER_LEGEND(FILLED_CONTOURS_UNIFORM);
    if (legend->GetMode() != XQ_LEGEND_LEVELS) return CONTINUOUS;
    return legend->HasEvenSpacedLevels() ? FILLED_CONTOURS_UNIFORM : FILLED_CONTOURS;
}

void ColorMapper::setTypeFilledContoursUniform(unsigned int numColors)
{
    ORV_UG_MAPPER_LEGEND_VOID();
    if (!(numColors > 0))
    {
        ZRF_ASSERT_MSG(numColors > 0, "Number of colors must be at least 1");
        return;
    }
    legend->SetMode(XQ_LEGEND_LEVELS);
    // The legend counts in int, so a larger request is capped before the cast: 3000000000 becomes
    // INT_MAX instead of a negative count.
    legend->SetNumLevels(numColors > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(numColors), true);
}

// Neighbouring values bound one level, so n values give n - 1 levels. For 0, 1, 5, 10 the legend
// gets three levels, the range 0 to 10, and the level ranges 0 to 1, 1 to 5 and 5 to 10. The
// values are used in the order given, without sorting.
void ColorMapper::setTypeFilledContours(const std::vector<double>& values)
{
    ORV_UG_MAPPER_LEGEND_VOID();
    if (!(values.size() > 1))
    {
        ZRF_ASSERT_MSG(values.size() > 1, "Number of values must be at least 2");
        return;
    }
    XQScalarSettings* settings = m_pimpl->settings();
    ZRF_ASSERT_RETURN(settings);
    // Checked before the cast below and before the legend is touched, so a refused list leaves the
    // mapper as it was.
    ZRF_ASSERT_RETURN(values.size() - 1 <= static_cast<size_t>(INT_MAX));
    const int levelCount = static_cast<int>(values.size() - 1);
    legend->SetMode(XQ_LEGEND_LEVELS);
    legend->SetNumLevels(levelCount, true);
    settings->SetAutoFullRange(false);
    legend->SetRange(XQRealRange(values.front(), values.back()), true);
    const bool logarithmic = legend->GetLogarithmic();
    // The individual ranges are written last, after the level count and the overall range are in
    // place. The second bound keeps GetLevel within the levels the legend really has, should it
    // hold fewer than requested.
    for (int i = 0; i < levelCount && i < legend->GetNumLevels(); ++i)
    {
        const size_t at = static_cast<size_t>(i);
        legend->GetLevel(i).SetRange(values[at], values[at + 1], logarithmic);
    }
    legend->SetDirty(true);
}

void ColorMapper::setTypeContinuous()
{
    ORV_UG_MAPPER_LEGEND_VOID();
    legend->SetMode(XQ_LEGEND_INTERPOLATED);
    legend->SetNumInterpolationContourLevels(512);
}

unsigned int ColorMapper::numberOfFilledContoursColors() const
{
    const XQColorLegend* legend = m_pimpl->legend();
    ZRF_ASSERT_RETURN_VALUE(legend, 0u);
    if (legend->GetMode() != XQ_LEGEND_LEVELS) return 0u;
    const int levelCount = legend->GetNumLevels();
    // A negative count would wrap in the cast, -1 becoming a huge unsigned number, so it is
    // reported as no levels.
    return levelCount < 0 ? 0u : static_cast<unsigned int>(levelCount);
}

void ColorMapper::setColorScheme(ColorScheme scheme)
{
    ORV_UG_MAPPER_LEGEND_VOID();
    // The flag has to be cleared, because colorScheme() tests it first and would go on reporting
    // CUSTOM whatever colouring the legend has.
    m_pimpl->m_custom = false;
    m_pimpl->m_customContinuousValues.clear();
    m_pimpl->m_customContinuousColors.clear();
    legend->SetLegendColoring(colorMapperColoringOf(scheme), true);
    // The colours are read back after the colouring is set and passed in again unchanged; only the
    // alpha of 255 is new, which ends masking above and below the range. The undefined colour and
    // its masking are left alone.
    legend->SetAboveColor(legend->GetAboveColor(), 255);
    legend->SetBelowColor(legend->GetBelowColor(), 255);
    legend->Generate();
}

ColorMapper::ColorScheme ColorMapper::colorScheme() const
{
    // Comes before the legend is consulted, because the legend's colouring can only be translated
    // to a built-in scheme, never to CUSTOM.
    if (m_pimpl->m_custom) return CUSTOM;
    ORV_UG_MAPPER_LEGEND(NORMAL);
    return colorMapperSchemeOf(legend->GetLegendColoring());
}

void ColorMapper::setCustomFilledContoursColors(const std::vector<Color3f>& levelColors)
{
    // After a failed check nothing changes. The private part checks the level mode and the count
    // again, by the list's full length.
    const bool filledContours = type() == FILLED_CONTOURS_UNIFORM || type() == FILLED_CONTOURS;
    ZRF_ASSERT_MSG(type() == FILLED_CONTOURS_UNIFORM || type() == FILLED_CONTOURS,
                   "A FILLED_CONTOURS_UNIFORM color mapper must be configured before using this method.");
    const bool countMatches = numberOfFilledContoursColors() == (unsigned int)levelColors.size();
    ZRF_ASSERT_MSG(numberOfFilledContoursColors() == (unsigned int)levelColors.size(),
                   "The levelColors array must match the number of filled contours (numberOfFilledContoursColors).");
    // Both checks are needed: a continuous mapper reports 0 colours, so an empty list would pass
    // the count check alone.
    if (!filledContours || !countMatches) return;
    m_pimpl->setCustomFilledContoursColors(levelColors);
}

void ColorMapper::setCustomContinuousColorsAtValues(const std::vector<double>& values,
                                                    const std::vector<Color3f>& colorAtValues)
{
    // Only the type is tested here; the two lists go to the private part as they are. A mapper
    // without a legend is turned away as well, since type() then gives FILLED_CONTOURS_UNIFORM.
    if (type() != CONTINUOUS)
    {
        ZRF_ASSERT(type() == CONTINUOUS);
        return;
    }
    m_pimpl->setCustomContinuousColorsAtValues(values, colorAtValues);
}

// Returns a copy of the list kept in the private part, which is empty again after
// setColorScheme().
std::vector<double> ColorMapper::customContinuousValues() const
{
    return m_pimpl->m_customContinuousValues;
}

std::vector<Color3f> ColorMapper::customContinuousColors() const
{
    return m_pimpl->m_customContinuousColors;
}

void ColorMapper::setCustomContinuousTickMarks(const std::vector<double>& values)
{
    ORV_UG_MAPPER_LEGEND_VOID();
    ZRF_ASSERT_RETURN(legend->GetMode() != XQ_LEGEND_LEVELS);
    legend->SetCustomInterpolatedTickMarks(values);
}

std::vector<double> ColorMapper::customContinuousTickMarks() const
{
    ORV_UG_MAPPER_LEGEND(std::vector<double>());
    ZRF_ASSERT_RETURN_VALUE(legend->GetMode() != XQ_LEGEND_LEVELS, std::vector<double>());
    return legend->GetCustomInterpolatedTickMarks();
}

std::vector<Color3f> ColorMapper::filledContoursColors() const
{
    std::vector<Color3f> colors;
    ORV_UG_MAPPER_LEGEND(colors);
    if (legend->GetMode() != XQ_LEGEND_LEVELS) return colors;
    for (int i = 0; i < legend->GetNumLevels(); ++i) colors.push_back(Convert::toColor3f(legend->GetLevel(i).GetTopColor()));
    return colors;
}

// Gives one value more than there are levels: the lower end of the range, then each level's upper
// end. Levels 0 to 1, 1 to 5 and 5 to 10 yield 0, 1, 5, 10, the form setTypeFilledContours()
// takes.
std::vector<double> ColorMapper::filledContoursLevelValues() const
{
    std::vector<double> values;
    ORV_UG_MAPPER_LEGEND(values);
    if (legend->GetMode() != XQ_LEGEND_LEVELS) return values;
    values.push_back(legend->GetRange().GetMin());
    for (int i = 0; i < legend->GetNumLevels(); ++i) values.push_back(legend->GetLevel(i).GetRange().GetMax());
    return values;
}

Color3f ColorMapper::aboveRangeColor() const
{
    ORV_UG_MAPPER_LEGEND(Color3f());
    return Convert::toColor3f(legend->GetAboveColor());
}

void ColorMapper::setAboveRangeColor(const Color3f& color)
{
    ORV_UG_MAPPER_LEGEND_VOID();
    // The current alpha is passed along because it carries the masking state; a fixed 255 would
    // switch masking off.
    legend->SetAboveColor(Convert::toXQByteColor(color), legend->GetAboveAlpha());
}

bool ColorMapper::isAboveRangeMaskingEnabled() const
{
    ORV_UG_MAPPER_LEGEND(false);
    // Masking has no flag of its own: an alpha of exactly 0 means masked, and any other alpha
    // counts as visible.
    return legend->GetAboveAlpha() == 0;
}

void ColorMapper::enableAboveRangeMasking(bool enable)
{
    ORV_UG_MAPPER_LEGEND_VOID();
    // The colour is handed back with the new alpha, so it survives masking and reappears when
    // masking is switched off.
    legend->SetAboveColor(legend->GetAboveColor(), enable ? 0 : 255);
}

Color3f ColorMapper::belowRangeColor() const
{
    ORV_UG_MAPPER_LEGEND(Color3f());
    return Convert::toColor3f(legend->GetBelowColor());
}

void ColorMapper::setBelowRangeColor(const Color3f& color)
{
    ORV_UG_MAPPER_LEGEND_VOID();
    legend->SetBelowColor(Convert::toXQByteColor(color), legend->GetBelowAlpha());
}

bool ColorMapper::isBelowRangeMaskingEnabled() const
{
    ORV_UG_MAPPER_LEGEND(false);
    return legend->GetBelowAlpha() == 0;
}

void ColorMapper::enableBelowRangeMasking(bool enable)
{
    ORV_UG_MAPPER_LEGEND_VOID();
    legend->SetBelowColor(legend->GetBelowColor(), enable ? 0 : 255);
}

Color3f ColorMapper::undefinedColor() const
{
    ORV_UG_MAPPER_LEGEND(Color3f());
    return Convert::toColor3f(legend->GetUndefinedColor());
}

void ColorMapper::setUndefinedColor(const Color3f& color)
{
    ORV_UG_MAPPER_LEGEND_VOID();
    // Unlike the above and below setters this one writes a full alpha, so a caller wanting both a
    // colour and masking must enable the masking afterwards.
    legend->SetUndefinedColor(Convert::toXQByteColor(color), 255);
}

bool ColorMapper::isUndefinedMaskingEnabled() const
{
    ORV_UG_MAPPER_LEGEND(false);
    return legend->GetUndefinedAlpha() == 0;
}

void ColorMapper::enableUndefinedMasking(bool enable)
{
    ORV_UG_MAPPER_LEGEND_VOID();
    legend->SetUndefinedColor(legend->GetUndefinedColor(), enable ? 0 : 255);
}

void ColorMapper::setTextureSize(unsigned int size)
{
    ORV_UG_MAPPER_LEGEND_VOID();
    // Sizes beyond the int range are capped at INT_MAX, and the legend is then generated again
    // with the new limit.
    legend->SetMaxTextureSize(size > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(size));
    legend->Generate();
}

// The mapper keeps ownership: the pointer is valid only while the mapper lives and must not be
// deleted by the caller.
ColorMapperPrivate* ColorMapper::internal_private()
{
    return m_pimpl.get();
}

const ColorMapperPrivate* ColorMapper::internal_private() const
{
    return m_pimpl.get();
}

#undef ORV_UG_MAPPER_LEGEND
#undef ORV_UG_MAPPER_LEGEND_VOID

} // namespace ug
} // namespace orv
