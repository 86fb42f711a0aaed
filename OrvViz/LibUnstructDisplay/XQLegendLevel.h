#pragma once

#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Base/XQString.h"

/// One level of a colour legend: a value interval drawn from its bottom colour at the minimum to its top
/// colour at the maximum, with an optional item ID and label, and the interval the level covers on the
/// legend's fringe texture.
///
/// A copy takes every field except the texture coordinate range, which starts at (0, 0); an assignment
/// keeps the target's texture coordinate range. Moving (as the level array does when it grows) keeps
/// everything.
class XQLegendLevel
{
public:
    /// White, opaque, range [0, 1], no ID, no text, relative size -1.
    XQLegendLevel();
    XQLegendLevel(const XQLegendLevel& other);
    XQLegendLevel(XQLegendLevel&& other) noexcept;
    XQLegendLevel& operator=(const XQLegendLevel& other);
    XQLegendLevel& operator=(XQLegendLevel&& other) noexcept;
    ~XQLegendLevel();

    /// Sets top and bottom colour and both alphas; marks the colour as set.
    void SetColor(const XQByteColor& color, unsigned char alpha);
    /// Sets the colour and alpha at the maximum; marks the colour as set.
    void SetTopColor(const XQByteColor& color, unsigned char alpha);
    /// Sets the colour and alpha at the minimum; marks the colour as set.
    void SetBottomColor(const XQByteColor& color, unsigned char alpha);
    const XQByteColor& GetTopColor() const { return m_topColor; }
    unsigned char GetTopAlpha() const { return m_topAlpha; }
    const XQByteColor& GetBottomColor() const { return m_bottomColor; }
    unsigned char GetBottomAlpha() const { return m_bottomAlpha; }

    /// Copies the range; when logarithmic, log minimum = log10(min) and log range size = log10(max) - log
    /// minimum, without clamping.
    void SetRange(const XQRealRange& range, bool logarithmic);
    /// Stores the range; when logarithmic, clamps it first (a minimum below 1e-30 becomes 1e-30, or the whole
    /// range [1e-10, 1] when the maximum is below 1e-30 too) and fills the log fields.
    void SetRange(double min, double max, bool logarithmic);
    const XQRealRange& GetRange() const { return m_range; }
    double GetLogRangeSize() const { return m_logRangeSize; }
    double GetLogMin() const { return m_logMin; }
    /// Sets both log fields directly.
    void SetLogFields(double logMin, double logRangeSize);

    /// Size of the level for the size queries; values above 0 override the range width.
    float GetRelativeSize() const { return m_relativeSize; }
    void SetRelativeSize(float size) { m_relativeSize = size; }
    /// Whether the colour was assigned explicitly (cleared when the scheme recolours the level).
    bool GetColorSet() const { return m_colorSet; }
    void SetColorSet(bool set) { m_colorSet = set; }
    /// The ID of the item the level stands for (element set, user property or part), -1 when none.
    int GetLevelID() const { return m_levelID; }
    void SetLevelID(int id) { m_levelID = id; }
    /// Label of the level (part or set name).
    const XQString& GetText() const { return m_text; }
    void SetText(const XQString& text) { m_text = text; }

    /// Start and end of the level on the fringe texture (u coordinates).
    void SetTextureCoordinateRange(float start, float end)
    {
        m_textureStart = start;
        m_textureEnd = end;
    }
    float GetTextureCoordinateStart() const { return m_textureStart; }
    float GetTextureCoordinateEnd() const { return m_textureEnd; }

    /// The logarithmic clamp of a range: a minimum below 1e-30 becomes 1e-30, or [1e-10, 1] when the maximum
    /// is below 1e-30 as well (both constants single precision widened to double).
    static void ClampLogarithmicRange(double* min, double* max);

private:
    void CopyAllButTextureRange(const XQLegendLevel& other);

    XQByteColor m_topColor;
    unsigned char m_topAlpha;
    XQByteColor m_bottomColor;
    unsigned char m_bottomAlpha;
    XQRealRange m_range;
    double m_logRangeSize;
    double m_logMin;
    float m_relativeSize;
    bool m_colorSet;
    int m_levelID;
    XQString m_text;
    float m_textureStart;
    float m_textureEnd;
};
