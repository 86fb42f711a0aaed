#pragma once

#include "LibUnstructDisplay/XQContourLines.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQResultID.h"

/// Display settings of one scalar result in a frame set: automatic range, filtering of items by value,
/// min/max markers and contour lines. A plain value holder: setters store and return true when the value
/// changed; nobody is notified.
class XQScalarSettings : public XQRefCountClass
{
public:
    /// No result; automatic full range; no filtering; visible range [0, 0]; default contour lines.
    XQScalarSettings();
    ~XQScalarSettings() override;

    /// Every field except the result ID back to its initial value, the contour lines included.
    void Reset();

    bool SetResultID(const XQResultID& id);
    const XQResultID& GetResultID() const { return m_resultID; }
    bool SetAutoFullRange(bool on);
    bool GetAutoFullRange() const { return m_autoFullRange; }
    /// Switches filtering and the display of the filter range together; false when unchanged.
    bool EnableFiltering(bool on);
    bool IsFilteringEnabled() const { return m_filteringEnabled; }
    void EnableLabelFiltering(bool on) { m_labelFiltering = on; }
    bool IsLabelFilteringEnabled() const { return m_labelFiltering; }
    bool ShowFilterRange(bool on);
    bool GetShowFilterRange() const { return m_showFilterRange; }
    bool SetInvertedFiltering(bool on);
    bool GetInvertedFiltering() const { return m_invertedFiltering; }
    bool SetFilterPartsWithNoResult(bool on);
    bool GetFilterPartsWithNoResult() const { return m_filterPartsWithNoResult; }
    /// False when both ends equal the stored ones within a relative 1e-12.
    bool SetVisibleRange(double min, double max);
    const XQRealRange& GetVisibleRange() const { return m_visibleRange; }
    bool SetShowMinMax(bool on);
    bool GetShowMinMax() const { return m_showMinMax; }
    bool SetShowMinMaxFromVisibleItemsOnly(bool on);
    bool GetShowMinMaxFromVisibleItemsOnly() const { return m_showMinMaxFromVisibleItemsOnly; }
    bool SetComputeMinMaxFromVisibleItems(bool on);
    bool GetComputeMinMaxFromVisibleItems() const { return m_computeMinMaxFromVisibleItems; }
    bool SetComputeMinMaxFromCurrentResultMapping(bool on);
    bool GetComputeMinMaxFromCurrentResultMapping() const { return m_computeMinMaxFromCurrentResultMapping; }
    XQContourLines& GetContourLines() { return m_contourLines; }
    const XQContourLines& GetContourLines() const { return m_contourLines; }

private:
    XQResultID m_resultID;
    bool m_autoFullRange;
    bool m_filteringEnabled;
    bool m_labelFiltering;
    bool m_showFilterRange;
    bool m_invertedFiltering;
    bool m_filterPartsWithNoResult;
    XQRealRange m_visibleRange;
    bool m_showMinMax;
    bool m_showMinMaxFromVisibleItemsOnly;
    bool m_computeMinMaxFromVisibleItems;
    bool m_computeMinMaxFromCurrentResultMapping;
    XQContourLines m_contourLines;
};
