#include "OrvUnstructGrid/ColorMapper_p.h"

#include "OrvUnstructGrid/Convert.h"

#include "LibCore/zrfAssert.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace orv {
namespace ug {

bool ColorMapperPrivate::setCustomFilledContoursColors(const std::vector<Color3f>& levelColors)
{
    XQColorLegend* legend = m_legend.p();
    ZRF_ASSERT_RETURN_VALUE(legend, false);
    ZRF_ASSERT_RETURN_VALUE(legend->GetMode() == XQ_LEGEND_LEVELS, false);
    ZRF_ASSERT_RETURN_VALUE(legend->GetNumLevels() >= 0 && static_cast<size_t>(legend->GetNumLevels()) == levelColors.size(),
                            false);

    m_custom = true;
    const int levelCount = legend->GetNumLevels();
    for (int i = 0; i < levelCount; ++i)
    {
        legend->GetLevel(i).SetColor(Convert::toXQByteColor(levelColors[static_cast<size_t>(i)]), 255);
    }
    if (levelCount > 0)
    {
        legend->SetBelowColor(Convert::toXQByteColor(levelColors.front()), 255);
        legend->SetAboveColor(Convert::toXQByteColor(levelColors.back()), 255);
    }
    legend->Generate();
    return true;
}

bool ColorMapperPrivate::setCustomContinuousColorsAtValues(const std::vector<double>& values,
                                                           const std::vector<Color3f>& colorAtValues)
{
    XQColorLegend* legend = m_legend.p();
    ZRF_ASSERT_RETURN_VALUE(legend, false);
    ZRF_ASSERT_RETURN_VALUE(legend->GetMode() != XQ_LEGEND_LEVELS, false);
    ZRF_ASSERT_RETURN_VALUE(values.size() == colorAtValues.size(), false);
    // The range step needs a value; an empty list would also leave the legend without a level.
    ZRF_ASSERT_RETURN_VALUE(!values.empty(), false);
    // The legend counts its levels in ints (each control point adds one); a list read from a file is far shorter.
    ZRF_ASSERT_RETURN_VALUE(values.size() < static_cast<size_t>(std::numeric_limits<int>::max() / 2), false);

    m_custom = true;
    m_customContinuousValues = values;
    m_customContinuousColors = colorAtValues;

    const auto minMax = std::minmax_element(values.begin(), values.end());
    const XQRealRange range = legend->GetRange();
    if (*minMax.first < range.GetMin() || *minMax.second > range.GetMax())
    {
        legend->SetRange(XQRealRange(std::min(*minMax.first, range.GetMin()), std::max(*minMax.second, range.GetMax())), true);
    }

    // The control points placed in one pass over the levels, which grow once for them all.
    std::vector<XQByteColor> colors;
    colors.reserve(colorAtValues.size());
    for (const Color3f& color : colorAtValues) colors.push_back(Convert::toXQByteColor(color));
    legend->RemoveAllLevels();
    legend->SetInterpolationColors(values.data(), colors.data(), static_cast<int>(values.size()), 255);
    legend->Generate();
    return true;
}

} // namespace ug
} // namespace orv
