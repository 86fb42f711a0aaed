/*
 * Decides before an upload whether the driver can take a texture, so that callers can leave it out
 * instead of failing midway. The byte count is estimated first, since both refusal messages quote
 * it; then the sides are compared with the driver's limit, and last the memory is asked for.
 */
#include "LibRender/zrfTextureUploadCheck.h"

#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfMemoryAvailable.h"
#include "LibCore/zrfString.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLFunctions.h"

#include <algorithm>
#include <limits>
#include <new>

namespace zrf {

namespace {

// Only reports; the refusal itself is the caller's return value. Without a context group, a logger
// or the error level, nothing is written.
void refuseUpload(OpenGLContext* oglContext, unsigned int width, unsigned int height, uint64_t numBytes, const String& reason)
{
    Logger* logger = oglContext->group() ? oglContext->group()->logger() : nullptr;
    if (!logger || logger->level() < Logger::LEVEL_ERROR) return;
    try
    {
        logger->error(String("Texture of %1 x %2 pixels (%3 bytes): %4; it is left out")
                          .arg(width)
                          .arg(height)
                          .arg(static_cast<unsigned long>(numBytes))
                          .arg(reason),
                      ZRF_CODE_LOCATION);
    }
    catch (std::bad_alloc const&)
    {
        // No memory for the message either: the texture is refused all the same.
    }
}

} // namespace

bool TextureUploadCheck::canUpload(OpenGLContext* oglContext, unsigned int width, unsigned int height, uint64_t bytesPerPixel,
                                   unsigned int layers, bool mipmaps, unsigned int maxSizeQuery, bool log)
{
    if (!oglContext) return false;
    // Saturating: a size no driver takes is refused, never wrapped to a small one.
    const uint64_t pixels = static_cast<uint64_t>(width) * height;
    // For a 1024 x 1024 cube map of 4 bytes per pixel this is 24, giving 25165824 bytes, or
    // 33554432 with mipmaps.
    const uint64_t perPixel = bytesPerPixel * layers;
    // The cap is half the range, which leaves room for the third added below. Testing perPixel
    // first avoids a division by zero.
    uint64_t numBytes = perPixel != 0 && pixels > std::numeric_limits<uint64_t>::max() / 2 / perPixel
                            ? std::numeric_limits<uint64_t>::max() / 2
                            : pixels * perPixel;
    // Each level has about a quarter of the pixels of the one before, and 1/4 + 1/16 + ...
    // approaches 1/3.
    if (mipmaps) numBytes += numBytes / 3;
    int largest = 0;
    oglContext->functions()->glGetIntegerv(maxSizeQuery, &largest);
    // A side equal to the limit passes.
    if (largest > 0 && (width > static_cast<unsigned int>(largest) || height > static_cast<unsigned int>(largest)))
    {
        if (log)
        {
            refuseUpload(oglContext, width, height, numBytes,
                         String("a side is larger than the %1 pixels of the largest texture the driver takes").arg(largest));
        }
        return false;
    }
    // The driver takes its copy from the process's heap and address space.
    uint64_t left = 0;
    // An empty texture needs no memory and skips the question.
    if (numBytes > 0 && !MemoryAvailable::canHave(numBytes, &left))
    {
        if (log)
        {
            refuseUpload(oglContext, width, height, numBytes,
                         String("the driver's copy of its pixels needs more than the %1 bytes the process can take now")
                             .arg(static_cast<unsigned long>(left)));
        }
        return false;
    }
    return true;
}

} // namespace zrf
