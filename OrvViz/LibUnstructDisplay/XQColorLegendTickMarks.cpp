// XQColorLegend: tick values, number text, custom and above/below markers, colour-bar settings.

#include "LibUnstructDisplay/XQColorLegend.h"

#include "LibCore/zrfString.h"
#include "LibRender/zrfOverlayColorLegendContinuousDomain.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQUtils.h"

#include <algorithm>
#include <cmath>

zrf::Array<double> XQColorLegend::tickValuesHint() const
{
    // Gives the level boundaries: the first minimum, then the maximum of each level, so levels 0
    // to 10 and 10 to 20 give 0, 10 and 20. Gaps between levels would not show, as later minima
    // are not read. The array is empty when the legend is not in levels mode.
    const int count = m_levels.GetSize();
    if (m_mode != XQ_LEGEND_LEVELS || count == 0) {
        return zrf::Array<double>();
    }
    std::vector<double> values;
    values.reserve(static_cast<size_t>(count) + 1);
    values.push_back(m_levels[0].GetRange().GetMin());
    for (int i = 0; i < count; ++i) {
        values.push_back(m_levels[i].GetRange().GetMax());
    }
    return zrf::Array<double>(values);
}

XQString XQColorLegend::FormatNumber(double value, const XQString& unit) const
{
    // User scaling is applied to the text only: factor 0.001 and constant 5 turn 2000 into 7.
    double scaled = value * m_userScalingFactor + m_userScalingConstant;
    // Remainders this small come from rounding and would otherwise print as tiny exponents or as a
    // negative zero.
    if (std::fabs(scaled) < 1e-60) {
        scaled = 0.0;
    }
    // The stored precision is kept as it was set; the text shows no more digits than a double holds.
    const int precision = std::min(m_numericPrecision, zrf::OverlayColorLegendContinuousDomain::MAX_NUMERIC_PRECISION);
    const zrf::String text =
        zrf::String("%1 %2").arg(scaled, 0, m_numericFormat, precision, L' ').arg(zrf::String(unit), 0, L' ');
    return XQString(text);
}

void XQColorLegend::configureOverlayColorLegend(zrf::OverlayColorLegendContinuousDomain* item)
{
    using Overlay = zrf::OverlayColorLegendContinuousDomain;
    // Levels and colours must be up to date before the item is set up from this legend.
    if (m_dirty) {
        Generate();
    }
    item->setupFromScalarMapper(this);
    item->setResultId(m_typeID.GetResultID());
    // The legend reads what it keeps of the description in place: a result name or title may be long.
    item->setTitle(~m_description, static_cast<size_t>(std::max(0, m_description.Length())));

    item->setTextColor(XQZrfConvertApi::toColor3f(m_textColor));
    item->setLineColor(XQZrfConvertApi::toColor3f(m_linesColor));
    item->setLineWidth(m_lineWidth);
    item->setLegendBarWidth(static_cast<unsigned int>(m_legendBarWidth));
    item->setNumericFormat(m_numericFormat);
    item->setNumericPrecision(m_numericPrecision);
    item->setOverrideTickMarksText(zrf::String(m_allTickMarksOverrideText));
    item->setUseTextColorBasedOnBackgroundBrightness(m_contrastingText);
    item->setDrawLegendWithMinimumValueOnTop(m_minimumOnTop);
    item->setSkipOverlappingTickMarkLabels(m_skipOverlappingLabels);
    item->setMarkerBoxHeight(m_markerBoxHeight);
    item->setMarkerVerticalMargin(m_markerVerticalMargin);
    // A position outside the known values leaves the item's own setting in place.
    if (m_tickMarksPosition >= TICKMARKS_LEFT && m_tickMarksPosition <= TICKMARKS_FOLLOW_LAYOUT) {
        item->setTickMarksPosition(static_cast<Overlay::TickMarksPosition>(m_tickMarksPosition));
    }
    if (m_singleColorZeroRange) {
        item->setSingleColorZeroRangeMode(XQZrfConvertApi::toColor3f(m_singleColor));
    } else {
        item->disableSingleColorZeroRangeMode();
    }

    // The same item may be configured repeatedly; without clearing, its markers would pile up.
    item->clearCustomMarkers();
    for (size_t i = 0; i < m_markerPositions.size(); ++i) {
        item->addCustomMarker(m_markerPositions[i] != MARKER_ABOVE ? Overlay::MARKER_BELOW : Overlay::MARKER_ABOVE,
                              XQZrfConvertApi::toColor3ub(m_markerColors[i]), m_markerShownTexts[i]);
    }
    item->setWidthToFitText();
    item->setNumericScaling(m_userScalingConstant, m_userScalingFactor);

    // Fewer than two levels offer no useful boundaries, so ticks come from the custom list or from
    // round numbers. From two levels on, tick placement is left to what the setup from this legend
    // provided.
    if (m_mode != XQ_LEGEND_LEVELS || m_levels.GetSize() < 2) {
        item->setForceUniformTickMarkSpacing(false);
        item->setTickMarksThroughLegendBar(m_drawTickMarksOverLegend);
        if (!m_customTickMarks.empty()) {
            // Custom ticks outside the range have no place on the bar and are left out.
            std::vector<double> inside;
            for (double value : m_customTickMarks) {
                if (m_range.ValueInRange(value)) {
                    inside.push_back(value);
                }
            }
            item->setTickValues(zrf::Array<double>(inside), this);
            item->setForceUniformTickMarkSpacing(m_forceUniformTickMarkSpacing);
        } else if (m_logarithmic) {
            item->setupNiceNumbersTickmarksLogarithmic(static_cast<unsigned int>(m_maxNumTickMarks), this);
        } else {
            item->setupNiceNumbersTickmarks(static_cast<unsigned int>(m_maxNumTickMarks), this);
        }
    } else {
        item->setForceUniformTickMarkSpacing(m_forceUniformTickMarkSpacing);
        item->setTickMarksThroughLegendBar(true);
    }

    // Has to follow clearCustomMarkers, which would remove these two again.
    if (NeedToDrawLegendAboveAndBelow()) {
        item->addCustomMarker(Overlay::MARKER_ABOVE, XQZrfConvertApi::toColor3ub(m_aboveColor), zrf::String("Above"));
        item->addCustomMarker(Overlay::MARKER_BELOW, XQZrfConvertApi::toColor3ub(m_belowColor), zrf::String("Below"));
    }
}

