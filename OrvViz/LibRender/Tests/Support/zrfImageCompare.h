#pragma once

#include "zrfTestImage.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace zrf {

// Pixel and image comparisons for GL tests; failures write PNGs to the test output folder.
class ImageCompare
{
public:
    using Rgba = std::array<int, 4>;

    struct Box
    {
        int minX = -1;
        int minY = -1;
        int maxX = -1;
        int maxY = -1;
        int pixelCount = 0;
        bool isEmpty() const { return pixelCount == 0; }
    };

    // Colour of one pixel, each channel within the tolerance (alpha ignored when expected alpha < 0).
    static ::testing::AssertionResult pixelNear(const TestImage& image, int x, int y, const Rgba& expected, int tolerance);
    // Whole images: at most allowedDifferingPixels pixels may differ by more than the tolerance.
    static ::testing::AssertionResult imagesNear(const TestImage& actual, const TestImage& expected, int tolerance, int allowedDifferingPixels);
    // Bounding box of the pixels whose RGB differs from the background by more than the tolerance.
    static Box differingBox(const TestImage& image, const Rgba& background, int tolerance);

    static bool writePng(const TestImage& image, const std::string& path);
    // Folder for the current test's images (created on demand).
    static std::string outputFolder();
};

} // namespace zrf
