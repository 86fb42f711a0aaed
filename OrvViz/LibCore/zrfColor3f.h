#pragma once

#include "LibCore/zrfColor3.h"

namespace zrf {

class Color3ub;

/// RGB colour of three floats, nominally 0..1, stored contiguously (r, g, b). Default black.
class Color3f
{
public:
    /// Black (0, 0, 0).
    constexpr Color3f() : m_rgb{0.0f, 0.0f, 0.0f} {}
    /// From channels, stored unchanged (also outside 0..1).
    constexpr Color3f(float r, float g, float b) : m_rgb{r, g, b} {}
    /// A named colour: its byte channels divided by 255. Unknown values assert and give black.
    Color3f(Color3::ColorIdent colorIdent);
    /// Each byte channel divided by 255.
    explicit Color3f(const Color3ub& byteColor);

    /// Sets the named colour.
    Color3f& operator=(Color3::ColorIdent colorIdent);

    /// Exact comparison of every channel.
    bool operator==(const Color3f& o) const { return m_rgb[0] == o.m_rgb[0] && m_rgb[1] == o.m_rgb[1] && m_rgb[2] == o.m_rgb[2]; }
    bool operator!=(const Color3f& o) const { return !(*this == o); }

    /// Channel access.
    constexpr float r() const { return m_rgb[0]; }
    constexpr float g() const { return m_rgb[1]; }
    constexpr float b() const { return m_rgb[2]; }
    float& r() { return m_rgb[0]; }
    float& g() { return m_rgb[1]; }
    float& b() { return m_rgb[2]; }

    /// Sets the three channels.
    void set(float r, float g, float b)
    {
        m_rgb[0] = r;
        m_rgb[1] = g;
        m_rgb[2] = b;
    }

    /// True when every channel lies within 0..1 inclusive (NaN is not valid).
    bool isValid() const { return isValidChannel(m_rgb[0]) && isValidChannel(m_rgb[1]) && isValidChannel(m_rgb[2]); }

    /// The channel as a byte: 255·c + 0.5 truncated, clamped to 0..255 (NaN gives 0).
    unsigned char rByte() const { return floatToByteRounded(m_rgb[0]); }
    unsigned char gByte() const { return floatToByteRounded(m_rgb[1]); }
    unsigned char bByte() const { return floatToByteRounded(m_rgb[2]); }

    /// Pointer to the three contiguous channels.
    const float* ptr() const { return m_rgb; }
    float* ptr() { return m_rgb; }

    /// A colour with each byte channel divided by 255.
    static Color3f fromByteColor(unsigned char r, unsigned char g, unsigned char b)
    {
        return Color3f(r / 255.0f, g / 255.0f, b / 255.0f);
    }

    /// True when 0 <= c <= 1 (false for NaN).
    static bool isValidChannel(float c) { return c >= 0.0f && c <= 1.0f; }
    /// 255·c + 0.5 truncated towards zero, clamped to 0..255; NaN gives 0.
    static unsigned char floatToByteRounded(float c) { return clampToByte(255.0f * c + 0.5f); }
    /// 255·c truncated towards zero (no rounding), clamped to 0..255; NaN gives 0.
    static unsigned char floatToByteTruncated(float c) { return clampToByte(255.0f * c); }

private:
    static unsigned char clampToByte(float v)
    {
        if (!(v > 0.0f)) return 0; // also NaN
        if (v >= 255.0f) return 255;
        return static_cast<unsigned char>(v);
    }

    float m_rgb[3];
};

} // namespace zrf
