// Checks the picture OpenAndRender wrote: 320 x 240, the block seen from above, unlit, with the fringes of
// s = x in the default levels over the range [0, 10], on a white background, with the undefined cell in the
// green the container's case stored, and the colour legend readable in the left margin: dark text, and the
// legend's bar whole, from its blue bottom to its red top.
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

// The block fills x in [130, 310) and y in [30, 210) of the picture (10 model units in 180 pixels, the top
// row of the picture at model y = 10). Three points at model y = 2.5, away from level borders, and a corner
// of the background; the levels are one unit wide (10 levels over [0, 10]).
const OpenAndRenderPixel OPEN_AND_RENDER_PIXELS[] = {
    {"model point (1.5, 2.5)", 157, 165, 0, 100, 255},
    {"model point (4.5, 2.5)", 211, 165, 0, 255, 255},
    {"model point (8.5, 2.5)", 283, 165, 255, 120, 0},
    {"background corner", 316, 3, 255, 255, 255},
    // The centre of the cell whose top nodes are undefined, in the undefined colour (0, 0.5, 0) of the case.
    {"undefined cell (6.5, 6.5)", 247, 93, 0, 128, 0},
};

// The legend's margin left of the block, and what it must show there.
const int OPEN_AND_RENDER_LEGEND_RIGHT = 125;
const int OPEN_AND_RENDER_LEGEND_TEXT_PIXELS = 40;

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
    // The legend: dark text (the tick values), and its bar's lowest (blue) and highest (red) level colours.
    int text = 0;
    int blue = 0;
    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
    {
        for (int x = 0; x < OPEN_AND_RENDER_LEGEND_RIGHT; ++x)
        {
            const QColor color = picture.pixelColor(x, y);
            if (color.red() < 80 && color.green() < 80 && color.blue() < 80) ++text;
            if (color.blue() > 200 && color.red() < 60 && color.green() < 60) ++blue;
            if (color.red() > 200 && color.green() < 60 && color.blue() < 60) ++red;
        }
    }
    std::printf("legend: %d text, %d blue and %d red pixels left of x = %d\n", text, blue, red, OPEN_AND_RENDER_LEGEND_RIGHT);
    if (text < OPEN_AND_RENDER_LEGEND_TEXT_PIXELS || blue == 0 || red == 0)
    {
        std::printf("legend MISMATCH: no readable text or not the whole bar\n");
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
