#pragma once

// JPEG streams for the image tests and benchmarks, written by libjpeg directly (pictures the project's writer
// never makes: other colour spaces, several scans) or rewritten to state another size.

#include <vector>

namespace xqfxtest {

/// How a picture is coded: in one scan (as the project's writer codes it), in several (progressive), in several
/// with the colour at full resolution (twice the coefficients per pixel), or in one scan with arithmetic coding.
enum class JpegCoding
{
    Sequential,
    Progressive,
    ProgressiveFullColour,
    Arithmetic
};

/// A width x height picture of 1 (greyscale), 3 (RGB) or 4 (CMYK) components, noisy or of one colour.
std::vector<unsigned char> EncodeJpeg(int width, int height, int components, JpegCoding coding, bool flat);

/// The stream with its frame header's width and height set.
std::vector<unsigned char> JpegWithStatedSize(std::vector<unsigned char> bytes, unsigned width, unsigned height);

} // namespace xqfxtest
