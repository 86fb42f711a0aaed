#pragma once

namespace orv {

// RGBA colour of four floats, nominally 0.0 to 1.0. Only the four-argument constructor tests the
// range; nothing clamps.
class Color4f
{
public:
    // Opaque black (0, 0, 0, 1).
    Color4f();
    // Reports each component outside 0.0 to 1.0 (NaN included) as a failed assertion and keeps
    // the values as given.
    Color4f(float r, float g, float b, float a);

    // Exact comparison of every component (a NaN never compares equal).
    bool operator==(const Color4f& rhs) const;
    bool operator!=(const Color4f& rhs) const;

    float r() const { return m_r; }
    float g() const { return m_g; }
    float b() const { return m_b; }
    float a() const { return m_a; }
    float& r() { return m_r; }
    float& g() { return m_g; }
    float& b() { return m_b; }
    float& a() { return m_a; }

    // False when a component is below 0.0 or above 1.0 (a NaN component passes).
    bool isValid() const;

private:
    float m_r;
    float m_g;
    float m_b;
    float m_a;
};

} // namespace orv
