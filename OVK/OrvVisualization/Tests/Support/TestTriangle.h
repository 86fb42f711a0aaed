#pragma once

// Draws a flat-coloured triangle through the framework in a test viewer, so that tests can check
// the whole road from the viewer's context group to the pixels.

namespace orv {
namespace vis {
namespace test {

class TestViewer;

// The triangle's colour and the clear colour, 0 to 255.
struct TestTriangleColors
{
    static const unsigned char TRIANGLE[4];
    static const unsigned char CLEAR[4];
};

// With the viewer initialised: makes its context current, clears its target and draws the triangle
// (-0.8, -0.8), (0.8, -0.8), (0, 0.8) in normalised coordinates with a small program, through
// indexed drawing. False when the program does not link or does not run.
bool drawTestTriangle(TestViewer* viewer);

} // namespace test
} // namespace vis
} // namespace orv
