/*
 * Holds the display settings of one scalar result and tells the caller, through the setters'
 * return values, whether anything changed. The setters of single flags share StoreScalarSetting,
 * while the result ID, the filtering switch and the visible range make their own comparison. Reset
 * assigns the fields directly and reports nothing.
 */
#include "LibUnstructDisplay/XQScalarSettings.h"

#include "LibUnstructGrid/Base/XQNumericFunctions.h"

namespace {

bool StoreScalarSetting(bool* field, bool value)
{
    if (*field == value) {
        return false;
    }
    *field = value;
    return true;
}

} // namespace

XQScalarSettings::XQScalarSettings()
{
    // The flag members have no initialisers, so Reset gives them their first values; a new flag
    // has to be set there too.
    Reset();
}

XQScalarSettings::~XQScalarSettings() = default;

void XQScalarSettings::Reset()
{
    m_autoFullRange = true;
    m_filteringEnabled = false;
    m_labelFiltering = false;
    m_showFilterRange = false;
    m_invertedFiltering = false;
    m_filterPartsWithNoResult = false;
    m_visibleRange.Set(0.0, 0.0);
    m_showMinMax = false;
    m_showMinMaxFromVisibleItemsOnly = true;
    m_computeMinMaxFromVisibleItems = false;
    m_computeMinMaxFromCurrentResultMapping = false;
    m_contourLines.Reset();
}

bool XQScalarSettings::SetResultID(const XQResultID& id)
{
    if (id == m_resultID) {
        return false;
    }
    m_resultID = id;
    return true;
}

bool XQScalarSettings::SetAutoFullRange(bool on)
{
    return StoreScalarSetting(&m_autoFullRange, on);
}

bool XQScalarSettings::EnableFiltering(bool on)
{
    // An unchanged switch leaves the range display alone: after EnableFiltering(true) and
    // ShowFilterRange(false), another EnableFiltering(true) returns false and the range stays
    // hidden.
    if (on == m_filteringEnabled) {
        return false;
    }
    m_filteringEnabled = on;
    m_showFilterRange = on;
    return true;
}

bool XQScalarSettings::ShowFilterRange(bool on)
{
    return StoreScalarSetting(&m_showFilterRange, on);
}

bool XQScalarSettings::SetInvertedFiltering(bool on)
{
    return StoreScalarSetting(&m_invertedFiltering, on);
}

bool XQScalarSettings::SetFilterPartsWithNoResult(bool on)
{
    return StoreScalarSetting(&m_filterPartsWithNoResult, on);
}

bool XQScalarSettings::SetVisibleRange(double min, double max)
{
    // Both ends must match to count as unchanged; when one has moved, both are stored.
    if (XQFeq(min, m_visibleRange.GetMin(), 1e-12) && XQFeq(max, m_visibleRange.GetMax(), 1e-12)) {
        return false;
    }
    m_visibleRange.Set(min, max);
    return true;
}

bool XQScalarSettings::SetShowMinMax(bool on)
{
    return StoreScalarSetting(&m_showMinMax, on);
}

bool XQScalarSettings::SetShowMinMaxFromVisibleItemsOnly(bool on)
{
    return StoreScalarSetting(&m_showMinMaxFromVisibleItemsOnly, on);
}

bool XQScalarSettings::SetComputeMinMaxFromVisibleItems(bool on)
{
    return StoreScalarSetting(&m_computeMinMaxFromVisibleItems, on);
}

bool XQScalarSettings::SetComputeMinMaxFromCurrentResultMapping(bool on)
{
    return StoreScalarSetting(&m_computeMinMaxFromCurrentResultMapping, on);
}
