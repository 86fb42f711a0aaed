#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zrf {

// An RGBA image read back from OpenGL: row 0 is the bottom row (window coordinates).
class TestImage
{
public:
    TestImage() = default;
    TestImage(int width, int height) : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height * 4, 0) {}

    int width() const { return m_width; }
    int height() const { return m_height; }
    uint8_t* data() { return m_pixels.data(); }
    const uint8_t* data() const { return m_pixels.data(); }
    const uint8_t* pixel(int x, int y) const { return &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4]; }
    uint8_t* pixel(int x, int y) { return &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4]; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
};

} // namespace zrf
