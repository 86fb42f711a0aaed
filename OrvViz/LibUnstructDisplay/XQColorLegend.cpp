// XQColorLegend: construction, levels, ranges and the value mapping of the scalar-mapper interface.
// Colours are in XQColorLegendColors.cpp, the colour table and texture in XQColorLegendTexture.cpp, tick
// marks and the overlay bar in XQColorLegendTickMarks.cpp.

#include "LibUnstructDisplay/XQColorLegend.h"

#include "LibCore/zrfShownText.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQRealArray.h"

#include <cmath>
#include <limits>

namespace {

// Relative tolerance for XQFeq, used to compare level widths with each other and split positions
// with the range ends, both of which carry rounding from repeated additions.
const double LEGEND_LEVEL_TOLERANCE = 1e-12;

} // namespace

// Reset() runs at the end and assigns many of these members again, so a default that appears in
// both places has to be changed in both. Others, such as the user scaling, the marker box sizes
// and the drawing position, are not assigned by Reset() itself. The texture image has to exist
// before Reset(), which generates the legend.
XQColorLegend::XQColorLegend()
    : m_mode(XQ_LEGEND_INTERPOLATED),
      m_range(0.0, 1.0),
      m_logarithmic(false),
      m_logRangeSize(0.0),
      m_logMin(0.0),
      m_type(XQ_LEGEND_TYPE_RESULT),
      m_autoDescription(true),
      m_numInterpolationContourLevels(24),
      m_index(-1),
      m_freeIfUnreferenced(true),
      m_display(XQ_LEGEND_DISPLAY_WITH_RESULT),
      m_maxNumLevelsToDraw(25),
      m_userScalingFactor(1.0),
      m_userScalingConstant(0.0),
      m_dirty(false),
      m_newMappingNeeded(true),
      m_coloring(XQ_LEGEND_COLORING_NORMAL),
      m_undefinedColor(150, 150, 150),
      m_undefinedAlpha(255),
      m_belowColor(XQByteColor::BLUE),
      m_belowAlpha(255),
      m_aboveColor(XQByteColor::RED),
      m_aboveAlpha(255),
      m_texturedFringes(true),
      m_fineTableSize(20000),
      m_maxTextureSize(1024),
      m_numGeneratedTextureLevels(0),
      m_numLevelColors(0),
      m_textureImage(new XQRGBImage),
      m_evenSpacing(true),
      m_forceUniformTextureLevels(false),
      m_singleColorZeroRange(false),
      m_singleColor(XQByteColor::BLUE),
      m_sortedLevelCount(-1),
      m_textColor(XQByteColor::WHITE),
      m_linesColor(XQByteColor::WHITE),
      m_lineWidth(1),
      m_legendBarWidth(25),
      m_numericFormat('g'),
      m_numericPrecision(-1),
      m_maxNumTickMarks(10),
      m_minTickMarkTextDistance(15.0f),
      m_tickMarksPosition(TICKMARKS_FOLLOW_LAYOUT),
      m_drawTickMarks(true),
      m_drawTopAndBottomTickMarks(true),
      m_drawTickMarksOverLegend(false),
      m_minimumOnTop(false),
      m_skipOverlappingLabels(true),
      m_forceUniformTickMarkSpacing(true),
      m_drawAboveBelowColors(XQ_AUTO),
      m_drawUndefinedColor(false),
      m_contrastingText(false),
      m_prefixSeparatorLineText(false),
      m_markerBoxHeight(25.0f),
      m_markerVerticalMargin(8.0f),
      m_drawPosition{100.0f, 100.0f},
      m_drawSize{100.0f, 300.0f},
      m_labelsRightSide(true),
      m_autoPlacement(true)
{
    Reset();
}

// Defined here because the header only forward-declares the image and render state classes held by
// zrf::ref, and releasing them needs the complete types.
XQColorLegend::~XQColorLegend() = default;

