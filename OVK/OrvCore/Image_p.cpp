#include "OrvCore/Image_p.h"

#include <cstring>

namespace orv {

ImagePrivate::ImagePrivate() : m_width(0), m_height(0), m_version(0), m_hasTransparentPixels(false)
{
}

void ImagePrivate::setPixels(const unsigned char* rgbaData, uint32_t width, uint32_t height)
{
    m_hasTransparentPixels = false;
    const size_t byteCount = static_cast<size_t>(width) * height * 4;
    if (byteCount == 0)
    {
        m_pixels.clear();
    }
    else
    {
        m_pixels.resize(byteCount);
        std::memcpy(m_pixels.ptr(), rgbaData, byteCount);
        for (size_t i = 3; i < byteCount; i += 4)
        {
            if (rgbaData[i] != 255)
            {
                m_hasTransparentPixels = true;
                break;
            }
        }
    }
    m_width = width;
    m_height = height;
    ++m_version;
}

} // namespace orv
