/*
 * Opens C files through one shared path that turns away empty names or modes; the caller must
 * close the result.
 */
#include "LibIo/zrfFile.h"

namespace zrf {

FILE* File::fopen(const String& fileName, const String& mode)
{
    const std::string name = fileName.toUtf8String();
    const std::string openMode = mode.toUtf8String();
    if (name.empty() || openMode.empty()) return nullptr;
    // Without the leading ::, the name would resolve to this member function.
    return ::fopen(name.c_str(), openMode.c_str());
}

FILE* File::shared_fopen(const String& fileName, const String& mode, FileSharedAccessMode)
{
    return File::fopen(fileName, mode);
}

} // namespace zrf
