#pragma once

#include "LibCore/zrfColor3.h"
#include "LibCore/zrfColor3f.h"

namespace zrf {

/// RGB colour of three bytes 0..255, stored contiguously (r, g, b). Default black.
class Color3ub
{
public:
    /// Black (0, 0, 0).
    constexpr Color3ub() : m_rgb{0, 0, 0} {}
    /// From channels.
    constexpr Color3ub(unsigned char r, unsigned char g, unsigned char b) : m_rgb{r, g, b} {}
    /// A named colour. Unknown values fail the assertion "Unknown ColorIdent" and give black.
    Color3ub(Color3::ColorIdent colorIdent);
    /// Each channel as 255·c truncated towards zero, clamped to 0..255 (NaN gives 0).
    explicit Color3ub(const Color3f& color)
        : m_rgb{Color3f::floatToByteTruncated(color.r()), Color3f::floatToByteTruncated(color.g()),
                Color3f::floatToByteTruncated(color.b())}
    {
    }

    /// Sets the named colour.
    Color3ub& operator=(Color3::ColorIdent colorIdent);

    /// Exact comparison of every channel.
    bool operator==(const Color3ub& o) const { return m_rgb[0] == o.m_rgb[0] && m_rgb[1] == o.m_rgb[1] && m_rgb[2] == o.m_rgb[2]; }
    bool operator!=(const Color3ub& o) const { return !(*this == o); }

    /// Channel access.
    constexpr unsigned char r() const { return m_rgb[0]; }
    constexpr unsigned char g() const { return m_rgb[1]; }
    constexpr unsigned char b() const { return m_rgb[2]; }
    unsigned char& r() { return m_rgb[0]; }
    unsigned char& g() { return m_rgb[1]; }
    unsigned char& b() { return m_rgb[2]; }

    /// Sets the three channels.
    void set(unsigned char r, unsigned char g, unsigned char b)
    {
        m_rgb[0] = r;
        m_rgb[1] = g;
        m_rgb[2] = b;
    }

    /// Pointer to the three contiguous channels.
    const unsigned char* ptr() const { return m_rgb; }
    unsigned char* ptr() { return m_rgb; }

private:
    unsigned char m_rgb[3];
};

} // namespace zrf
