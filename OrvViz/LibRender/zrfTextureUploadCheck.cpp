#include "LibRender/zrfTextureUploadCheck.h"

#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLFunctions.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>

namespace zrf {

namespace {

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

// The bytes the process can still take now: what its address-space limit leaves above what it maps, and what the
// system has available (the driver takes its copy from the same heap and address space). Nothing is allocated to
// find out, so that asking costs nothing where the answer is no.
uint64_t processCanTake()
{
    uint64_t left = std::numeric_limits<uint64_t>::max();
    rlimit limit = {};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    {
        uint64_t pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r"))
        {
            unsigned long long value = 0;
            if (std::fscanf(statm, "%llu", &value) == 1) pages = value;
            std::fclose(statm);
        }
        const uint64_t mapped = pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
        left = limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 0;
    }
    if (FILE* meminfo = std::fopen("/proc/meminfo", "r"))
    {
        char line[256];
        while (std::fgets(line, sizeof(line), meminfo))
        {
            unsigned long long kib = 0;
            if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1)
            {
                left = std::min<uint64_t>(left, static_cast<uint64_t>(kib) * 1024);
                break;
            }
        }
        std::fclose(meminfo);
    }
    return left;
}

} // namespace

bool TextureUploadCheck::canUpload(OpenGLContext* oglContext, unsigned int width, unsigned int height, uint64_t bytesPerPixel,
                                   unsigned int layers, bool mipmaps, unsigned int maxSizeQuery, bool log)
{
    if (!oglContext) return false;
    // Saturating: a size no driver takes is refused, never wrapped to a small one.
    const uint64_t pixels = static_cast<uint64_t>(width) * height;
    const uint64_t perPixel = bytesPerPixel * layers;
    uint64_t numBytes = perPixel != 0 && pixels > std::numeric_limits<uint64_t>::max() / 2 / perPixel
                            ? std::numeric_limits<uint64_t>::max() / 2
                            : pixels * perPixel;
    if (mipmaps) numBytes += numBytes / 3;
    int largest = 0;
    oglContext->functions()->glGetIntegerv(maxSizeQuery, &largest);
    if (largest > 0 && (width > static_cast<unsigned int>(largest) || height > static_cast<unsigned int>(largest)))
    {
        if (log)
        {
            refuseUpload(oglContext, width, height, numBytes,
                         String("a side is larger than the %1 pixels of the largest texture the driver takes").arg(largest));
        }
        return false;
    }
    const uint64_t left = numBytes > 0 ? processCanTake() : 0;
    if (numBytes > left)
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
