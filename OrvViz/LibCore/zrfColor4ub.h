#pragma once

#include "LibCore/zrfColor3.h"
#include "LibCore/zrfColor3ub.h"
#include "LibCore/zrfColor4f.h"

namespace zrf {

/// RGBA colour of four bytes 0..255, stored contiguously (r, g, b, a). Default opaque black.
class Color4ub
{
public:
    /// Opaque black (0, 0, 0, 255).
    constexpr Color4ub() : m_rgba{0, 0, 0, 255} {}
    /// From channels.
    constexpr Color4ub(unsigned char r, unsigned char g, unsigned char b, unsigned char a) : m_rgba{r, g, b, a} {}
    /// From an RGB byte colour and an alpha.
    constexpr Color4ub(const Color3ub& rgb, unsigned char alpha) : m_rgba{rgb.r(), rgb.g(), rgb.b(), alpha} {}
    /// From an RGB byte colour, opaque (alpha 255).
    constexpr Color4ub(const Color3ub& rgb) : m_rgba{rgb.r(), rgb.g(), rgb.b(), 255} {}
    /// A named colour, opaque. Unknown values assert and give opaque black.
    Color4ub(Color3::ColorIdent colorIdent) : Color4ub(Color3ub(colorIdent)) {}
    /// Each channel as 255·c truncated towards zero, clamped to 0..255 (NaN gives 0).
    explicit Color4ub(const Color4f& color)
        : m_rgba{Color3f::floatToByteTruncated(color.r()), Color3f::floatToByteTruncated(color.g()),
                 Color3f::floatToByteTruncated(color.b()), Color3f::floatToByteTruncated(color.a())}
    {
    }

    /// Exact comparison of every channel.
    bool operator==(const Color4ub& o) const
    {
        return m_rgba[0] == o.m_rgba[0] && m_rgba[1] == o.m_rgba[1] && m_rgba[2] == o.m_rgba[2] && m_rgba[3] == o.m_rgba[3];
    }
    bool operator!=(const Color4ub& o) const { return !(*this == o); }

    /// Channel access.
    constexpr unsigned char r() const { return m_rgba[0]; }
    constexpr unsigned char g() const { return m_rgba[1]; }
    constexpr unsigned char b() const { return m_rgba[2]; }
    constexpr unsigned char a() const { return m_rgba[3]; }
    unsigned char& r() { return m_rgba[0]; }
    unsigned char& g() { return m_rgba[1]; }
    unsigned char& b() { return m_rgba[2]; }
    unsigned char& a() { return m_rgba[3]; }

    /// Sets the four channels.
    void set(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
    {
        m_rgba[0] = r;
        m_rgba[1] = g;
        m_rgba[2] = b;
        m_rgba[3] = a;
    }

    /// Pointer to the four contiguous channels.
    const unsigned char* ptr() const { return m_rgba; }
    unsigned char* ptr() { return m_rgba; }

private:
    unsigned char m_rgba[4];
};

} // namespace zrf
