#pragma once

// Shared by the block-file fuzz targets: quiet logging and the temporary file that holds each input.

#include "LibCore/zrfLogManager.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

/// Silences logging: bad input is logged by design; the fuzzer only looks for crashes, hangs and excessive memory.
inline void XqfFuzzQuietLogging()
{
    zrf::LogManager::instance()->setLevelRecursive("", 0);
}

/// The process's temporary input file, made from the mkstemp template on the first call and removed at exit.
inline std::string const& XqfFuzzInputPath(char const* nameTemplate)
{
    static std::string const path = [nameTemplate] {
        std::string name(nameTemplate);
        int const fd = ::mkstemp(name.data());
        if (fd >= 0)
        {
            ::close(fd);
        }
        std::atexit([] { std::remove(XqfFuzzInputPath(nullptr).c_str()); });
        return name;
    }();
    return path;
}

/// Writes the input to the temporary file; false when it cannot be opened.
inline bool XqfFuzzWriteInput(std::string const& path, uint8_t const* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        return false;
    }
    if (size > 0)
    {
        std::fwrite(data, 1, size, file);
    }
    std::fclose(file);
    return true;
}