void XQColorLegend::GetCurrentInterpolatedTickMarks(std::vector<double>* values, std::vector<double>* positions) const
{
    // Both vectors are cleared first, so an early return leaves them empty and of equal length.
    values->clear();
    positions->clear();
    const double factor = m_userScalingFactor;
    const double constant = m_userScalingConstant;
    if (!m_customTickMarks.empty()) {
        *values = m_customTickMarks;
    } else {
        // The range ends are converted to user units first, so that the steps are round in the
        // numbers the user reads.
        const double a = m_range.GetMin() * factor + constant;
        const double b = m_range.GetMax() * factor + constant;
        // Also stops for a NaN range and for one that a negative factor has turned round.
        if (!(b - a > 0.0)) {
            return;
        }
        if (!m_logarithmic) {
            const double step = XQNiceNumber(static_cast<float>((b - a) / m_maxNumTickMarks));
            if (XQFeqZero(step)) {
                return;
            }
            const int n = XQFloatDIV(static_cast<float>(b - a), static_cast<float>(step));
            // When the range lies wholly on one side of zero, ticks start at a multiple of the
            // step. For 12 to 48 and step 10, starting from 10, the first tick moves to 20 and the
            // ticks are 20, 30 and 40.
            if ((a > 0.0 && b > 0.0) || (a < 0.0 && b < 0.0)) {
                double t = XQFloatDIV(static_cast<float>(a), static_cast<float>(step)) * step;
                if (t < a) {
                    t += step;
                }
                // A tick closer than 0.3 steps to an end is dropped, so its label does not crowd
                // the end label.
                if (t < a + 0.3 * step) {
                    t += step;
                }
                for (int i = 0; i < n; ++i) {
                    if (t < b - 0.3 * step) {
                        values->push_back(t);
                        t += step;
                    }
                }
            } else {
                // When the range touches or spans zero, ticks are counted up from zero and then
                // added for the negative side, which makes zero itself a candidate.
                double t = 0.0;
                for (int i = 0; i < n; ++i) {
                    if (std::fabs(t) < b - 0.2 * step) {
                        values->push_back(t);
                        t += step;
                    }
                }
                const int k = XQFloatDIV(static_cast<float>(std::fabs(a)), static_cast<float>(step));
                // Starts at the lowest multiple of the step within the range: for a = -25 and step
                // 10, k is 2 and t is -20.
                t = -k * step;
                if (t < a) {
                    t += step;
                }
                if (t < a + 0.2 * step) {
                    t += step;
                }
                for (int i = 0; i < k; ++i) {
                    // Stops before zero, which the loop above has handled. The margin of 0.2 steps
                    // also covers a t that rounding left slightly below zero.
                    if (t < -0.2 * step) {
                        values->push_back(t);
                        t += step;
                    }
                }
            }
            if (m_drawTopAndBottomTickMarks) {
                values->push_back(a);
                values->push_back(b);
            }
            // Needed because the negative ticks and the two ends were appended after the positive
            // ones.
            std::sort(values->begin(), values->end());
        } else {
            // A logarithmic axis cannot begin at zero or below, so there are no ticks then.
            if (!(a > 0.0)) {
                return;
            }
            const double la = std::log10(a);
            const double lb = std::log10(b);
            const double step = XQNiceNumber(static_cast<float>((lb - la) / m_maxNumTickMarks));
            if (step == 0.0) {
                return;
            }
            const int n = static_cast<int>((lb - la) / step);
            double t = std::floor(la / step) * step;
            // Rounding down puts t at or below the lower end. One step can leave it within 0.3
            // steps above that end, so a second may be needed, but never a third.
            for (int i = 0; i < 2 && t < la + 0.3 * step; ++i) {
                t += step;
            }
            for (int i = 0; i < n; ++i) {
                if (t < lb - 0.3 * step) {
                    values->push_back(std::pow(10.0, t));
                    t += step;
                }
            }
            values->push_back(a);
            values->push_back(b);
            std::sort(values->begin(), values->end());
            for (double& v : *values) {
                v = (v - constant) / factor;
            }
        }
    }
    positions->reserve(values->size());
    for (double v : *values) {
        positions->push_back(normalizedValue((v - constant) / factor));
    }
}

