/*
 * Compares rendered images with expected colours or other images, and leaves PNG files behind when
 * a comparison fails on pixel values. One channel test with an inclusive tolerance serves single
 * pixels, whole images and the bounding box alike. The results are gtest assertion results, so the
 * failure text reaches the test's report. The files go to a folder named after the running test,
 * under fixed names, so a later failure in the same test overwrites the earlier files.
 */
#include "zrfImageCompare.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <cstdlib>
#include <sstream>

namespace zrf {

namespace {
bool channelsNear(const uint8_t* p, const ImageCompare::Rgba& expected, int tolerance)
{
    for (int c = 0; c < 4; ++c)
    {
        // A negative expected value switches the check of that channel off, for colour as well as
        // alpha.
        if (expected[c] < 0) continue;
        // The limit itself still passes: expected 128 with tolerance 2 accepts 126 to 130.
        if (std::abs(static_cast<int>(p[c]) - expected[c]) > tolerance) return false;
    }
    return true;
}

std::string rgbaText(const uint8_t* p)
{
    std::ostringstream s;
    // Without the int conversion the stream would print the bytes as characters.
    s << "(" << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2]) << ", " << int(p[3]) << ")";
    return s.str();
}
} // namespace

::testing::AssertionResult ImageCompare::pixelNear(const TestImage& image, int x, int y, const Rgba& expected, int tolerance)
{
    // Checked before the pixel is addressed; no image is written in this case.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") outside the image";
    const uint8_t* p = image.pixel(x, y);
    if (channelsNear(p, expected, tolerance)) return ::testing::AssertionSuccess();
    writePng(image, outputFolder() + "/actual.png");
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << rgbaText(p) << ", expected (" << expected[0] << ", "
                                         << expected[1] << ", " << expected[2] << ", " << expected[3] << ") within " << tolerance;
}

::testing::AssertionResult ImageCompare::imagesNear(const TestImage& actual, const TestImage& expected, int tolerance, int allowedDifferingPixels)
{
    if (actual.width() != expected.width() || actual.height() != expected.height())
        return ::testing::AssertionFailure() << "image sizes differ";
    TestImage diff(actual.width(), actual.height());
    int differing = 0;
    for (int y = 0; y < actual.height(); ++y)
    {
        for (int x = 0; x < actual.width(); ++x)
        {
            const uint8_t* a = actual.pixel(x, y);
            const uint8_t* e = expected.pixel(x, y);
            // Values taken from bytes are never negative, so alpha always takes part in this
            // comparison.
            const Rgba ev = { e[0], e[1], e[2], e[3] };
            uint8_t* d = diff.pixel(x, y);
            // The difference image is opaque throughout, or differing pixels would not show in a
            // viewer; those get full red.
            d[3] = 255;
            if (!channelsNear(a, ev, tolerance))
            {
                ++differing;
                d[0] = 255;
            }
        }
    }
    if (differing <= allowedDifferingPixels) return ::testing::AssertionSuccess();
    const std::string folder = outputFolder();
    writePng(actual, folder + "/actual.png");
    writePng(expected, folder + "/expected.png");
    writePng(diff, folder + "/difference.png");
    return ::testing::AssertionFailure() << differing << " pixels differ by more than " << tolerance << " (allowed " << allowedDifferingPixels
                                         << "); images in " << folder;
}

ImageCompare::Box ImageCompare::differingBox(const TestImage& image, const Rgba& background, int tolerance)
{
    // The -1 leaves alpha out, whatever the background passed in holds.
    const Rgba rgb = { background[0], background[1], background[2], -1 };
    Box box;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            if (channelsNear(image.pixel(x, y), rgb, tolerance)) continue;
            // The first differing pixel sets all four edges; starting from the default -1, the
            // minimums would never move. Pixels (5, 2) and (3, 4) give x 3 to 5, y 2 to 4 and a
            // count of 2. With no differing pixel the box stays empty.
            if (box.pixelCount == 0)
            {
                box.minX = box.maxX = x;
                box.minY = box.maxY = y;
            }
            box.minX = std::min(box.minX, x);
            box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y);
            box.maxY = std::max(box.maxY, y);
            ++box.pixelCount;
        }
    }
    return box;
}

bool ImageCompare::writePng(const TestImage& image, const std::string& path)
{
    // QImage uses the pixels in place, with a row stride of width * 4 bytes, so the image must
    // outlive it. OpenGL delivers the bottom row first and PNG starts at the top, hence the
    // vertical flip, which works on a copy.
    QImage q(image.data(), image.width(), image.height(), image.width() * 4, QImage::Format_RGBA8888);
    return q.mirrored(false, true).save(QString::fromStdString(path), "PNG");
}

std::string ImageCompare::outputFolder()
{
    // Relative to the working directory. Outside a running test the images go straight into this
    // folder; otherwise a subfolder such as Suite.Name keeps tests apart.
    std::string folder = "LibRenderTestOutput";
    if (const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info())
    {
        folder += std::string("/") + info->test_suite_name() + "." + info->name();
    }
    // Creates missing parent folders too, which the slashes in names of parameterized tests call
    // for, and accepts a folder that already exists.
    QDir().mkpath(QString::fromStdString(folder));
    return QDir(QString::fromStdString(folder)).absolutePath().toStdString();
}

} // namespace zrf
