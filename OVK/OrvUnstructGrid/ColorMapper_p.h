#pragma once

#include "OrvCore/Color3f.h"

#include "LibCore/zrfRef.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQScalarSettings.h"

#include <vector>

namespace orv {
namespace ug {

// Private part of ColorMapper: the display settings and legend of its scalar settings, and the custom
// colours it keeps itself. The operations that take the caller's colour lists check them here again, so
// that nothing reads past a list whatever the public checks let through.
class ColorMapperPrivate
{
public:
    XQScalarSettings* settings() const { return m_settings.p(); }
    XQColorLegend* legend() const { return m_legend.p(); }

    // False, after the failed assertion, when the legend is not in level mode or the level count is not
    // the colour count; nothing changes then.
    bool setCustomFilledContoursColors(const std::vector<Color3f>& levelColors);
    // False, after the failed assertion, when the legend is not interpolated or the lists are empty or of
    // different lengths; nothing changes then.
    bool setCustomContinuousColorsAtValues(const std::vector<double>& values, const std::vector<Color3f>& colorAtValues);

    zrf::ref<XQScalarSettings> m_settings;
    zrf::ref<XQColorLegend> m_legend;
    bool m_custom = false;
    std::vector<double> m_customContinuousValues;
    std::vector<Color3f> m_customContinuousColors;
};

} // namespace ug
} // namespace orv
