/*
 * Stores one legend level and keeps its texture interval apart from its other data. Copy
 * construction and both assignments go through one member-wise helper that leaves the interval
 * out, while the move constructor lists the fields itself and takes the interval along. The log
 * fields are derived by the SetRange overloads only on request, or set directly; storing a linear
 * range leaves earlier log values in place.
 */
#include "LibUnstructDisplay/XQLegendLevel.h"

#include <cmath>
#include <utility>

XQLegendLevel::XQLegendLevel()
    : m_topColor(XQByteColor::WHITE),
      m_topAlpha(255),
      m_bottomColor(XQByteColor::WHITE),
      m_bottomAlpha(255),
      m_range(0.0, 1.0),
      m_logRangeSize(0.0),
      m_logMin(0.0),
      m_relativeSize(-1.0f),
      m_colorSet(false),
      m_levelID(-1),
      m_textureStart(0.0f),
      m_textureEnd(0.0f)
{
}

XQLegendLevel::XQLegendLevel(const XQLegendLevel& other) : m_textureStart(0.0f), m_textureEnd(0.0f)
{
    // The numeric fields have no value until this call assigns them, so a new field belongs in the
    // helper as well as in the move constructor.
    CopyAllButTextureRange(other);
}

XQLegendLevel::XQLegendLevel(XQLegendLevel&& other) noexcept
    : m_topColor(other.m_topColor),
      m_topAlpha(other.m_topAlpha),
      m_bottomColor(other.m_bottomColor),
      m_bottomAlpha(other.m_bottomAlpha),
      m_range(other.m_range),
      m_logRangeSize(other.m_logRangeSize),
      m_logMin(other.m_logMin),
      m_relativeSize(other.m_relativeSize),
      m_colorSet(other.m_colorSet),
      m_levelID(other.m_levelID),
      m_text(std::move(other.m_text)),
      m_textureStart(other.m_textureStart),
      m_textureEnd(other.m_textureEnd)
{
}

XQLegendLevel& XQLegendLevel::operator=(const XQLegendLevel& other)
{
    if (&other != this) {
        CopyAllButTextureRange(other);
    }
    return *this;
}

XQLegendLevel& XQLegendLevel::operator=(XQLegendLevel&& other) noexcept
{
    if (&other != this) {
        // Copies rather than moves, text included, because the target's texture interval has to
        // survive.
        CopyAllButTextureRange(other);
    }
    return *this;
}

XQLegendLevel::~XQLegendLevel() = default;

void XQLegendLevel::CopyAllButTextureRange(const XQLegendLevel& other)
{
    m_topColor = other.m_topColor;
    m_topAlpha = other.m_topAlpha;
    m_bottomColor = other.m_bottomColor;
    m_bottomAlpha = other.m_bottomAlpha;
    m_range = other.m_range;
    m_logRangeSize = other.m_logRangeSize;
    m_logMin = other.m_logMin;
    m_relativeSize = other.m_relativeSize;
    m_colorSet = other.m_colorSet;
    m_levelID = other.m_levelID;
    m_text = other.m_text;
}

void XQLegendLevel::SetColor(const XQByteColor& color, unsigned char alpha)
{
    m_topColor = color;
    m_bottomColor = color;
    m_topAlpha = alpha;
    m_bottomAlpha = alpha;
    m_colorSet = true;
}

void XQLegendLevel::SetTopColor(const XQByteColor& color, unsigned char alpha)
{
    m_topColor = color;
    m_topAlpha = alpha;
    m_colorSet = true;
}

void XQLegendLevel::SetBottomColor(const XQByteColor& color, unsigned char alpha)
{
    m_bottomColor = color;
    m_bottomAlpha = alpha;
    m_colorSet = true;
}

void XQLegendLevel::SetRange(const XQRealRange& range, bool logarithmic)
{
    m_range = range;
    // The bounds must be positive here, as log10 has no finite result otherwise. For [0.01, 100]
    // the log minimum is -2 and the log range size 4.
    if (logarithmic) {
        m_logMin = std::log10(range.GetMin());
        m_logRangeSize = std::log10(range.GetMax()) - m_logMin;
    }
}

void XQLegendLevel::SetRange(double min, double max, bool logarithmic)
{
    if (logarithmic) {
        // Clamping comes first so that m_range and the log fields describe the same interval: (0,
        // 1000) is stored as about [1e-30, 1000], with log minimum -30 and size 33.
        ClampLogarithmicRange(&min, &max);
        m_logMin = std::log10(min);
        m_logRangeSize = std::log10(max) - m_logMin;
    }
    m_range.Set(min, max);
}

void XQLegendLevel::SetLogFields(double logMin, double logRangeSize)
{
    m_logMin = logMin;
    m_logRangeSize = logRangeSize;
}

void XQLegendLevel::ClampLogarithmicRange(double* min, double* max)
{
    const double smallest = static_cast<double>(1e-30f);
    // The maximum is looked at only when the minimum is too small: (-5, 10) becomes (1e-30, 10)
    // and (-5, 0) becomes (1e-10, 1).
    if (*min < smallest) {
        if (*max < smallest) {
            *min = static_cast<double>(1e-10f);
            *max = 1.0;
        } else {
            *min = smallest;
        }
    }
}
