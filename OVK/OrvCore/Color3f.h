#pragma once

namespace orv {

// RGB colour of three floats, nominally 0.0 to 1.0. Only the three-argument constructor tests the
// range; nothing clamps.
class Color3f
{
public:
    // Black.
    Color3f();
    // Reports each component outside 0.0 to 1.0 (NaN included) as a failed assertion and keeps
    // the values as given.
    Color3f(float r, float g, float b);

    // Exact comparison of every component (a NaN never compares equal).
    bool operator==(const Color3f& rhs) const;
    bool operator!=(const Color3f& rhs) const;

    float r() const { return m_r; }
    float g() const { return m_g; }
    float b() const { return m_b; }
    float& r() { return m_r; }
    float& g() { return m_g; }
    float& b() { return m_b; }

    // False when a component is below 0.0 or above 1.0 (a NaN component passes).
    bool isValid() const;

private:
    float m_r;
    float m_g;
    float m_b;
};

} // namespace orv
