#pragma once

#include "LibCore/zrfString.h"

#include <cstdio>

namespace zrf {

// C files named by framework strings (converted to UTF-8).
class File
{
public:
    // Sharing modes of other platforms; none has an effect here.
    enum FileSharedAccessMode
    {
        SHARE_DENY_NONE = 0,
        SHARE_DENY_READ = 1,
        SHARE_DENY_WRITE = 2,
        SHARE_DENY_READ_WRITE = 3
    };

    // fopen of the UTF-8 file name with the mode; null on failure.
    static FILE* fopen(const String& fileName, const String& mode);
    // The same; the sharing mode is ignored.
    static FILE* shared_fopen(const String& fileName, const String& mode, FileSharedAccessMode sharedAccessMode);
};

} // namespace zrf
