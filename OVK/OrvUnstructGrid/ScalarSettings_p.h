#pragma once

#include "OrvCore/PtrRef.h"

#include "LibCore/zrfRef.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQScalarSettings.h"

namespace orv {
namespace ug {

class ColorMapper;
class ContourLines;

// Private part of ScalarSettings: the result's display settings and scalar legend it reads and writes,
// its colour mapper and contour lines (bound with it), and the node-averaging flag it keeps itself.
class ScalarSettingsPrivate
{
public:
    ScalarSettingsPrivate();
    ~ScalarSettingsPrivate();
    ScalarSettingsPrivate(const ScalarSettingsPrivate&) = delete;
    ScalarSettingsPrivate& operator=(const ScalarSettingsPrivate&) = delete;

    // Binds these settings, the colour mapper and the contour lines to the display settings.
    void bindSettings(XQScalarSettings* settings);
    // Binds these settings and the colour mapper to the legend.
    void bindLegend(XQColorLegend* legend);
    XQScalarSettings* settings() const { return m_settings.p(); }
    XQColorLegend* legend() const { return m_legend.p(); }

    PtrRef<ColorMapper> m_colorMapper;
    PtrRef<ContourLines> m_contourLines;
    zrf::ref<XQScalarSettings> m_settings;
    zrf::ref<XQColorLegend> m_legend;
    bool m_nodeAveragedValues = false;
};

} // namespace ug
} // namespace orv