void XQColorLegend::Reset()
{
    m_undefinedColor = XQByteColor(150, 150, 150);
    m_undefinedAlpha = 255;
    m_belowColor = XQByteColor::BLUE;
    m_belowAlpha = 255;
    m_aboveColor = XQByteColor::RED;
    m_aboveAlpha = 255;
    m_textColor = XQByteColor::WHITE;
    m_linesColor = XQByteColor::WHITE;
    m_lineWidth = 1;
    m_legendBarWidth = 25;
    m_drawAboveBelowColors = XQ_AUTO;
    m_drawUndefinedColor = false;
    m_contrastingText = false;
    m_mode = XQ_LEGEND_INTERPOLATED;
    m_range.Set(0.0, 1.0);
    m_logarithmic = false;
    m_logMin = 0.0;
    m_logRangeSize = 0.0;
    m_evenSpacing = true;
    m_coloring = XQ_LEGEND_COLORING_NORMAL;
    // Range, scaling and scheme are set before this call because the control points are placed
    // from them. Generate() comes last, when the table and texture sizes are also in place.
    SetupInterpolatedLegend();
    m_fineTableSize = 20000;
    m_maxTextureSize = 1024;
    m_numInterpolationContourLevels = 24;
    m_type = XQ_LEGEND_TYPE_RESULT;
    m_typeID.Reset();
    m_categoryLevels = false;
    m_prefixSeparatorLineText = false;
    SetCustomInterpolatedTickMarks(std::vector<double>());
    Generate();
}

// The two flags are separate: the first asks for a new Generate(), the second says that values
// mapped earlier need mapping again. Each has its own setter, so a user can clear one without the
// other.
void XQColorLegend::MarkDirty()
{
    m_dirty = true;
    m_newMappingNeeded = true;
}

// ---- Scalar mapper interface ----

double XQColorLegend::normalizedValue(double value) const
{
    double t = 0.0;
    if (m_logarithmic) {
        // Zero and negative values have no logarithm, so -307 stands in for it. With the range 1
        // to 1000 (m_logMin 0, size 3) the value 10 gives 1/3, while 0 gives about -102 and is
        // clamped to 0 below.
        const double logValue = value <= 0.0 ? -307.0 : std::log10(value);
        if (m_logRangeSize != 0.0) {
            t = (logValue - m_logMin) / m_logRangeSize;
        }
    } else {
        const double width = m_range.GetMax() - m_range.GetMin();
        // A range without width would divide by zero; t then stays 0 for every value.
        if (width != 0.0) {
            t = (value - m_range.GetMin()) / width;
        }
    }
    if (t >= 0.0 && t <= 1.0) {
        return t;
    }
    // NaN fails both comparisons and so ends up as 0.
    return t > 1.0 ? 1.0 : 0.0;
}

double XQColorLegend::domainValue(double normalizedValue) const
{
    // Reverses normalizedValue() inside the range: for 1 to 1000, 1/3 becomes 10 to the power 1,
    // which is 10. Nothing is clamped here, so an argument outside [0, 1] gives a value outside
    // the range.
    if (m_logarithmic) {
        return std::pow(10.0, m_logRangeSize * normalizedValue + m_logMin);
    }
    return (m_range.GetMax() - m_range.GetMin()) * normalizedValue + m_range.GetMin();
}

unsigned int XQColorLegend::version() const
{
    return 0;
}

// ---- Mode and levels ----

void XQColorLegend::SetMode(XQLegendMode mode)
{
    if (mode == m_mode) {
        return;
    }
    m_mode = mode;
    if (mode != XQ_LEGEND_LEVELS) {
        SetupInterpolatedLegend();
        return;
    }
    // Emptying the array first makes the ten levels below new default ones, with nothing left over
    // from the control points of the interpolated mode.
    ClearLevelsForLevelsMode();
    // Only the other legend types size their table and texture by the level count; the table of a
    // result legend has a fixed size.
    if (m_type != XQ_LEGEND_TYPE_RESULT) {
        SetNumGeneratedTextureLevels(10);
        SetNumLevelColors(10);
    }
    MarkDirty();
    m_levels.SetSize(10);
    SetEvenSpacedRanges();
    UpdateLevelColors(false);
}

// Leaves no levels at all, which is the state SplitLevelAt() turns into two levels spanning the
// range. The datum methods rely on this to start afresh. A result legend keeps its table and
// texels until they are generated again.
void XQColorLegend::ClearLevelsForLevelsMode()
{
    m_levels.RemoveAll();
    if (m_type != XQ_LEGEND_TYPE_RESULT) {
        m_textureImage->Delete();
        m_numGeneratedTextureLevels = 0;
        SetNumLevelColors(0);
    }
    SetEvenSpacedRanges();
    UpdateLevelColors(false);
}

