#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfColor4ub.h"
#include "LibCore/zrfObject.h"

#include <cstddef>

namespace zrf {

/// In-memory RGBA image, four bytes per pixel (r, g, b, a). Rows follow each other without gaps,
/// row 0 first; pixel (x, y) starts at byte (x + y·width)·4. A new image is empty (no bytes, size 0 × 0).
/// Byte counts are computed in 64 bits; images above MAX_BYTE_COUNT bytes are refused, and so are pixels there
/// is no memory for (logged at error level; nothing thrown).
class TextureImage : public Object
{
public:
    /// Largest accepted pixel byte count (2 GiB − 1).
    static constexpr size_t MAX_BYTE_COUNT = 0x7FFFFFFF;

    /// Empty image.
    TextureImage();
    /// Copies bytes and size; throws std::bad_alloc when there is no memory for the copy.
    TextureImage(const TextureImage& other);
    /// Swaps with the copy passed by value.
    TextureImage& operator=(TextureImage other);
    ~TextureImage() override;

    /// True when width, height and byte count are equal and every byte is equal.
    bool operator==(const TextureImage& other) const;
    bool operator!=(const TextureImage& other) const { return !(*this == other); }

    /// Resizes to width·height pixels, keeping the existing bytes up to the smaller size (new bytes
    /// are unset), and sets the size. A size of 0 pixels fails the assertion "numBytes > 0" and leaves
    /// no bytes (the size is still set). A size above MAX_BYTE_COUNT is logged and refused, the image
    /// unchanged, and so is a size there is no memory for. Returns whether the pixels were allocated.
    bool allocate(unsigned int width, unsigned int height);
    /// Replaces the pixels by a copy of width·height·4 bytes from rgbaData and sets the size. Asserts
    /// a non-zero size; refuses (logs, image unchanged) sizes above MAX_BYTE_COUNT. Without memory for the
    /// pixels it logs and returns false, the image left empty (0 × 0).
    bool setData(const unsigned char* rgbaData, unsigned int width, unsigned int height);
    /// Replaces the pixels by width·height pixels built from three bytes each and alpha 255. Asserts
    /// that rgbData is given and the size is not zero; refuses sizes above MAX_BYTE_COUNT, and without memory
    /// leaves the image empty as setData() does.
    bool setFromRgb(const unsigned char* rgbData, unsigned int width, unsigned int height);
    /// The same from an array, which must hold exactly width·height·3 bytes (asserted).
    bool setFromRgb(const Array<unsigned char>& rgbData, unsigned int width, unsigned int height);
    /// A new array with three bytes r, g, b per pixel in pixel order; empty for an empty image.
    ref<Array<unsigned char>> toRgb() const;

    /// The first pixel byte, or null for an image without bytes.
    const unsigned char* ptr() const { return m_dataRgba->ptr(); }
    unsigned char* ptr() { return m_dataRgba->ptr(); }
    /// Width and height in pixels.
    unsigned int width() const { return m_width; }
    unsigned int height() const { return m_height; }

    /// Writes the pixel at (x, y); the coordinates are not checked.
    void setPixel(unsigned int x, unsigned int y, const Color4ub& color)
    {
        unsigned char* p = m_dataRgba->ptr() + byteOffset(x, y);
        p[0] = color.r();
        p[1] = color.g();
        p[2] = color.b();
        p[3] = color.a();
    }
    /// The pixel at (x, y); the coordinates are not checked.
    Color4ub pixel(unsigned int x, unsigned int y) const
    {
        const unsigned char* p = m_dataRgba->ptr() + byteOffset(x, y);
        return Color4ub(p[0], p[1], p[2], p[3]);
    }

    /// Writes the colour into every pixel.
    void fill(const Color4ub& color);
    /// Writes the alpha byte of every pixel, leaving r, g and b.
    void fillAlpha(unsigned char alpha);
    /// Reverses the order of the rows.
    void flipVertical();
    /// Exchanges the four bytes of two pixels given by number (x + y·width); not checked.
    void swapPixels(unsigned int pixelA, unsigned int pixelB);
    /// Exchanges pixels and size with other.
    void swap(TextureImage& other);

private:
    size_t byteOffset(unsigned int x, unsigned int y) const
    {
        return (static_cast<size_t>(x) + static_cast<size_t>(y) * m_width) * 4;
    }
    static bool checkByteCount(unsigned int width, unsigned int height, size_t* numBytes);
    // Makes the buffer numBytes long, its bytes kept up to the smaller size with keep, the image emptied first
    // without; false, logged, when there is no memory (the image as it was with keep, empty without).
    bool resizeBytes(size_t numBytes, unsigned int width, unsigned int height, bool keep);

    ref<Array<unsigned char>> m_dataRgba; // never null; a reference so that swap() is cheap
    unsigned int m_width;
    unsigned int m_height;
};

} // namespace zrf
