#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

#include <cstddef>

namespace orv {

class ImagePrivate;

// RGBA image, one byte per channel, rows without gaps, the bottom row of the picture first. An image
// holds less than 2^32 bytes. Every operation that sets the contents raises version() by 1.
class Image : public RefCountedObject
{
public:
    // 0 x 0, no pixel bytes, version 0.
    Image();
    // Size and pixels of other, version 1.
    Image(const Image& other);
    ~Image() override;
    // Size and pixels of other, version + 1; assigning an image to itself does nothing.
    Image& operator=(const Image& other);

    unsigned int width() const;
    unsigned int height() const;
    // width x height x 4.
    unsigned int byteCount() const;
    // The pixel bytes; null when there are none.
    const unsigned char* rawPointer() const;

    // Copies width x height x 4 bytes. Null data, or a size of 2^32 bytes or more, is refused with a
    // failed assertion, leaving the image unchanged and reading nothing; so is a size there is no memory
    // for, logged as an error. A zero-sized image keeps its width and height but holds no pixel bytes.
    void setFromRgba(const unsigned char* rgbaData, unsigned int width, unsigned int height);
    // Copies width x height x 3 bytes, with alpha 255; refused as setFromRgba().
    void setFromRgb(const unsigned char* rgbData, unsigned int width, unsigned int height);
    // Copies the first min(byteCount(), bufferSize) pixel bytes; nothing for a null buffer.
    void getAsRgba(unsigned char* buffer, size_t bufferSize) const;
    // Writes red, green and blue of every pixel when bufferSize holds them all; otherwise nothing.
    void getAsRgb(unsigned char* buffer, size_t bufferSize) const;
    // 0 x 0 without pixel bytes.
    void clear();

    unsigned int version() const;
    // Whether some pixel's alpha is not 255.
    bool hasTransparentPixels() const;

private:
    internal::PimplPointerHolder<ImagePrivate> m_pimpl;
};

} // namespace orv