bool XQColorLegend::SetNumLevels(int n, bool evenSpacing)
{
    if (n < 0) {
        return false;
    }
    // Nothing is marked or recoloured on this path, so level colours set by hand survive a call
    // with the current count.
    if (n == m_levels.GetSize() && !evenSpacing) {
        return true;
    }
    if (m_type != XQ_LEGEND_TYPE_RESULT) {
        SetNumGeneratedTextureLevels(n);
        SetNumLevelColors(n);
    }
    MarkDirty();
    if (!m_levels.SetSize(n)) {
        return false;
    }
    // Without even spacing, added levels keep their default range and the caller has to set it.
    if (evenSpacing) {
        SetEvenSpacedRanges();
    }
    UpdateLevelColors(false);
    return true;
}

void XQColorLegend::SetLevel(int index, const XQLegendLevel& level)
{
    m_levels[index] = level;
    MarkDirty();
}

namespace {

// Every such level has the range [0, 1], so FindLevel() cannot tell them apart and they are looked
// up by ID. With the relative size -1, GetLevelSize() falls back to the range width, 1, which
// makes them equally tall.
XQLegendLevel MakeItemLegendLevel(int id, const XQString& text, const XQByteColor& color)
{
    XQLegendLevel level;
    level.SetRange(XQRealRange(0.0, 1.0), false);
    level.SetColor(color, 255);
    level.SetRelativeSize(-1.0f);
    level.SetLevelID(id);
    level.SetText(text);
    level.SetLogFields(0.0, 0.0);
    return level;
}

} // namespace

void XQColorLegend::SetLevel(int index, int id, const XQString& text, const XQByteColor& color)
{
    m_levels[index] = MakeItemLegendLevel(id, text, color);
    // Sets the dirty flag alone, unlike the overload above, so the new-mapping flag keeps its
    // value.
    m_dirty = true;
}

bool XQColorLegend::AddLevel(const XQLegendLevel& level)
{
    // Add() gives a negative index when the array cannot grow; the flags are then left as they
    // were.
    if (m_levels.Add(level) < 0) {
        return false;
    }
    MarkDirty();
    return true;
}

bool XQColorLegend::AddLevel(int id, const XQString& text, const XQByteColor& color)
{
    return AddLevel(MakeItemLegendLevel(id, text, color));
}

bool XQColorLegend::AddLevel(const XQByteColor& topColor, double max, const XQByteColor& bottomColor, double min)
{
    XQLegendLevel level;
    level.SetRange(min, max, m_logarithmic);
    level.SetTopColor(topColor, 255);
    level.SetBottomColor(bottomColor, 255);
    return AddLevel(level);
}

bool XQColorLegend::InsertLevel(int index, int id, const XQString& text, const XQByteColor& color)
{
    if (index < 0) {
        index = 0;
    }
    if (index >= m_levels.GetSize()) {
        return AddLevel(id, text, color);
    }
    if (!m_levels.InsertAt(index, MakeItemLegendLevel(id, text, color))) {
        return false;
    }
    MarkDirty();
    return true;
}

void XQColorLegend::DeleteLevel(int index)
{
    m_levels.RemoveAt(index);
    MarkDirty();
}

void XQColorLegend::RemoveAllLevels()
{
    m_levels.RemoveAll();
}

void XQColorLegend::SetAllLevelsEqualSize()
{
    for (int i = 0; i < m_levels.GetSize(); ++i) {
        m_levels[i].SetRelativeSize(1.0f);
    }
}

void XQColorLegend::SetEvenSpacedRanges()
{
    const int count = m_levels.GetSize();
    if (count == 0) {
        return;
    }
    if (m_logarithmic) {
        // The range minimum has to be above 0 here, which SetRange() ensures by clamping while the
        // legend is logarithmic. Three levels over 1 to 1000 become 1 to 10, 10 to 100 and 100 to
        // 1000.
        const double logMin = std::log10(m_range.GetMin());
        const double logStep = (std::log10(m_range.GetMax()) - logMin) / count;
        for (int i = 0; i < count; ++i) {
            const double lo = i * logStep + logMin;
            const double hi = (i + 1) * logStep + logMin;
            XQLegendLevel& level = m_levels[i];
            level.SetRange(XQRealRange(std::pow(10.0, lo), std::pow(10.0, hi)), false);
            // The exponents are stored directly, because the range above was set as a linear one
            // and taking the logarithm of the rounded powers would lose digits.
            level.SetLogFields(lo, hi - lo);
        }
        return;
    }
    const double step = (m_range.GetMax() - m_range.GetMin()) / count;
    double lo = m_range.GetMin();
    for (int i = 0; i < count; ++i) {
        const double hi = lo + step;
        m_levels[i].SetRange(XQRealRange(lo, hi), false);
        // Each level starts at exactly the number where the one before it ends, so no gap can open
        // between neighbours. The sum may miss the range maximum slightly: ten steps of 0.1 from 0
        // give 0.9999999999999999.
        lo = hi;
    }
}

