#pragma once

#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"

class XQBox;

/// How vectors are coloured.
enum XQVectorColorMode : int
{
    XQ_VECTOR_SINGLE_COLOR = 0, ///< every vector in the single colour
    XQ_VECTOR_FRINGES_COLOR = 1 ///< coloured by the fringes (scalar) result
};

/// How vectors are drawn.
enum XQVectorDrawMode : int
{
    XQ_VECTOR_DRAW_NORMAL = 0, ///< arrows with shaft and head
    XQ_VECTOR_DRAW_SIMPLE = 1  ///< lines of the simple vector line width
};

/// Display settings of one vector result in a frame set: colour, draw mode, glyph proportions, scaling,
/// clamping, filtering and thinning. A plain value holder: setters store and (where they return a value)
/// tell whether it changed; nobody is notified.
class XQVectorSettings : public XQRefCountClass
{
public:
    /// No result; shown; local coordinates; white normal arrows; automatic scaling with ratio 0.2.
    XQVectorSettings();
    ~XQVectorSettings() override;

    bool SetResultID(const XQResultID& id);
    const XQResultID& GetResultID() const { return m_resultID; }
    bool SetShowVectors(bool on);
    bool GetShowVectors() const { return m_showVectors; }
    void SetLocalCoordinates(bool on) { m_localCoordinates = on; }
    bool GetLocalCoordinates() const { return m_localCoordinates; }
    bool SetVectorType(XQVectorType type);
    XQVectorType GetVectorType() const { return m_vectorType; }
    void SetShaftRelativeRadius(double radius) { m_shaftRelativeRadius = radius; }
    double GetShaftRelativeRadius() const { return m_shaftRelativeRadius; }
    void SetHeadRelativeRadius(double radius) { m_headRelativeRadius = radius; }
    double GetHeadRelativeRadius() const { return m_headRelativeRadius; }
    void SetHeadRelativeLength(double length) { m_headRelativeLength = length; }
    double GetHeadRelativeLength() const { return m_headRelativeLength; }
    void SetSimpleVectorLineWidth(int width) { m_simpleVectorLineWidth = width; }
    int GetSimpleVectorLineWidth() const { return m_simpleVectorLineWidth; }
    bool SetColorMode(XQVectorColorMode mode);
    XQVectorColorMode GetColorMode() const { return m_colorMode; }
    bool SetColor(const XQByteColor& color);
    const XQByteColor& GetColor() const { return m_color; }
    bool SetDrawMode(XQVectorDrawMode mode);
    XQVectorDrawMode GetDrawMode() const { return m_drawMode; }
    bool SetShowNodeAverageValues(bool on);
    bool GetShowNodeAverageValues() const { return m_showNodeAverageValues; }
    bool SetShowReferencedNodesOnly(bool on);
    bool GetShowReferencedNodesOnly() const { return m_showReferencedNodesOnly; }
    /// False when equal to the stored threshold within a relative 1e-12.
    bool SetNullVectorThreshold(double threshold);
    double GetNullVectorThreshold() const { return m_nullVectorThreshold; }
    bool SetDrawNullVectorsAsPoints(bool on);
    bool GetDrawNullVectorsAsPoints() const { return m_drawNullVectorsAsPoints; }
    bool SetNullVectorPointSize(int size);
    int GetNullVectorPointSize() const { return m_nullVectorPointSize; }

    bool EnableAutoScale(bool on);
    bool IsAutoscalingEnabled() const { return m_autoScale; }
    /// Refuses a negative ratio. Otherwise the current automatic factor follows the ratio (divided by the
    /// old one unless it is zero, multiplied by the new one).
    bool SetMaxVectorModelExtentRatio(double ratio);
    double GetMaxVectorModelExtentRatio() const { return m_maxVectorModelExtentRatio; }
    /// The automatic factor that draws a vector of maxLength as long as the ratio times the box's largest
    /// extent; 1 when maxLength or the extent is not above 0. Returns true.
    bool ComputeAutoScaleFactor(const XQBox& modelBox, double maxLength);
    double GetCurrentAutoScaleFactor() const { return m_currentAutoScaleFactor; }
    /// Exact comparison.
    bool SetVectorScaleFactor(double factor);
    double GetVectorScaleFactor() const { return m_vectorScaleFactor; }
    /// False when the vectors are equal within the double tolerance.
    bool SetDisplayOffsetVector(const XQVector& offset);
    const XQVector& GetDisplayOffsetVector() const { return m_displayOffsetVector; }

    bool EnableClamping(bool on);
    bool IsClampingEnabled() const { return m_clampingEnabled; }
    /// False when both ends equal the stored ones within a relative 1e-12.
    bool SetClampRange(double min, double max);
    bool SetClampRange(const XQRealRange& range);
    const XQRealRange& GetClampRange() const { return m_clampRange; }
    bool EnableFiltering(bool on);
    bool IsFilteringEnabled() const { return m_filteringEnabled; }
    /// False when both ends equal the stored ones within a relative 1e-12.
    bool SetVisibleRange(double min, double max);
    bool SetVisibleRange(const XQRealRange& range);
    const XQRealRange& GetVisibleRange() const { return m_visibleRange; }

    /// Thinning: draw every (skip-by)-th vector from the start offset, at most the maximum count (0: all).
    void SetDrawSkipBy(int skipBy) { m_drawSkipBy = skipBy; }
    int GetDrawSkipBy() const { return m_drawSkipBy; }
    void SetDrawStartOffset(int offset) { m_drawStartOffset = offset; }
    int GetDrawStartOffset() const { return m_drawStartOffset; }
    void SetDrawMaxCount(int count) { m_drawMaxCount = count; }
    int GetDrawMaxCount() const { return m_drawMaxCount; }

private:
    XQResultID m_resultID;
    bool m_showVectors;
    bool m_localCoordinates;
    XQVectorType m_vectorType;
    double m_shaftRelativeRadius;
    double m_headRelativeRadius;
    double m_headRelativeLength;
    int m_simpleVectorLineWidth;
    XQVectorColorMode m_colorMode;
    XQByteColor m_color;
    XQVectorDrawMode m_drawMode;
    bool m_showNodeAverageValues;
    bool m_showReferencedNodesOnly;
    double m_nullVectorThreshold;
    bool m_drawNullVectorsAsPoints;
    int m_nullVectorPointSize;
    bool m_autoScale;
    double m_maxVectorModelExtentRatio;
    double m_currentAutoScaleFactor;
    double m_vectorScaleFactor;
    XQVector m_displayOffsetVector;
    bool m_clampingEnabled;
    XQRealRange m_clampRange;
    bool m_filteringEnabled;
    XQRealRange m_visibleRange;
    int m_drawSkipBy;
    int m_drawStartOffset;
    int m_drawMaxCount;
};
