#include "OrvCore/Image_p.h"

#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfOutOfMemoryLog.h"

#include <cstring>
#include <new>

namespace orv {

ImagePrivate::ImagePrivate() : m_width(0), m_height(0), m_version(0), m_hasTransparentPixels(false)
{
}

bool ImagePrivate::allocatePixels(size_t byteCount, uint32_t width, uint32_t height)
{
    // A size from a file or the user may be more than the machine has: the old pixels stay until the new
    // buffer exists, and a failed allocation is a refusal, never a write through a null buffer.
    return zrf::OutOfMemoryLog::Run(
        [] { return ZRF_LOGGER("orv.core"); },
        [width, height] { return zrf::String("Not enough memory for an image of %1 x %2 pixels").arg(width).arg(height); },
        [&] {
            if (m_pixels.size() != byteCount) m_pixels.resize(byteCount);
            return true;
        });
}

bool ImagePrivate::setPixels(const unsigned char* rgbaData, uint32_t width, uint32_t height)
{
    const size_t byteCount = static_cast<size_t>(width) * height * 4;
    if (byteCount == 0)
    {
        m_pixels.clear();
        m_hasTransparentPixels = false;
    }
    else
    {
        if (!allocatePixels(byteCount, width, height)) return false;
        m_hasTransparentPixels = false;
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
    return true;
}

} // namespace orv
