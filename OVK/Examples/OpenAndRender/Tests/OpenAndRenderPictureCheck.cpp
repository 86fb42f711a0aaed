// Checks the picture OpenAndRender wrote: 320 x 240, the block seen from above, unlit, with the fringes of
// s = x in the default levels over the range [0, 10], on a white background, with the undefined cell in the
// green the container's case stored.
//   OpenAndRenderPictureCheck <picture.png>
// Prints each mismatch and returns 1 on any.

#include <QtGui/QColor>
#include <QtGui/QImage>

#include <cstdio>
#include <cstdlib>

namespace {

struct OpenAndRenderPixel
{
    const char* what;
    int x;
    int y;
    int red;
    int green;
    int blue;
};

// The block fills x in [52, 268) and y in [12, 228) of the picture (10 model units in 216 pixels, the top
// row of the picture at model y = 10). Three points at model y = 2.5, away from level borders, and a corner
// of the background; the levels are one unit wide (10 levels over [0, 10]).
const OpenAndRenderPixel OPEN_AND_RENDER_PIXELS[] = {
    {"model point (1.5, 2.5)", 84, 174, 0, 100, 255},
    {"model point (4.5, 2.5)", 149, 174, 0, 255, 255},
    {"model point (8.5, 2.5)", 236, 174, 255, 120, 0},
    {"background corner", 316, 3, 255, 255, 255},
    // The centre of the cell whose top nodes are undefined, in the undefined colour (0, 0.5, 0) of the case.
    {"undefined cell (6.5, 6.5)", 192, 88, 0, 128, 0},
};

const int OPEN_AND_RENDER_TOLERANCE = 3;

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2)
    {
        std::fprintf(stderr, "Usage: OpenAndRenderPictureCheck <picture.png>\n");
        return 2;
    }
    const QImage picture(QString::fromLocal8Bit(argv[1]));
    if (picture.isNull() || picture.width() != 320 || picture.height() != 240)
    {
        std::fprintf(stderr, "%s is no 320 x 240 picture\n", argv[1]);
        return 1;
    }
    int failures = 0;
    for (const OpenAndRenderPixel& pixel : OPEN_AND_RENDER_PIXELS)
    {
        const QColor color = picture.pixelColor(pixel.x, pixel.y);
        const bool same = std::abs(color.red() - pixel.red) <= OPEN_AND_RENDER_TOLERANCE &&
                          std::abs(color.green() - pixel.green) <= OPEN_AND_RENDER_TOLERANCE &&
                          std::abs(color.blue() - pixel.blue) <= OPEN_AND_RENDER_TOLERANCE;
        std::printf("%s at (%d, %d): (%d, %d, %d), expected (%d, %d, %d)%s\n", pixel.what, pixel.x, pixel.y, color.red(),
                    color.green(), color.blue(), pixel.red, pixel.green, pixel.blue, same ? "" : " MISMATCH");
        if (!same) ++failures;
    }
    return failures == 0 ? 0 : 1;
}
