#pragma once

#include "LibCore/zrfColor3.h"
#include "LibCore/zrfColor3f.h"

namespace zrf {

class Color4ub;

/// RGBA colour of four floats, nominally 0..1, stored contiguously (r, g, b, a). Default opaque black.
class Color4f
{
public:
    /// Opaque black (0, 0, 0, 1).
    constexpr Color4f() : m_rgba{0.0f, 0.0f, 0.0f, 1.0f} {}
    /// From channels, stored unchanged.
    constexpr Color4f(float r, float g, float b, float a) : m_rgba{r, g, b, a} {}
    /// From an RGB colour and an alpha.
    constexpr Color4f(const Color3f& rgb, float alpha) : m_rgba{rgb.r(), rgb.g(), rgb.b(), alpha} {}
    /// From an RGB colour, opaque (alpha 1).
    constexpr Color4f(const Color3f& rgb) : m_rgba{rgb.r(), rgb.g(), rgb.b(), 1.0f} {}
    /// A named colour (see Color3f), opaque.
    Color4f(Color3::ColorIdent colorIdent) : Color4f(Color3f(colorIdent)) {}
    /// Each byte channel divided by 255.
    explicit Color4f(const Color4ub& byteColor);

    /// Exact comparison of every channel.
    bool operator==(const Color4f& o) const
    {
        return m_rgba[0] == o.m_rgba[0] && m_rgba[1] == o.m_rgba[1] && m_rgba[2] == o.m_rgba[2] && m_rgba[3] == o.m_rgba[3];
    }
    bool operator!=(const Color4f& o) const { return !(*this == o); }

    /// Channel access.
    constexpr float r() const { return m_rgba[0]; }
    constexpr float g() const { return m_rgba[1]; }
    constexpr float b() const { return m_rgba[2]; }
    constexpr float a() const { return m_rgba[3]; }
    float& r() { return m_rgba[0]; }
    float& g() { return m_rgba[1]; }
    float& b() { return m_rgba[2]; }
    float& a() { return m_rgba[3]; }

    /// Sets the four channels.
    void set(float r, float g, float b, float a)
    {
        m_rgba[0] = r;
        m_rgba[1] = g;
        m_rgba[2] = b;
        m_rgba[3] = a;
    }
    /// Sets the RGB channels and the alpha.
    void set(const Color3f& rgb, float alpha) { set(rgb.r(), rgb.g(), rgb.b(), alpha); }
    /// Sets the RGB channels and alpha 1.
    void set(const Color3f& rgb) { set(rgb.r(), rgb.g(), rgb.b(), 1.0f); }

    /// True when all four channels lie within 0..1 inclusive (NaN is not valid).
    bool isValid() const
    {
        return Color3f::isValidChannel(m_rgba[0]) && Color3f::isValidChannel(m_rgba[1]) &&
               Color3f::isValidChannel(m_rgba[2]) && Color3f::isValidChannel(m_rgba[3]);
    }

    /// The r, g and b channels.
    Color3f toColor3f() const { return Color3f(m_rgba[0], m_rgba[1], m_rgba[2]); }

    /// Pointer to the four contiguous channels.
    const float* ptr() const { return m_rgba; }
    float* ptr() { return m_rgba; }

private:
    float m_rgba[4];
};

} // namespace zrf