void XQColorLegend::SetCustomInterpolatedTickMarks(const std::vector<double>& values)
{
    // An empty list returns to computed ticks and turns the end ticks on again; a filled list
    // replaces the computed ticks and turns the end ticks off.
    m_customTickMarks = values;
    m_drawTopAndBottomTickMarks = values.empty();
}

void XQColorLegend::AddCustomMarker(MarkerPosition position, const XQByteColor& color, const XQString& text)
{
    // Position, colour, text and shown text are parallel vectors, so each marker must add one
    // entry to all four.
    m_markerPositions.push_back(position);
    m_markerColors.push_back(color);
    m_markerTexts.push_back(text);
    if (XQWorkBudget* budget = m_markerCharge.GetBudget()) {
        // Charges the total for all markers, not the increase, so the amount always follows the
        // current count.
        m_markerCharge.Set(budget, static_cast<int64_t>(m_markerPositions.size()) * XQWorkBudget::LEGEND_MARKER_UNITS);
    }
    // The shortened display text is kept beside the full one: the overlay gets this text, while
    // GetCustomMarker returns the original.
    m_markerShownTexts.emplace_back(~XQLegendShownName(text));
}

void XQColorLegend::GetCustomMarker(int index, MarkerPosition* position, XQByteColor* color, XQString* text) const
{
    // The index is not checked and must be that of an existing marker. Outputs passed as null are
    // skipped.
    const size_t i = static_cast<size_t>(index);
    if (position) {
        *position = m_markerPositions[i];
    }
    if (color) {
        *color = m_markerColors[i];
    }
    if (text) {
        *text = m_markerTexts[i];
    }
}

void XQColorLegend::ClearCustomMarkers()
{
    // All four vectors are emptied together and the charge goes back to zero, which keeps them in
    // step with AddCustomMarker.
    m_markerPositions.clear();
    m_markerColors.clear();
    m_markerTexts.clear();
    m_markerCharge.Set(m_markerCharge.GetBudget(), 0);
    m_markerShownTexts.clear();
}

bool XQColorLegend::NeedToDrawLegendAboveAndBelow() const
{
    if (m_type != XQ_LEGEND_TYPE_RESULT) {
        return false;
    }
    // An explicit on or off decides at once; with another setting the colours are compared below.
    if (m_drawAboveBelowColors == XQ_ON) {
        return true;
    }
    if (m_drawAboveBelowColors == XQ_OFF) {
        return false;
    }
    if (!m_colorTable || m_numLevelColors < 1) {
        return false;
    }
    // The first legend colour is at index 3 and the last at m_numLevelColors + 2, so 10 colours
    // end at index 12.
    const bool belowMatches = m_belowColor.IsEqual(m_colorTable[3], 3);
    const bool aboveMatches = m_aboveColor.IsEqual(m_colorTable[m_numLevelColors + 2], 3);
    // The markers are left out only when both colours equal their neighbouring end colours; one
    // difference is enough to show both.
    return !(belowMatches && aboveMatches);
}

void XQColorLegend::SetMaxNumTickMarks(int n)
{
    // Zero and negative counts are ignored, since the tick step is found by dividing the range by
    // this number.
    if (n > 0) {
        m_maxNumTickMarks = n;
    }
}

void XQColorLegend::SetNumericFormat(char format, int precision)
{
    m_numericFormat = format;
    m_numericPrecision = precision;
}

void XQColorLegend::GetDrawPosition(float* x, float* y) const
{
    *x = m_drawPosition[0];
    *y = m_drawPosition[1];
}

void XQColorLegend::SetDrawPosition(float x, float y)
{
    m_drawPosition[0] = x;
    m_drawPosition[1] = y;
}

void XQColorLegend::GetDrawSize(float* width, float* height) const
{
    *width = m_drawSize[0];
    *height = m_drawSize[1];
}

void XQColorLegend::SetDrawSize(float width, float height)
{
    m_drawSize[0] = width;
    m_drawSize[1] = height;
}
