#pragma once

#include "OrvPlot2d/DoubleMinMax.h"
#include "OrvPlot2d/PlotShownText.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Str.h"

#include <vector>

namespace orv {
namespace plt {

// Private part of orv::plt::Curve.
class CurvePrivate
{
public:
    Str m_title;
    std::vector<double> m_valuesX;
    std::vector<double> m_valuesY;
    DoubleMinMax m_xRange;
    DoubleMinMax m_yRange;
    Color3f m_color;
    // m_title as a plot shows it; reset whenever the title changes.
    PlotShownText m_shownTitle;
};

} // namespace plt
} // namespace orv
