#pragma once

#include "OrvCore/PtrRef.h"

#include "LibCore/zrfRef.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQScalarSettings.h"

#include <cstdint>

class XQFrameSet;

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
    // The display model whose work account the legend's markers draw from; set by the model that hands the
    // settings out and cleared when it lets them go (null: the markers are not bounded).
    void bindFrameSet(XQFrameSet* frameSet) { m_frameSet = frameSet; }
    // The custom markers the legend may still take besides those it holds and every other count on the
    // model's account (unbounded without a model).
    int64_t colorMarkersLeft() const;
    // Charges the markers the legend holds on the model's account.
    void chargeColorMarkers() const;

    PtrRef<ColorMapper> m_colorMapper;
    PtrRef<ContourLines> m_contourLines;
    zrf::ref<XQScalarSettings> m_settings;
    zrf::ref<XQColorLegend> m_legend;
    bool m_nodeAveragedValues = false;
    XQFrameSet* m_frameSet = nullptr;
};

} // namespace ug
} // namespace orv