// ---- Range and logarithmic scaling ----

bool XQColorLegend::SetRange(const XQRealRange& range, bool rescaleLevels)
{
    // Works on copies, because SetLogarithmic() passes m_range itself and the old range is still
    // needed for rescaling.
    double newMin = range.GetMin();
    double newMax = range.GetMax();
    if (m_logarithmic) {
        XQLegendLevel::ClampLogarithmicRange(&newMin, &newMax);
        // The logarithmic fields are set before the test for an unchanged range. When scaling is
        // switched on for a range that needs no clamping, this method returns false, yet
        // normalizedValue() already finds the right fields.
        m_logMin = std::log10(newMin);
        m_logRangeSize = std::log10(newMax) - m_logMin;
    }
    if (newMin == m_range.GetMin() && newMax == m_range.GetMax()) {
        return false;
    }
    if (rescaleLevels) {
        const int count = m_levels.GetSize();
        const double oldMin = m_range.GetMin();
        const double oldSize = m_range.GetMax() - oldMin;
        const double newSize = newMax - newMin;
        for (int i = 0; i < count; ++i) {
            XQLegendLevel& level = m_levels[i];
            double lo;
            double hi;
            // Levels of a range without width have no relative position to keep, so they are
            // spread evenly. Otherwise each end keeps its fraction: a level 2 to 4 in 0 to 10
            // becomes 4 to 8 in 0 to 20.
            if (oldSize == 0.0) {
                lo = newMin + i * newSize / count;
                hi = newMin + (i + 1) * newSize / count;
            } else {
                lo = newMin + ((level.GetRange().GetMin() - oldMin) / oldSize) * newSize;
                hi = newMin + ((level.GetRange().GetMax() - oldMin) / oldSize) * newSize;
            }
            level.SetRange(lo, hi, m_logarithmic);
        }
    }
    m_range.Set(newMin, newMax);
    // The rescaling above is linear, so a logarithmic legend is spaced anew by exponent.
    // Boundaries placed by hand are lost here, even when rescaleLevels is false.
    if (m_logarithmic) {
        SetEvenSpacedRanges();
    }
    MarkDirty();
    return true;
}

bool XQColorLegend::SetLogarithmic(bool on, bool apply)
{
    if (on == m_logarithmic) {
        return false;
    }
    m_logarithmic = on;
    // Without apply, m_logMin and m_logRangeSize keep their old values until the next SetRange(),
    // although normalizedValue() already uses them.
    if (apply) {
        SetRange(m_range, true);
        // Needed besides SetRange(), which returns before touching the levels when clamping does
        // not alter the range, as when scaling is switched off.
        SetEvenSpacedRanges();
    }
    MarkDirty();
    return true;
}

// ---- Level queries ----

bool XQColorLegend::FindLevel(double value, XQLegendLevel* level, int* index) const
{
    // A value on a shared boundary goes to the lower level, because the first match wins: with
    // levels 0 to 1 and 1 to 2, the value 1 gives index 0.
    for (int i = 0; i < m_levels.GetSize(); ++i) {
        if (m_levels[i].GetRange().ValueInRange(value)) {
            if (level) {
                *level = m_levels[i];
            }
            if (index) {
                *index = i;
            }
            return true;
        }
    }
    return false;
}

double XQColorLegend::GetLevelSize(int index) const
{
    const XQLegendLevel& level = m_levels[index];
    if (level.GetRelativeSize() > 0.0f) {
        return level.GetRelativeSize();
    }
    const double width = level.GetRange().GetRange();
    return width > 0.0 ? width : 1.0;
}

double XQColorLegend::GetStepSize() const
{
    const int count = m_levels.GetSize();
    if (count < 2) {
        return m_range.GetRange();
    }
    if (count == 2) {
        return GetLevelSize(0);
    }
    const double size = GetLevelSize(1);
    // The first and last level are left out because splitting by steps can leave them narrower.
    // The range 0 to 10 in steps of 4 gives 0 to 4, 4 to 8 and 8 to 10, and the step size is still
    // 4.
    for (int i = 2; i <= count - 2; ++i) {
        if (!XQFeq(GetLevelSize(i), size, LEGEND_LEVEL_TOLERANCE)) {
            return std::numeric_limits<double>::max();
        }
    }
    return size;
}

