/*
 * Four-component image whose copies go through the base class assignment.
 */
#include "LibUnstructGrid/Base/XQRGBAImage.h"

XQRGBAImage::XQRGBAImage() : XQRGBImage(4) {}

XQRGBAImage::XQRGBAImage(XQRGBAImage const& other) : XQRGBImage(4)
{
    XQRGBImage::operator=(other);
    // The assignment may have called IncreaseVersion; a new copy starts again at 0.
    SetVersion(0);
}

XQRGBAImage& XQRGBAImage::operator=(XQRGBAImage const& other)
{
    XQRGBImage::operator=(other);
    return *this;
}

XQRGBAImage::~XQRGBAImage() = default;
