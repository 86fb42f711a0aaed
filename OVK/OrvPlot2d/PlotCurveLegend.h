#pragma once

namespace orv {
namespace plt {

// Placement of a plot's curve legend.
class PlotCurveLegend
{
public:
    enum LegendPosition : int
    {
        // Right of the plot area, top-aligned with it.
        RIGHT = 0,
        // Below the plot area, centred under it.
        BELOW = 1
    };

private:
    PlotCurveLegend() = delete;
};

} // namespace plt
} // namespace orv