double XQColorLegend::GetTotalSize(bool limitToDrawn) const
{
    int count = m_levels.GetSize();
    if (limitToDrawn && m_maxNumLevelsToDraw < count) {
        count = m_maxNumLevelsToDraw;
    }
    double total = 0.0;
    for (int i = 0; i < count; ++i) {
        total += GetLevelSize(i);
    }
    return total;
}

bool XQColorLegend::HasEvenSpacedLevels() const
{
    const int count = m_levels.GetSize();
    if (count == 0) {
        return false;
    }
    // Compares widths in value, not relative sizes or exponents. A logarithmic legend with levels
    // 1 to 10 and 10 to 100 therefore has widths 9 and 90 and does not count as even.
    const double width = m_levels[0].GetRange().GetRange();
    for (int i = 1; i < count; ++i) {
        if (!XQFeq(m_levels[i].GetRange().GetRange(), width, LEGEND_LEVEL_TOLERANCE)) {
            return false;
        }
    }
    return true;
}

// ---- Level generation ----

// Splits at x without recolouring; the caller recolours. False when nothing was split.
bool XQColorLegend::SplitLevelAt(double x)
{
    const int count = m_levels.GetSize();
    if (count == 0) {
        XQLegendLevel lower;
        XQLegendLevel upper;
        lower.SetRange(XQRealRange(m_range.GetMin(), x), m_logarithmic);
        upper.SetRange(XQRealRange(x, m_range.GetMax()), m_logarithmic);
        m_levels.Add(lower);
        m_levels.Add(upper);
        return true;
    }
    for (int i = 0; i < count; ++i) {
        if (!m_levels[i].GetRange().ValueInRange(x)) {
            continue;
        }
        // Both ends are copied before the insertion, which may move the levels in memory. The
        // lower part is shortened only after the upper one is in, so a failed insertion leaves the
        // level whole.
        const double oldMin = m_levels[i].GetRange().GetMin();
        const double oldMax = m_levels[i].GetRange().GetMax();
        XQLegendLevel upper;
        upper.SetRange(x, oldMax, m_logarithmic);
        if (!m_levels.InsertAt(i + 1, upper)) {
            return false;
        }
        m_levels[i].SetRange(oldMin, x, m_logarithmic);
        return true;
    }
    return false;
}

bool XQColorLegend::SetContourLevel(double x)
{
    const bool inRange = m_range.ValueInRange(x);
    if (!inRange || XQFeq(x, m_range.GetMin(), LEGEND_LEVEL_TOLERANCE) ||
        XQFeq(x, m_range.GetMax(), LEGEND_LEVEL_TOLERANCE)) {
        // A split at a range end would create a level without width, so none is made. The result
        // only tells whether x lies in the range, not whether a level was split.
        return inRange;
    }
    SplitLevelAt(x);
    UpdateLevelColors(false);
    MarkDirty();
    return true;
}

bool XQColorLegend::SetContourLevels(const XQRealArray& values)
{
    for (int i = 0; i < values.GetNumItems(); ++i) {
        // Splits made for earlier values remain when a later one is outside the range.
        if (!SetContourLevel(values[i])) {
            return false;
        }
    }
    MarkDirty();
    return true;
}

// The splits of SetStepSize(); true when the levels changed. Recolouring once at the end gives the colours
// that recolouring after every split would give (they depend only on the final level count), without the
// quadratic cost.
bool XQColorLegend::StepSplits(double step)
{
    const double rangeMin = m_range.GetMin();
    const double rangeMax = m_range.GetMax();
    bool changed = false;
    const auto split = [this, rangeMin, rangeMax, &changed](double x) {
        if (m_range.ValueInRange(x) && !XQFeq(x, rangeMin, LEGEND_LEVEL_TOLERANCE) &&
            !XQFeq(x, rangeMax, LEGEND_LEVEL_TOLERANCE)) {
            // SplitLevelAt() stands first in the condition, as the short circuit would otherwise
            // skip all splits after the first successful one.
            changed = SplitLevelAt(x) || changed;
        }
    };
    if (m_levels.GetSize() < 2) {
        // Stops a hundredth of a step before the maximum, so that rounding adds no sliver at the
        // top. For 0 to 1 in steps of 0.1 the tenth sum is 0.9999999999999999, beyond the end of
        // 0.999, and ten levels result.
        const double end = rangeMax - static_cast<double>(0.01f) * step;
        for (double v = rangeMin + step; v < end; v += step) {
            split(v);
            if (v + step == v) {
                break; // the step no longer advances at this magnitude
            }
        }
        return changed;
    }
    if (m_levels.GetSize() != 2) {
        SetNumLevels(2, false);
        changed = true;
    }
    const double boundary = m_levels[1].GetRange().GetMin();
    // Each position is computed from the boundary by multiplication, so rounding does not build
    // up. With the range 0 to 10, the boundary 5 and the step 2, the splits fall at 7 and 9, then
    // at 3 and 1, giving six levels.
    for (int k = 1; boundary + k * step < rangeMax; ++k) {
        split(boundary + k * step);
    }
    for (int k = 1; boundary - k * step > rangeMin; ++k) {
        split(boundary - k * step);
    }
    return changed;
}

