#pragma once

#include "LibUnstructGrid/Base/XQByteColor.h"

/// How contour lines are coloured.
enum XQContourLinesColorMode : int
{
    XQ_CONTOUR_LINES_SINGLE_COLOR = 0, ///< every line in the single colour
    XQ_CONTOUR_LINES_SCALAR_COLOR = 1  ///< lines coloured by the scalar value
};

/// Contour-line settings of a scalar result (plain value type). Setters return true when the value changed.
class XQContourLines
{
public:
    /// 17 levels, line width 1, single white colour, values as stored.
    XQContourLines();

    /// All fields back to their initial values.
    void Reset();

    bool SetNumLevels(int numLevels);
    int GetNumLevels() const { return m_numLevels; }
    bool SetLineWidth(int width);
    int GetLineWidth() const { return m_lineWidth; }
    bool SetColorMode(XQContourLinesColorMode mode);
    XQContourLinesColorMode GetColorMode() const { return m_colorMode; }
    bool SetSingleColor(const XQByteColor& color);
    const XQByteColor& GetSingleColor() const { return m_singleColor; }
    bool SetNodeAveragedValues(bool on);
    bool GetNodeAveragedValues() const { return m_nodeAveragedValues; }

private:
    int m_numLevels;
    int m_lineWidth;
    XQContourLinesColorMode m_colorMode;
    XQByteColor m_singleColor;
    bool m_nodeAveragedValues;
};
