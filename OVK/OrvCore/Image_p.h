#pragma once

#include "LibCore/zrfArray.h"

#include <cstdint>

namespace orv {

// Private part of orv::Image.
class ImagePrivate
{
public:
    ImagePrivate();

    // Takes width x height pixels of RGBA bytes (data may be null only for zero pixels); the size
    // must have been checked. False, logged and the image unchanged, when there is no memory for them.
    bool setPixels(const unsigned char* rgbaData, uint32_t width, uint32_t height);
    // A buffer of byteCount bytes in place of the pixels, left unset; false, logged and the image unchanged,
    // when there is no memory for it.
    bool allocatePixels(size_t byteCount, uint32_t width, uint32_t height);

    zrf::Array<unsigned char> m_pixels;
    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_version;
    bool m_hasTransparentPixels;
};

} // namespace orv