bool XQColorLegend::SetStepSize(double step)
{
    // Written as a negation so that NaN is refused as well.
    if (!(step > 0.0)) {
        return false;
    }
    if ((m_range.GetMax() - m_range.GetMin()) / step >= std::numeric_limits<int>::max()) {
        return false; // more levels than the level array can count
    }
    if (StepSplits(step)) {
        UpdateLevelColors(false);
        MarkDirty();
    }
    return true;
}

bool XQColorLegend::SetDatumAndStepSize(double datum, double step)
{
    if (!(step > 0.0)) {
        return false;
    }
    ClearLevelsForLevelsMode();
    const double min = m_range.GetMin();
    const double max = m_range.GetMax();
    if (datum > max) {
        // Moves the datum by whole steps to just inside the range: for 0 to 10 and step 5, a datum
        // of 23 goes down by 3 steps to 8, and -7 goes up by 2 steps to 3. A step wider than the
        // range can carry it out at the other end, and the check below then returns false with the
        // levels already cleared.
        datum -= (std::trunc((datum - max) / step) + 1.0) * step;
    } else if (datum < min) {
        datum += (std::trunc((min - datum) / step) + 1.0) * step;
    }
    if (!m_range.ValueInRange(datum) || !SetContourLevel(datum)) {
        return false;
    }
    if (!SetStepSize(step)) {
        return false;
    }
    MarkDirty();
    return true;
}

bool XQColorLegend::SetDatumAndNumLevels(double datum, int n)
{
    if (n < 2) {
        return false;
    }
    m_range.ClampValue(&datum);
    ClearLevelsForLevelsMode();
    if (!SetContourLevel(datum)) {
        return false;
    }
    const double width = m_range.GetMax() - m_range.GetMin();
    // A datum inside the range usually leaves partial levels at both ends, hence n - 1 whole
    // steps. For 0 to 10, n = 5 and datum 4 the step 2.5 gives boundaries at 1.5, 4, 6.5 and 9,
    // which makes five levels.
    const bool result = SetStepSize(width / (n - 1));
    if (m_levels.GetSize() != n) {
        ClearLevelsForLevelsMode();
        // Second try with the narrower step, whose count is not checked again. With datum 5 in the
        // same example the first try gives four levels, and the step 2 then gives six.
        if (!SetContourLevel(datum) || !SetStepSize(width / n)) {
            return false;
        }
    }
    MarkDirty();
    return result;
}

void XQColorLegend::SetNumInterpolationContourLevels(int n)
{
    m_numInterpolationContourLevels = n;
    MarkDirty();
}

void XQColorLegend::SetType(XQLegendType type)
{
    // The type decides how the colour table is sized, so a change calls for a new generation and
    // mapping.
    if (type != m_type) {
        m_type = type;
        MarkDirty();
    }
}

// Marks nothing dirty, because the scaling changes the numbers shown and not which colour a value
// gets.
void XQColorLegend::SetUserScaling(double constant, double factor)
{
    m_userScalingConstant = constant;
    m_userScalingFactor = factor;
}

void XQColorLegend::GetUserScaling(double* constant, double* factor) const
{
    if (constant) {
        *constant = m_userScalingConstant;
    }
    if (factor) {
        *factor = m_userScalingFactor;
    }
}

XQString XQLegendShownName(const XQString& name)
{
    // A name whose length is not known yet would be measured to its end: the first line and whether more follows
    // are decided within two characters past the longest line kept, so the text is read no further than that.
    const wchar_t* text = ~name;
    size_t size = 0;
    // The bound is tested before the character is read, so the scan ends there even when the
    // terminator lies further on.
    while (size < zrf::ShownText::MAX_LINE_LENGTH + 2 && text[size] != 0) {
        ++size;
    }
    const std::wstring shown = zrf::ShownText::firstLine(text, size);
    return XQString(shown.c_str());
}
