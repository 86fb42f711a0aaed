#pragma once

#include "LibUnstructGrid/Base/XQRGBImage.h"

/// Image with four components per pixel: red, green, blue, alpha.
class XQRGBAImage : public XQRGBImage
{
public:
    /// Empty 4-component image, ID -1, version 0.
    XQRGBAImage();
    /// Copies ID, name and pixels of another 4-component image; version 0.
    XQRGBAImage(XQRGBAImage const& other);
    /// As XQRGBImage::operator=.
    XQRGBAImage& operator=(XQRGBAImage const& other);
    ~XQRGBAImage() override;
};
