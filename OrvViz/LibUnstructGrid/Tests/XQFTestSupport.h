#pragma once

// Small helpers shared by the block-file tests: native-order word buffers for hand-made binary files,
// and text files.

#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFBlockType.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace XQFTestSupport
{

/// 32-bit words in the machine's byte order.
inline std::string Words(std::initializer_list<int32_t> words)
{
    std::string bytes;
    for (int32_t w : words)
    {
        bytes.append(reinterpret_cast<char const*>(&w), 4);
    }
    return bytes;
}

/// One float in the machine's byte order.
inline std::string Float(float value)
{
    return std::string(reinterpret_cast<char const*>(&value), 4);
}

/// An 80-byte text field.
inline std::string C80(std::string const& text)
{
    std::string field(XQF_C80_SIZE, '\0');
    std::memcpy(&field[0], text.data(), text.size() < field.size() ? text.size() : field.size());
    return field;
}

/// The header of an uncompressed binary file (version 1).
inline std::string BinaryHeader()
{
    return Words({XQF_MAGIC_1, XQF_MAGIC_2, XQF_MAGIC_3, 1});
}

/// The header of a compressed binary file (version 2, file-info size 4, compressed flag 1).
inline std::string CompressedHeader()
{
    return Words({XQF_MAGIC_1, XQF_MAGIC_2, XQF_MAGIC_3, 2, 4, 1});
}

/// Writes text to a new temporary file and returns its path.
inline std::string TextFile(std::string const& content, std::string const& stem = "xqf-test")
{
    std::string const path = XqfTestFiles::TempPath(stem);
    XqfTestFiles::WriteBytes(path, content);
    return path;
}

/// The one-file list that opens path.
inline XQStringArray FileList(std::string const& path)
{
    XQStringArray files;
    files.AddGrow(XQString(path.c_str()));
    return files;
}

/// The messages a capture scope received, as narrow text.
inline std::vector<std::string> Messages(zrf::LogCaptureScope& scope)
{
    std::vector<std::string> out;
    for (zrf::String const& message : scope.messages())
    {
        out.push_back(message.toStdString());
    }
    return out;
}

/// True when one of the captured messages equals text.
inline bool HasMessage(zrf::LogCaptureScope& scope, std::string const& text)
{
    for (std::string const& message : Messages(scope))
    {
        if (message == text)
        {
            return true;
        }
    }
    return false;
}

/// True when one of the captured messages begins with text.
inline bool HasMessageStartingWith(zrf::LogCaptureScope& scope, std::string const& text)
{
    for (std::string const& message : Messages(scope))
    {
        if (message.compare(0, text.size(), text) == 0)
        {
            return true;
        }
    }
    return false;
}

/// The logger of the block-file classes.
inline char const* XqfLogger()
{
    return "orv.zrf.unstruct.xqf";
}

} // namespace XQFTestSupport
