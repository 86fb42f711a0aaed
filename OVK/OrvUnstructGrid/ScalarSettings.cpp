/*
 * Presents the scalar display settings and the colour legend of the display library as one object
 * with plain types. The private part holds pointers to both, set by bindSettings() and
 * bindLegend(), and passes them on to the colour mapper and the contour lines it owns. Binding
 * must come first: until then a method that needs one of the two reports a failed assertion and
 * returns a fixed fallback, or changes nothing. The range lives in the legend while its automatic
 * mode lives in the settings, so setRange() needs both. Only the node-averaged flag is stored
 * here.
 */
#include "OrvUnstructGrid/ScalarSettings.h"

#include "OrvUnstructGrid/ColorMapper.h"
#include "OrvUnstructGrid/ColorMapper_p.h"
#include "OrvUnstructGrid/ContourLines.h"
#include "OrvUnstructGrid/ContourLines_p.h"
#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/ScalarSettings_p.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfColor3f.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"

#include <algorithm>
#include <climits>
#include <limits>

namespace orv {
namespace ug {

// Every operation on the display settings or the legend needs it bound.
#define ORV_UG_SCALAR_SETTINGS(failValue) \
    XQScalarSettings* settings = m_pimpl->settings(); \
    ZRF_ASSERT_RETURN_VALUE(settings, failValue)
// The form for methods that return nothing.
#define ORV_UG_SCALAR_SETTINGS_VOID() \
    XQScalarSettings* settings = m_pimpl->settings(); \
    ZRF_ASSERT_RETURN(settings)
// Declares a local named legend and leaves the calling method with failValue when it is null. It
// expands to more than one statement, so it belongs at the start of a method body and not under an
// if without braces.
#define ORV_UG_SCALAR_LEGEND(failValue) \
    XQColorLegend* legend = m_pimpl->legend(); \
    ZRF_ASSERT_RETURN_VALUE(legend, failValue)
#define ORV_UG_SCALAR_LEGEND_VOID() \
    XQColorLegend* legend = m_pimpl->legend(); \
    ZRF_ASSERT_RETURN(legend)

namespace {

const char* const SCALAR_SETTINGS_INVALID_COLOR = "Invalid color specified. All components must be in the 0.0 to 1.0 range.";

// Goes by way of zrf::Color3f, the type that the library's converter takes.
XQByteColor scalarSettingsToApiByteColor(const Color3f& color)
{
    return XQZrfConvertApi::toXQByteColor(zrf::Color3f(color.r(), color.g(), color.b()));
}

Color3f scalarSettingsFromApiByteColor(const XQByteColor& color)
{
    const zrf::Color3f apiColor = XQZrfConvertApi::toColor3f(color);
    Color3f result;
    result.r() = apiColor.r();
    result.g() = apiColor.g();
    result.b() = apiColor.b();
    return result;
}

// The legend keeps its widths as int. A larger value stops at INT_MAX, so 3000000000 becomes
// 2147483647 instead of turning negative in the cast.
int scalarSettingsToInt(unsigned int value)
{
    return value > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

// A negative width reads as 0; a bare cast would turn -1 into 4294967295.
unsigned int scalarSettingsToUnsigned(int value)
{
    return value < 0 ? 0u : static_cast<unsigned int>(value);
}

} // namespace

// The mapper and the contour lines exist from here on, so the bind methods can use them without a
// null test.
ScalarSettingsPrivate::ScalarSettingsPrivate() : m_colorMapper(new ColorMapper), m_contourLines(new ContourLines)
{
}

ScalarSettingsPrivate::~ScalarSettingsPrivate()
{
}

// The settings must be changed through this method, because the mapper and the contour lines keep
// pointers of their own that would otherwise still name the former settings.
void ScalarSettingsPrivate::bindSettings(XQScalarSettings* settings)
{
    m_settings = settings;
    m_colorMapper->internal_private()->m_settings = settings;
    m_contourLines->internal_private()->m_settings = settings;
}

// The contour lines are given no legend; they work from the settings alone.
void ScalarSettingsPrivate::bindLegend(XQColorLegend* legend)
{
    m_legend = legend;
    m_colorMapper->internal_private()->m_legend = legend;
}

// Without a frame set or a legend there is no limit, which the largest int64_t stands for.
int64_t ScalarSettingsPrivate::colorMarkersLeft() const
{
    if (!m_frameSet || m_legend.isNull()) return std::numeric_limits<int64_t>::max();
    // The legend's own markers are taken off the number the frame set gives, and the result stops
    // at 0: 10 with 4 markers leaves 6, 3 with 4 markers leaves 0.
    return std::max<int64_t>(0, m_frameSet->ColorMarkersLeft(*m_legend) - m_legend->CustomMarkerCount());
}

// Has to follow a change of the legend's markers, so that the frame set sees the new list. Without
// a frame set it does nothing.
void ScalarSettingsPrivate::chargeColorMarkers() const
{
    if (m_frameSet) m_frameSet->ChargeColorMarkers(m_legend.p());
}

ScalarSettings::ScalarSettings() : m_pimpl(new ScalarSettingsPrivate)
{
}

ScalarSettings::~ScalarSettings()
{
}

// Read from the legend, whatever the automatic mode is; 0 when no legend is bound.
double ScalarSettings::rangeMinimum() const
{
    ORV_UG_SCALAR_LEGEND(0.0);
    return legend->GetRange().GetMin();
}

double ScalarSettings::rangeMaximum() const
{
    ORV_UG_SCALAR_LEGEND(0.0);
    return legend->GetRange().GetMax();
}

// Both pointers are tested before either object is changed, so a missing legend does not leave the
// automatic range switched off with the old range in place.
void ScalarSettings::setRange(double min, double max)
{
    ORV_UG_SCALAR_SETTINGS_VOID();
    ORV_UG_SCALAR_LEGEND_VOID();
    // An explicit range ends the automatic one, and autoRangeMode() then returns OFF. The flag for
    // visible items is left as it was.
    settings->SetAutoFullRange(false);
    legend->SetRange(XQRealRange(min, max), true);
}

// Two flags make three modes. The first decides between OFF and automatic; the second only counts
// when the first is set, so a leftover visible-items flag still reads as OFF.
ScalarSettings::AutoRangeMode ScalarSettings::autoRangeMode() const
{
    ORV_UG_SCALAR_SETTINGS(OFF);
    if (!settings->GetAutoFullRange()) return OFF;
    return settings->GetComputeMinMaxFromVisibleItems() ? VISIBLE_ITEMS : ALL_ITEMS;
}

// Writes both flags in each valid mode, so nothing of the former mode remains. An unknown mode is
// asserted and changes neither.
void ScalarSettings::setAutoRangeMode(AutoRangeMode mode)
{
    ORV_UG_SCALAR_SETTINGS_VOID();
    switch (mode)
    {
    case OFF:
        settings->SetAutoFullRange(false);
        settings->SetComputeMinMaxFromVisibleItems(false);
        break;
    case ALL_ITEMS:
        settings->SetAutoFullRange(true);
        settings->SetComputeMinMaxFromVisibleItems(false);
        break;
    case VISIBLE_ITEMS:
        settings->SetAutoFullRange(true);
        settings->SetComputeMinMaxFromVisibleItems(true);
        break;
    default: ZRF_ASSERT(0); break;
    }
}

bool ScalarSettings::isFringesElementFilteringEnabled() const
{
    ORV_UG_SCALAR_SETTINGS(false);
    return settings->IsFilteringEnabled();
}

double ScalarSettings::fringesElementFilteringVisibleRangeMinimum() const
{
    ORV_UG_SCALAR_SETTINGS(0.0);
    return settings->GetVisibleRange().GetMin();
}

double ScalarSettings::fringesElementFilteringVisibleRangeMaximum() const
{
    ORV_UG_SCALAR_SETTINGS(0.0);
    return settings->GetVisibleRange().GetMax();
}

// The range is set before the filter is switched on, so filtering does not start with the former
// range. Setting a range therefore always enables the filter as well.
void ScalarSettings::setFringesElementFilteringVisibleRange(double min, double max)
{
    ORV_UG_SCALAR_SETTINGS_VOID();
    settings->SetVisibleRange(min, max);
    settings->EnableFiltering(true);
}

// Turns only the switch off; no new range is set here.
void ScalarSettings::disableFringesElementFiltering()
{
    ORV_UG_SCALAR_SETTINGS_VOID();
    settings->EnableFiltering(false);
}

bool ScalarSettings::filterUndefinedElements() const
{
    ORV_UG_SCALAR_SETTINGS(false);
    return settings->GetFilterPartsWithNoResult();
}

void ScalarSettings::setFilterUndefinedElements(bool filter)
{
    ORV_UG_SCALAR_SETTINGS_VOID();
    settings->SetFilterPartsWithNoResult(filter);
}

ScalarSettings::LegendVisibilityMode ScalarSettings::legendVisibilityMode() const
{
    ORV_UG_SCALAR_LEGEND(AUTO);
    // A display value other than never and always reads as AUTO, including the with-result value
    // that setLegendVisibilityMode() writes for it.
    switch (legend->GetDisplay())
    {
    case XQ_LEGEND_DISPLAY_NEVER: return NEVER;
    case XQ_LEGEND_DISPLAY_ALWAYS: return ALWAYS;
    default: return AUTO;
    }
}

// An unknown mode leaves the legend as it is, without an assertion.
void ScalarSettings::setLegendVisibilityMode(LegendVisibilityMode mode)
{
    ORV_UG_SCALAR_LEGEND_VOID();
    switch (mode)
    {
    case NEVER: legend->SetDisplay(XQ_LEGEND_DISPLAY_NEVER); break;
    case AUTO: legend->SetDisplay(XQ_LEGEND_DISPLAY_WITH_RESULT); break;
    case ALWAYS: legend->SetDisplay(XQ_LEGEND_DISPLAY_ALWAYS); break;
    default: break;
    }
}

Color3f ScalarSettings::legendTextColor() const
{
    ORV_UG_SCALAR_LEGEND(Color3f());
    return scalarSettingsFromApiByteColor(legend->GetTextColor());
}

void ScalarSettings::setLegendTextColor(const Color3f& color)
{
    // The colour is checked before the legend, so an invalid colour is reported even when no
    // legend is bound.
    ZRF_ASSERT_MSG(color.isValid(), SCALAR_SETTINGS_INVALID_COLOR);
    ORV_UG_SCALAR_LEGEND_VOID();
    legend->SetTextColor(scalarSettingsToApiByteColor(color));
}

Color3f ScalarSettings::legendLineColor() const
{
    ORV_UG_SCALAR_LEGEND(Color3f());
    return scalarSettingsFromApiByteColor(legend->GetLinesColor());
}

void ScalarSettings::setLegendLineColor(const Color3f& color)
{
    ZRF_ASSERT_MSG(color.isValid(), SCALAR_SETTINGS_INVALID_COLOR);
    ORV_UG_SCALAR_LEGEND_VOID();
    legend->SetLinesColor(scalarSettingsToApiByteColor(color));
}

// The width is unsigned here and int in the legend, so the getter and the setter convert with a
// limit at 0 and at INT_MAX.
unsigned int ScalarSettings::legendLineWidth() const
{
    ORV_UG_SCALAR_LEGEND(0u);
    return scalarSettingsToUnsigned(legend->GetLineWidth());
}

void ScalarSettings::setLegendLineWidth(unsigned int width)
{
    ORV_UG_SCALAR_LEGEND_VOID();
    legend->SetLineWidth(scalarSettingsToInt(width));
}

unsigned int ScalarSettings::legendBarWidth() const
{
    ORV_UG_SCALAR_LEGEND(0u);
    return scalarSettingsToUnsigned(legend->GetLegendBarWidth());
}

void ScalarSettings::setLegendBarWidth(unsigned int width)
{
    ORV_UG_SCALAR_LEGEND_VOID();
    legend->SetLegendBarWidth(scalarSettingsToInt(width));
}

bool ScalarSettings::logarithmicMapping() const
{
    ORV_UG_SCALAR_LEGEND(false);
    return legend->GetLogarithmic();
}

void ScalarSettings::setLogarithmicMapping(bool logarithmic)
{
    ORV_UG_SCALAR_LEGEND_VOID();
    const bool changed = legend->SetLogarithmic(logarithmic, true);
    // The custom colours sit at values, so they are placed again for the new mapping. A mapper switched
    // to filled contours keeps its custom lists but has no interpolation colours to place: re-applying
    // them there would fail its type check and remove every level.
    ColorMapper* mapper = m_pimpl->m_colorMapper.get();
    const ColorMapperPrivate* mapperPrivate = mapper->internal_private();
    if (changed && !mapperPrivate->m_customContinuousValues.empty() && mapper->type() == ColorMapper::CONTINUOUS)
    {
        // Copies, not references: the call below is made on the mapper that owns these lists, and
        // it must not read its arguments from members it may be rewriting.
        const std::vector<double> values = mapperPrivate->m_customContinuousValues;
        const std::vector<Color3f> colors = mapperPrivate->m_customContinuousColors;
        mapper->setCustomContinuousColorsAtValues(values, colors);
    }
}

// Kept in the private part and not in a display object, so it can be read and set before anything
// is bound.
bool ScalarSettings::nodeAveragedValues() const
{
    return m_pimpl->m_nodeAveragedValues;
}

void ScalarSettings::setNodeAveragedValues(bool nodeAveraged)
{
    m_pimpl->m_nodeAveragedValues = nodeAveraged;
}

// An empty string means that the legend uses its automatic description; that text itself is not
// returned.
Str ScalarSettings::customLegendTitle() const
{
    ORV_UG_SCALAR_LEGEND(Str());
    if (legend->GetAutoDescription()) return Str();
    return Convert::toStr(legend->GetDescription());
}

void ScalarSettings::setCustomLegendTitle(const Str& title)
{
    ORV_UG_SCALAR_LEGEND_VOID();
    legend->SetDescription(Convert::toXQString(title));
    // An empty title switches the automatic description back on, so setting "" is the way to
    // remove a custom title.
    legend->SetAutoDescription(title.isEmpty());
}

void ScalarSettings::addColorMarker(MarkerPosition position, const Color3f& color, const Str& description)
{
    ORV_UG_SCALAR_LEGEND_VOID();
    legend->AddCustomMarker(position == BELOW ? XQColorLegend::MARKER_BELOW : XQColorLegend::MARKER_ABOVE,
                            Convert::toXQByteColor(color), Convert::toXQString(description));
    // Comes after the marker is added, so that the charge covers it.
    m_pimpl->chargeColorMarkers();
}

void ScalarSettings::clearColorMarkers()
{
    ORV_UG_SCALAR_LEGEND_VOID();
    legend->ClearCustomMarkers();
    // Charged again with the list now empty, so that the frame set's account follows the removal
    // too.
    m_pimpl->chargeColorMarkers();
}

size_t ScalarSettings::colorMarkerCount() const
{
    ORV_UG_SCALAR_LEGEND(0);
    return static_cast<size_t>(legend->CustomMarkerCount());
}

// The legend is tested before the index, because colorMarkerCount() needs the legend as well. An
// index at or past the count is asserted and gives ABOVE.
ScalarSettings::MarkerPosition ScalarSettings::colorMarkerPosition(size_t index) const
{
    ORV_UG_SCALAR_LEGEND(ABOVE);
    ZRF_ASSERT_RETURN_VALUE(index < colorMarkerCount(), ABOVE);
    XQColorLegend::MarkerPosition position = XQColorLegend::MARKER_ABOVE;
    // GetCustomMarker() fills the outputs it is given; null is passed for the parts not wanted.
    // The cast cannot overflow, since index is below a count that the legend returned as an int.
    legend->GetCustomMarker(static_cast<int>(index), &position, nullptr, nullptr);
    return position == XQColorLegend::MARKER_BELOW ? BELOW : ABOVE;
}

Color3f ScalarSettings::colorMarkerColor(size_t index) const
{
    ORV_UG_SCALAR_LEGEND(Color3f());
    ZRF_ASSERT_RETURN_VALUE(index < colorMarkerCount(), Color3f());
    XQByteColor color;
    legend->GetCustomMarker(static_cast<int>(index), nullptr, &color, nullptr);
    return Convert::toColor3f(color);
}

Str ScalarSettings::colorMarkerDescription(size_t index) const
{
    ORV_UG_SCALAR_LEGEND(Str());
    ZRF_ASSERT_RETURN_VALUE(index < colorMarkerCount(), Str());
    XQString text;
    legend->GetCustomMarker(static_cast<int>(index), nullptr, nullptr, &text);
    return Convert::toStr(text);
}

float ScalarSettings::colorMarkerBoxHeight() const
{
    ORV_UG_SCALAR_LEGEND(0.0f);
    return legend->GetMarkerBoxHeight();
}

void ScalarSettings::setColorMarkerBoxHeight(float height)
{
    ORV_UG_SCALAR_LEGEND_VOID();
    legend->SetMarkerBoxHeight(height);
}

float ScalarSettings::colorMarkerVerticalMargin() const
{
    ORV_UG_SCALAR_LEGEND(0.0f);
    return legend->GetMarkerVerticalMargin();
}

void ScalarSettings::setColorMarkerVerticalMargin(float margin)
{
    ORV_UG_SCALAR_LEGEND_VOID();
    legend->SetMarkerVerticalMargin(margin);
}

char ScalarSettings::numericFormat() const
{
    ORV_UG_SCALAR_LEGEND('g');
    return legend->GetNumericFormat();
}

// The legend takes format and precision in one call, so the current precision is read and passed
// back. With 'g' and 4 in place, setting 'e' gives 'e' and 4.
void ScalarSettings::setNumericFormat(char format)
{
    ORV_UG_SCALAR_LEGEND_VOID();
    legend->SetNumericFormat(format, legend->GetNumericPrecision());
}

int ScalarSettings::numericPrecision() const
{
    ORV_UG_SCALAR_LEGEND(-1);
    return legend->GetNumericPrecision();
}

// The counterpart of setNumericFormat(): the current format is passed back unchanged.
void ScalarSettings::setNumericPrecision(int precision)
{
    ORV_UG_SCALAR_LEGEND_VOID();
    legend->SetNumericFormat(legend->GetNumericFormat(), precision);
}

// The legend gives the constant and the factor together; the factor is read here only because the
// call returns both. When no legend is bound the fallbacks are 0 here and 1 for the factor.
double ScalarSettings::numericScalingConstant() const
{
    ORV_UG_SCALAR_LEGEND(0.0);
    double constant = 0.0;
    double factor = 1.0;
    legend->GetUserScaling(&constant, &factor);
    return constant;
}

double ScalarSettings::numericScalingFirstDegreeFactor() const
{
    ORV_UG_SCALAR_LEGEND(1.0);
    double constant = 0.0;
    double factor = 1.0;
    legend->GetUserScaling(&constant, &factor);
    return factor;
}

// Replaces both numbers. To change one of them, pass the current reading of the other.
void ScalarSettings::setNumericScaling(double constant, double firstDegreeFactor)
{
    ORV_UG_SCALAR_LEGEND_VOID();
    legend->SetUserScaling(constant, firstDegreeFactor);
}

bool ScalarSettings::forceTickMarkLinesToCoverLegend() const
{
    ORV_UG_SCALAR_LEGEND(false);
    return legend->GetDrawTickMarksInterpolatedLegendOverLegend();
}

void ScalarSettings::setForceTickMarkLinesToCoverLegend(bool force)
{
    ORV_UG_SCALAR_LEGEND_VOID();
    legend->SetDrawTickMarksInterpolatedLegendOverLegend(force);
}

bool ScalarSettings::drawLegendWithMinimumValueOnTop() const
{
    ORV_UG_SCALAR_LEGEND(false);
    return legend->GetDrawLegendWithMinimumValueOnTop();
}

void ScalarSettings::setDrawLegendWithMinimumValueOnTop(bool minimumOnTop)
{
    ORV_UG_SCALAR_LEGEND_VOID();
    legend->SetDrawLegendWithMinimumValueOnTop(minimumOnTop);
}

bool ScalarSettings::skipOverlappingTickMarkLabels() const
{
    ORV_UG_SCALAR_LEGEND(true);
    return legend->GetSkipOverlappingTickMarkLabels();
}

void ScalarSettings::setSkipOverlappingTickMarkLabels(bool skip)
{
    ORV_UG_SCALAR_LEGEND_VOID();
    legend->SetSkipOverlappingTickMarkLabels(skip);
}

// The library's off, on and automatic states map to NEVER, ALWAYS and AUTO. The fallback without a
// legend is NEVER, unlike the AUTO of legendVisibilityMode().
ScalarSettings::LegendVisibilityMode ScalarSettings::aboveBelowRangeColorMarkerVisibilityMode() const
{
    ORV_UG_SCALAR_LEGEND(NEVER);
    switch (legend->GetDrawAboveBelowColors())
    {
    case XQ_OFF: return NEVER;
    case XQ_ON: return ALWAYS;
    default: return AUTO;
    }
}

void ScalarSettings::setAboveBelowRangeColorMarkerVisibilityMode(LegendVisibilityMode mode)
{
    ORV_UG_SCALAR_LEGEND_VOID();
    switch (mode)
    {
    case NEVER: legend->SetDrawAboveBelowColors(XQ_OFF); break;
    case AUTO: legend->SetDrawAboveBelowColors(XQ_AUTO); break;
    case ALWAYS: legend->SetDrawAboveBelowColors(XQ_ON); break;
    default: break;
    }
}

// A position other than left and right reads as FOLLOW_LAYOUT, which is also the fallback when no
// legend is bound.
ScalarSettings::TickMarksPosition ScalarSettings::tickMarksPosition() const
{
    ORV_UG_SCALAR_LEGEND(FOLLOW_LAYOUT);
    switch (legend->GetTickMarksPosition())
    {
    case XQColorLegend::TICKMARKS_LEFT: return LEFT;
    case XQColorLegend::TICKMARKS_RIGHT: return RIGHT;
    default: return FOLLOW_LAYOUT;
    }
}

void ScalarSettings::setTickMarksPosition(TickMarksPosition position)
{
    ORV_UG_SCALAR_LEGEND_VOID();
    switch (position)
    {
    case LEFT: legend->SetTickMarksPosition(XQColorLegend::TICKMARKS_LEFT); break;
    case RIGHT: legend->SetTickMarksPosition(XQColorLegend::TICKMARKS_RIGHT); break;
    case FOLLOW_LAYOUT: legend->SetTickMarksPosition(XQColorLegend::TICKMARKS_FOLLOW_LAYOUT); break;
    default: break;
    }
}

// The argument color may be null when only the state is of interest. It is written only when the
// mode is on; otherwise the caller's value stays untouched.
bool ScalarSettings::isSingleColorZeroRangeModeEnabled(Color3f* color) const
{
    ORV_UG_SCALAR_LEGEND(false);
    XQByteColor xqColor;
    if (!legend->IsSingleColorZeroRangeModeEnabled(&xqColor)) return false;
    if (color) *color = Convert::toColor3f(xqColor);
    return true;
}

void ScalarSettings::setSingleColorZeroRangeMode(const Color3f& color)
{
    ORV_UG_SCALAR_LEGEND_VOID();
    legend->SetSingleColorZeroRangeMode(Convert::toXQByteColor(color));
}

void ScalarSettings::disableSingleColorZeroRangeMode()
{
    ORV_UG_SCALAR_LEGEND_VOID();
    legend->DisableSingleColorZeroRangeMode();
}

// The fallback without a legend is true here, but false for forceUniformTextureLevels(), so an
// unbound object does not read as false throughout.
bool ScalarSettings::forceUniformTickMarkSpacing() const
{
    ORV_UG_SCALAR_LEGEND(true);
    return legend->GetForceUniformTickMarkSpacing();
}

void ScalarSettings::setForceUniformTickMarkSpacing(bool force)
{
    ORV_UG_SCALAR_LEGEND_VOID();
    legend->SetForceUniformTickMarkSpacing(force);
}

bool ScalarSettings::forceUniformTextureLevels() const
{
    ORV_UG_SCALAR_LEGEND(false);
    return legend->GetForceUniformTextureLevels();
}

void ScalarSettings::setForceUniformTextureLevels(bool force)
{
    ORV_UG_SCALAR_LEGEND_VOID();
    legend->SetForceUniformTextureLevels(force);
}

// Needs no binding to return the mapper, which exists since construction. The caller gets the
// object itself and not a copy, so changes made through it act on these settings.
ColorMapper* ScalarSettings::colorMapper()
{
    ZRF_ASSERT(m_pimpl->m_colorMapper.notNull());
    return m_pimpl->m_colorMapper.get();
}

const ColorMapper* ScalarSettings::colorMapper() const
{
    ZRF_ASSERT(m_pimpl->m_colorMapper.notNull());
    return m_pimpl->m_colorMapper.get();
}

// As with colorMapper(), this is the owned object itself, available before binding.
ContourLines* ScalarSettings::contourLines()
{
    ZRF_ASSERT(m_pimpl->m_contourLines.notNull());
    return m_pimpl->m_contourLines.get();
}

const ContourLines* ScalarSettings::contourLines() const
{
    ZRF_ASSERT(m_pimpl->m_contourLines.notNull());
    return m_pimpl->m_contourLines.get();
}

// Gives internal code access to the private part, where the bind methods and the marker account
// are.
ScalarSettingsPrivate* ScalarSettings::internal_private()
{
    return m_pimpl.get();
}

const ScalarSettingsPrivate* ScalarSettings::internal_private() const
{
    return m_pimpl.get();
}

#undef ORV_UG_SCALAR_SETTINGS
#undef ORV_UG_SCALAR_SETTINGS_VOID
#undef ORV_UG_SCALAR_LEGEND
#undef ORV_UG_SCALAR_LEGEND_VOID

} // namespace ug
} // namespace orv
