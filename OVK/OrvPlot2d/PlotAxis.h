#pragma once

#include "OrvPlot2d/DoubleMinMax.h"
#include "OrvPlot2d/PlotAxisTransform.h"
#include "OrvPlot2d/PlotShownText.h"

#include "LibCore/zrfString.h"

#include <cstdint>
#include <vector>

namespace orv {
namespace plt {

// One axis of a plot: its range in axis units, its ticks and tick label texts, its title, whether
// grid lines are drawn from its ticks and whether its ends follow the data.
class PlotAxis
{
public:
    // Most ticks (and label texts) an axis ever has.
    static const size_t MAX_TICK_COUNT = 100;

    // Empty range, no ticks, crossing at 0, grid lines on, both ends automatic.
    PlotAxis();

    // Every field back to its initial value except the title and the labels.
    void reset();
    // Both ends automatic again.
    void resetAutoScaling();
    // An automatic end goes back to the empty range's end; a fixed end keeps its value.
    void resetAutoScaledRange();
    // Widens the range; true when either end changed.
    bool updateRange(double min, double max);
    void setRange(const DoubleMinMax& range);
    DoubleMinMax range() const;
    double minValue() const { return m_min; }
    double maxValue() const { return m_max; }

    // The crossing value (a value of the other axis) clamped into the other axis's range.
    double crossesAtClamped(const DoubleMinMax& otherRange) const;
    double crossesAt() const { return m_crossesAt; }
    void setCrossesAt(double value) { m_crossesAt = value; }

    // Rounds the range outward to a step of 1, 2 or 5 times a power of ten (at most 100 ticks) and
    // writes the tick label texts. Undefined or reversed ranges are repaired first and a degenerate
    // one is widened.
    void computeAutoScalingFromRange();

    const zrf::String& title() const { return m_title; }
    void setTitle(const zrf::String& title)
    {
        m_title = title;
        m_shownTitle.reset();
    }
    // The part of the title a plot of the size shows, cut once per title and size.
    const zrf::String& shownTitle(const zrf::Vec2ui& viewportSize) const
    {
        return m_shownTitle.shown(m_title.c_str(), m_title.size(), viewportSize);
    }
    const std::vector<zrf::String>& labels() const { return m_labels; }

    double tickStep() const { return m_tickStep; }
    double firstTick() const { return m_firstTick; }
    uint64_t tickCount() const { return m_tickCount; }

    bool drawGridLines() const { return m_drawGridLines; }
    void setDrawGridLines(bool draw) { m_drawGridLines = draw; }
    bool autoMin() const { return m_autoMin; }
    bool autoMax() const { return m_autoMax; }
    void setAutoMin(bool on) { m_autoMin = on; }
    void setAutoMax(bool on) { m_autoMax = on; }

    const PlotAxisTransform& transform() const { return m_transform; }
    PlotAxisTransform& transform() { return m_transform; }

private:
    PlotAxisTransform m_transform;
    double m_min;
    double m_max;
    zrf::String m_title;
    PlotShownText m_shownTitle;
    std::vector<zrf::String> m_labels;
    double m_crossesAt;
    double m_tickStep;
    double m_firstTick;
    uint64_t m_tickCount;
    bool m_drawGridLines;
    bool m_autoMin;
    bool m_autoMax;
};

} // namespace plt
} // namespace orv
