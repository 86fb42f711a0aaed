/*
 * Holds the display settings of one vector result, with setters that compare before they store and
 * return whether the value changed. Flags, enums, the colour and the result ID are compared
 * exactly through StoreVectorSetting, ranges with a tolerance through StoreVectorSettingsRange.
 * The automatic scale factor is the one derived value: ComputeAutoScaleFactor works it out from
 * the model box, and SetMaxVectorModelExtentRatio rescales it when the ratio changes.
 */
#include "LibUnstructDisplay/XQVectorSettings.h"

#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"

namespace {

template <typename T>
bool StoreVectorSetting(T* field, const T& value)
{
    if (*field == value) {
        return false;
    }
    *field = value;
    return true;
}

// The comparison is with the stored ends, so a change too small to count leaves them as they were
// and tiny steps cannot creep in unreported.
bool StoreVectorSettingsRange(XQRealRange* field, double min, double max)
{
    if (XQFeq(min, field->GetMin(), 1e-12) && XQFeq(max, field->GetMax(), 1e-12)) {
        return false;
    }
    field->Set(min, max);
    return true;
}

} // namespace

// The values cast from float keep their float rounding, so they differ from the double literals by
// more than the setters' 1e-12: SetNullVectorThreshold(0.003) on a new object stores the value and
// returns true. The result ID and the offset vector are left to their default constructors.
XQVectorSettings::XQVectorSettings()
    : m_showVectors(true),
      m_localCoordinates(true),
      m_vectorType(XQ_VECTOR_NORMAL_ARROW),
      m_shaftRelativeRadius(static_cast<double>(0.025f)),
      m_headRelativeRadius(static_cast<double>(0.085f)),
      m_headRelativeLength(0.25),
      m_simpleVectorLineWidth(1),
      m_colorMode(XQ_VECTOR_SINGLE_COLOR),
      m_color(XQByteColor::WHITE),
      m_drawMode(XQ_VECTOR_DRAW_NORMAL),
      m_showNodeAverageValues(false),
      m_showReferencedNodesOnly(true),
      m_nullVectorThreshold(static_cast<double>(0.003f)),
      m_drawNullVectorsAsPoints(false),
      m_nullVectorPointSize(2),
      m_autoScale(true),
      m_maxVectorModelExtentRatio(static_cast<double>(0.2f)),
      m_currentAutoScaleFactor(1.0),
      m_vectorScaleFactor(1.0),
      m_clampingEnabled(false),
      m_clampRange(0.0, 0.0),
      m_filteringEnabled(false),
      m_visibleRange(0.0, 0.0),
      m_drawSkipBy(0),
      m_drawStartOffset(0),
      m_drawMaxCount(0)
{
}

XQVectorSettings::~XQVectorSettings() = default;

bool XQVectorSettings::SetResultID(const XQResultID& id)
{
    return StoreVectorSetting(&m_resultID, id);
}

bool XQVectorSettings::SetShowVectors(bool on)
{
    return StoreVectorSetting(&m_showVectors, on);
}

bool XQVectorSettings::SetVectorType(XQVectorType type)
{
    return StoreVectorSetting(&m_vectorType, type);
}

bool XQVectorSettings::SetColorMode(XQVectorColorMode mode)
{
    return StoreVectorSetting(&m_colorMode, mode);
}

bool XQVectorSettings::SetColor(const XQByteColor& color)
{
    return StoreVectorSetting(&m_color, color);
}

bool XQVectorSettings::SetDrawMode(XQVectorDrawMode mode)
{
    return StoreVectorSetting(&m_drawMode, mode);
}

bool XQVectorSettings::SetShowNodeAverageValues(bool on)
{
    return StoreVectorSetting(&m_showNodeAverageValues, on);
}

bool XQVectorSettings::SetShowReferencedNodesOnly(bool on)
{
    return StoreVectorSetting(&m_showReferencedNodesOnly, on);
}

bool XQVectorSettings::SetNullVectorThreshold(double threshold)
{
    if (XQFeq(threshold, m_nullVectorThreshold, 1e-12)) {
        return false;
    }
    m_nullVectorThreshold = threshold;
    return true;
}

bool XQVectorSettings::SetDrawNullVectorsAsPoints(bool on)
{
    return StoreVectorSetting(&m_drawNullVectorsAsPoints, on);
}

bool XQVectorSettings::SetNullVectorPointSize(int size)
{
    return StoreVectorSetting(&m_nullVectorPointSize, size);
}

bool XQVectorSettings::EnableAutoScale(bool on)
{
    return StoreVectorSetting(&m_autoScale, on);
}

bool XQVectorSettings::SetMaxVectorModelExtentRatio(double ratio)
{
    if (ratio < 0.0) {
        return false;
    }
    // Taking out the old ratio and putting in the new one keeps the factor right without the model
    // box. A factor of 0.5 at ratio 0.2 becomes 0.5 / 0.2 * 0.4 = 1.0 at ratio 0.4. The test
    // avoids dividing by a zero ratio.
    if (!XQFeqZero(m_maxVectorModelExtentRatio)) {
        m_currentAutoScaleFactor /= m_maxVectorModelExtentRatio;
    }
    m_maxVectorModelExtentRatio = ratio;
    m_currentAutoScaleFactor *= ratio;
    // True here means that the ratio was accepted, even when it equals the old one.
    return true;
}

bool XQVectorSettings::ComputeAutoScaleFactor(const XQBox& modelBox, double maxLength)
{
    const double extent = modelBox.LargestExtent();
    // With an extent of 10, a ratio of 0.2 and a longest vector of 4, the factor is 10 * 0.2 / 4 =
    // 0.5, which draws that vector 2 long. The test keeps a zero length out of the division and a
    // zero extent from giving a factor of 0.
    if (maxLength > 0.0 && extent > 0.0) {
        m_currentAutoScaleFactor = extent * m_maxVectorModelExtentRatio / maxLength;
    } else {
        m_currentAutoScaleFactor = 1.0;
    }
    return true;
}

// Kept apart from the automatic factor; neither setter touches the other's value.
bool XQVectorSettings::SetVectorScaleFactor(double factor)
{
    return StoreVectorSetting(&m_vectorScaleFactor, factor);
}

bool XQVectorSettings::SetDisplayOffsetVector(const XQVector& offset)
{
    if (XQVectorsEqual(offset, m_displayOffsetVector)) {
        return false;
    }
    m_displayOffsetVector = offset;
    return true;
}

bool XQVectorSettings::EnableClamping(bool on)
{
    return StoreVectorSetting(&m_clampingEnabled, on);
}

bool XQVectorSettings::SetClampRange(double min, double max)
{
    return StoreVectorSettingsRange(&m_clampRange, min, max);
}

// Both overloads end in the same helper, so they share one tolerance.
bool XQVectorSettings::SetClampRange(const XQRealRange& range)
{
    return StoreVectorSettingsRange(&m_clampRange, range.GetMin(), range.GetMax());
}

// Changes the flag alone; the visible range is kept while filtering is off and applies again when
// it is switched back on.
bool XQVectorSettings::EnableFiltering(bool on)
{
    return StoreVectorSetting(&m_filteringEnabled, on);
}

bool XQVectorSettings::SetVisibleRange(double min, double max)
{
    return StoreVectorSettingsRange(&m_visibleRange, min, max);
}

bool XQVectorSettings::SetVisibleRange(const XQRealRange& range)
{
    return StoreVectorSettingsRange(&m_visibleRange, range.GetMin(), range.GetMax());
}
