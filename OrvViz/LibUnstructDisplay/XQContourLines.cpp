/*
 * Holds contour-line settings as plain fields. The constructor goes through Reset, so initial and
 * reset state cannot drift apart, and the setters share one compare-then-store helper whose result
 * tells the caller whether anything changed.
 */
#include "LibUnstructDisplay/XQContourLines.h"

namespace {

template <typename T>
bool StoreContourLinesValue(T* field, const T& value)
{
    // An equal value leaves the field untouched, so setting 17 levels on a fresh object returns
    // false.
    if (*field == value) {
        return false;
    }
    *field = value;
    return true;
}

} // namespace

XQContourLines::XQContourLines()
{
    Reset();
}

void XQContourLines::Reset()
{
    m_numLevels = 17;
    m_lineWidth = 1;
    m_colorMode = XQ_CONTOUR_LINES_SINGLE_COLOR;
    m_singleColor = XQByteColor::WHITE;
    m_nodeAveragedValues = false;
}

bool XQContourLines::SetNumLevels(int numLevels)
{
    return StoreContourLinesValue(&m_numLevels, numLevels);
}

bool XQContourLines::SetLineWidth(int width)
{
    return StoreContourLinesValue(&m_lineWidth, width);
}

bool XQContourLines::SetColorMode(XQContourLinesColorMode mode)
{
    return StoreContourLinesValue(&m_colorMode, mode);
}

bool XQContourLines::SetSingleColor(const XQByteColor& color)
{
    return StoreContourLinesValue(&m_singleColor, color);
}

bool XQContourLines::SetNodeAveragedValues(bool on)
{
    return StoreContourLinesValue(&m_nodeAveragedValues, on);
}
