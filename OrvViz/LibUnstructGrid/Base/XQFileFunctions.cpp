/*
 * Probes and positions open C streams, takes paths apart and rebuilds them as text, and asks the
 * system about access rights. The stream helpers accept a null file and answer false or 0. The
 * path functions work on wide strings without looking at the disk, so a result need not name an
 * existing file. Replacing and removing an extension share one rule for finding it, and the
 * relative and absolute conversions are counterparts. The access checks convert the path to UTF-8
 * just before the system call.
 */
#include "LibUnstructGrid/Base/XQFileFunctions.h"

#include "LibCore/zrfString.h"

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

const wchar_t QUOTE = L'"';
const wchar_t BACKSLASH = L'\\';

std::wstring toW(XQString const& s)
{
    return std::wstring(~s);
}

XQString fromW(std::wstring const& s)
{
    return XQString(s.c_str());
}

std::wstring withoutQuotes(std::wstring s)
{
    // Removes quotes at any position, not just a surrounding pair.
    s.erase(std::remove(s.begin(), s.end(), QUOTE), s.end());
    return s;
}

bool isSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f' || c == L'\v';
}

std::wstring trimmed(std::wstring const& s)
{
    size_t first = 0;
    size_t last = s.size();
    while (first < last && isSpace(s[first]))
        ++first;
    while (last > first && isSpace(s[last - 1]))
        --last;
    return s.substr(first, last - first);
}

bool isBlank(std::wstring const& s)
{
    // An empty text passes the loop untouched and counts as blank.
    for (wchar_t c : s)
    {
        if (c != L' ' && c != L'\t' && c != L'\r' && c != L'\n')
            return false;
    }
    return true;
}

bool isSeparator(wchar_t c)
{
    return c == L'/' || c == BACKSLASH;
}

// Position of the last "/" or backslash, whichever is later; npos without one.
size_t lastSeparator(std::wstring const& s)
{
    return s.find_last_of(L"/\\");
}

// Non-empty components between "/" and backslash separators.
std::vector<std::wstring> splitComponents(std::wstring const& s)
{
    std::vector<std::wstring> parts;
    size_t start = 0;
    // Repeated, leading and trailing separators yield no component: "/a//b/" gives a and b. The
    // last step sets start one past the size, which ends the loop.
    while (start <= s.size())
    {
        size_t end = start;
        while (end < s.size() && !isSeparator(s[end]))
            ++end;
        if (end > start)
            parts.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string toUtf8(wchar_t const* path)
{
    return zrf::String(path).toUtf8String();
}

bool pathExists(wchar_t const* path)
{
    return ::access(toUtf8(path).c_str(), F_OK) == 0;
}

// Conditions shared by XQReplaceFileExtension and XQRemoveFileExtension: the position of the last ".",
// or npos when the path has no extension to work on.
size_t extensionDot(std::wstring const& path)
{
    const size_t dot = path.rfind(L'.');
    // A dot in first place belongs to the name, so ".profile" has no extension here.
    if (dot == std::wstring::npos || dot == 0)
        return std::wstring::npos;
    size_t separator = path.rfind(BACKSLASH);
    if (separator == std::wstring::npos)
        separator = path.rfind(L'/');
    // A dot before the last separator belongs to a folder: in "/data.v1/model" the dot is at 5 and
    // the separator at 8, so there is no extension.
    if (separator != std::wstring::npos && separator > dot)
        return std::wstring::npos;
    return dot;
}

} // namespace

// ---- Open streams ----

bool XQCheckBinary(FILE* file)
{
    if (!file)
        return false;
    // The caller's position is not kept: the stream is at its start afterwards. Only the first
    // 1024 bytes are judged, and an empty file counts as text.
    std::rewind(file);
    unsigned char buffer[1024];
    const size_t numRead = std::fread(buffer, 1, sizeof(buffer), file);
    std::rewind(file);
    for (size_t i = 0; i < numRead; ++i)
    {
        const unsigned char c = buffer[i];
        // Tab, line feed, carriage return and 32 to 254 pass as text, so UTF-8 letters do as well.
        // A zero byte or 255 makes the file binary, as in UTF-16 text that begins with FF FE.
        if (c == 9 || c == 10 || c == 13 || (c >= 32 && c <= 254))
            continue;
        return true;
    }
    return false;
}

bool XQCheckSwap(FILE* file, int min, int max)
{
    if (!file)
        return false;
    std::rewind(file);
    int value = 0;
    const size_t numRead = std::fread(&value, 4, 1, file);
    std::rewind(file);
    if (numRead != 1)
        return false;
    // Tests the first four bytes in reversed order only. On a little-endian machine the bytes 00
    // 00 00 05 read as 83886080 and swap to 5, which lies in a range of 1 to 100 and gives true.
    XQByteSwap(reinterpret_cast<unsigned char*>(&value), 4, 1);
    return value >= min && value <= max;
}

void XQByteSwap(unsigned char* data, unsigned int size, unsigned int count)
{
    // Sizes outside 2 to 32 leave the data as it is, without any report.
    if (!data || size < 2 || size > 32)
        return;
    for (unsigned int item = 0; item < count; ++item)
    {
        // The widening to size_t keeps the offset from wrapping in 32 bits when the data is larger
        // than 4 GiB.
        unsigned char* first = data + static_cast<size_t>(item) * size;
        unsigned char* last = first + size - 1;
        // The two ends move towards each other and swap; with an odd size the middle byte stays in
        // place.
        while (first < last)
        {
            const unsigned char t = *first;
            *first++ = *last;
            *last-- = t;
        }
    }
}

int64_t XQGetFileSize(FILE* file)
{
    if (!file)
        return 0;
    struct stat status;
    // Asking the descriptor leaves the stream position alone, but bytes still in the stream's
    // write buffer are not counted. A result of 0 can mean an empty file or a failure.
    if (::fstat(::fileno(file), &status) != 0)
        return 0;
    return static_cast<int64_t>(status.st_size);
}

bool XQGetFilePos(FILE* file, fpos_t* pos)
{
    return file && pos && std::fgetpos(file, pos) == 0;
}

bool XQSetFilePos(FILE* file, fpos_t pos)
{
    // The position must come from XQGetFilePos on the same stream, because fpos_t is opaque and
    // cannot be computed.
    return file && std::fsetpos(file, &pos) == 0;
}

bool XQSetFilePosFromCurrent(FILE* file, long offset)
{
    return file && std::fseek(file, offset, SEEK_CUR) == 0;
}

bool XQSetFilePosStart(FILE* file)
{
    return file && std::fseek(file, 0, SEEK_SET) == 0;
}

bool XQSetFilePosEnd(FILE* file)
{
    return file && std::fseek(file, 0, SEEK_END) == 0;
}

// ---- Paths ----

XQString XQGetDirectorySeparator()
{
    return XQString(L"/");
}

bool XQIsRelativePath(XQString const& path)
{
    wchar_t const* text = ~path;
    // Only a leading forward slash makes a path absolute, so "C:/data" counts as relative.
    return text[0] != L'/';
}

XQString XQGetAsNativePath(XQString const& path)
{
    if (path.IsNull())
        return path;
    std::wstring s = toW(path);
    std::replace(s.begin(), s.end(), BACKSLASH, L'/');
    return fromW(s);
}

XQString XQGetFilePath(XQString const& path, bool withSeparator)
{
    const std::wstring s = toW(path);
    const size_t slash = s.rfind(L'/');
    if (slash == std::wstring::npos)
        return XQString(L"");
    // The root is returned as "/" whatever withSeparator says, since without its slash it would be
    // empty.
    if (slash == 0)
        return XQString(L"/");
    std::wstring folder = withoutQuotes(s.substr(0, slash));
    if (withSeparator)
        folder += L'/';
    return fromW(folder);
}

XQString XQGetFileName(XQString const& path, bool withExtension)
{
    const std::wstring s = toW(path);
    const size_t slash = s.rfind(L'/');
    // Quotes are dropped only when a folder was split off, which can separate a quote from its
    // partner; a bare name is taken as it stands.
    std::wstring name = slash == std::wstring::npos ? s : withoutQuotes(s.substr(slash + 1));
    if (!withExtension)
    {
        const size_t dot = name.rfind(L'.');
        // Cuts at the last dot only: "a.tar.gz" becomes "a.tar", and ".profile" stays whole.
        if (dot != std::wstring::npos && dot > 0)
            name.resize(dot);
    }
    return fromW(name);
}

XQString XQGetFileExtension(XQString const& path)
{
    if (path.IsEmpty())
        return XQString(L"");
    const std::wstring name = toW(XQGetFileName(path, true));
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos)
        return XQString(L"");
    // The dot is part of the result: "/data/a.txt" gives ".txt".
    return fromW(name.substr(dot));
}

void XQReplaceFileExtension(XQString* path, XQString extension)
{
    if (!path || extension.IsBlank())
        return;
    std::wstring s = toW(*path);
    const size_t dot = extensionDot(s);
    // A path without an extension is left alone; XQSetFileExtension is the one that appends.
    if (dot == std::wstring::npos)
        return;
    std::wstring ext = toW(extension);
    if (ext[0] != L'.')
        ext.insert(ext.begin(), L'.');
    s.resize(dot);
    *path = fromW(s + ext);
}

void XQSetFileExtension(XQString* path, XQString extension, bool replace)
{
    if (!path || extension.IsBlank())
        return;
    std::wstring ext = toW(extension);
    if (ext[0] != L'.')
        ext.insert(ext.begin(), L'.');
    const XQString current = XQGetFileExtension(*path);
    // With nothing to replace, the extension is appended whatever the replace flag says.
    if (current.IsBlank())
    {
        *path = fromW(toW(*path) + ext);
        return;
    }
    // Without replace, "a.vtf" and "txt" give "a.vtf.txt", while an equal extension is not
    // doubled. The comparison is case-sensitive, so "a.TXT" becomes "a.TXT.txt".
    if (replace || toW(current) == ext)
    {
        XQReplaceFileExtension(path, fromW(ext));
        return;
    }
    *path = fromW(toW(*path) + ext);
}

bool XQRemoveFileExtension(XQString* path)
{
    if (!path)
        return false;
    std::wstring s = toW(*path);
    const size_t dot = extensionDot(s);
    if (dot == std::wstring::npos)
        return false;
    s.resize(dot);
    *path = fromW(s);
    return true;
}

XQString XQCombinePathAndFileName(XQString const& folder, XQString const& name)
{
    std::wstring result = toW(folder);
    // The test for an empty folder keeps a bare name relative; a slash in front would move it to
    // the root.
    if (!result.empty() && result.back() != L'/')
        result += L'/';
    result += toW(name);
    return fromW(result);
}

bool XQCompareFileNames(XQString name1, XQString name2)
{
    const std::wstring a = trimmed(toW(name1));
    const std::wstring b = trimmed(toW(name2));
    const bool absoluteA = !a.empty() && isSeparator(a[0]);
    const bool absoluteB = !b.empty() && isSeparator(b[0]);
    // Must be compared separately, because splitting loses the leading slash and "/a/b" would
    // equal "a/b".
    if (absoluteA != absoluteB)
        return false;

    auto significant = [](std::wstring const& s) {
        std::vector<std::wstring> parts = splitComponents(s);
        // Single dots are ignored but ".." is not resolved, so "a/../b" and "b" count as
        // different.
        parts.erase(std::remove(parts.begin(), parts.end(), std::wstring(L".")), parts.end());
        return parts;
    };
    return significant(a) == significant(b);
}

XQString XQQuoteFileName(XQString name)
{
    // Quotes go first so that blanks inside them are trimmed too; quoting an already quoted name
    // therefore gives the same text.
    const std::wstring s = trimmed(withoutQuotes(toW(name)));
    return fromW(std::wstring(1, QUOTE) + s + QUOTE);
}

XQString XQGetRelativeFilename(XQString const& path, XQString const& base)
{
    const std::wstring p = toW(path);
    const std::wstring b = toW(base);
    if (p.empty() || b.empty() || p[0] != L'/' || b[0] != L'/')
        return path;

    const size_t pathSeparator = lastSeparator(p);
    const size_t baseSeparator = lastSeparator(b);
    const std::vector<std::wstring> pathFolders = splitComponents(p.substr(0, pathSeparator));
    // The text after the last separator of base is ignored, so a folder used as base must end with
    // a separator.
    const std::vector<std::wstring> baseFolders = splitComponents(b.substr(0, baseSeparator));
    const std::wstring name = p.substr(pathSeparator + 1);

    size_t common = 0;
    while (common < pathFolders.size() && common < baseFolders.size() && pathFolders[common] == baseFolders[common])
        ++common;
    // With no shared top folder the absolute path is kept, not climbed down to through the root.
    if (common == 0)
        return path;
    if (common == pathFolders.size() && name.empty())
        return path;

    std::wstring result;
    // One step up for each base folder that is not shared: from "/a/d/e/x" to "/a/b/c.txt" only a
    // is common, which gives "../../b/c.txt".
    for (size_t i = common; i < baseFolders.size(); ++i)
        result += L"../";
    for (size_t i = common; i < pathFolders.size(); ++i)
    {
        result += pathFolders[i];
        result += L'/';
    }
    result += name;
    return fromW(result);
}

XQString XQGetAbsoluteFilename(XQString const& relative, XQString const& base)
{
    const std::wstring r = toW(relative);
    const std::wstring b = toW(base);
    if ((!r.empty() && r[0] == L'/') || b.empty() || b[0] != L'/')
        return relative;

    // Resolved on the text alone: nothing is opened. ".." above the root stays at the root.
    std::vector<std::wstring> folders = splitComponents(withoutQuotes(b.substr(0, b.rfind(L'/'))));
    for (std::wstring const& part : splitComponents(r))
    {
        if (part == L".")
            continue;
        // With base "/a/b/m.vtf", "../img/p.png" removes b and then adds its own parts, giving
        // "/a/img/p.png".
        if (part == L"..")
        {
            if (!folders.empty())
                folders.pop_back();
            continue;
        }
        folders.push_back(part);
    }

    std::wstring result;
    for (std::wstring const& folder : folders)
    {
        result += L'/';
        result += folder;
    }
    // Joining drops a trailing separator, so it is restored for a folder. An empty relative name
    // gives the base folder with its slash, and an empty result becomes the root.
    if (result.empty() || (!r.empty() && isSeparator(r.back())) || splitComponents(r).empty())
        result += L'/';
    return fromW(result);
}

XQString XQGetFileDisplayName(XQString const& path, XQString const& currentFolder, int maxLength)
{
    if (path.IsBlank())
        return XQString(L"");

    const std::wstring p = toW(path);
    const std::wstring current = toW(currentFolder);
    const size_t slash = p.rfind(L'/');
    std::wstring folder = slash == std::wstring::npos ? std::wstring() : withoutQuotes(p.substr(0, slash + 1));
    const std::wstring name = toW(XQGetFileName(path, true));
    // The folder was cut with its slash, which has to go before it can equal a current folder
    // written without one.
    if (!current.empty() && !folder.empty() && current.back() != BACKSLASH)
        folder.pop_back();

    // A negative length becomes 0, because the direct cast would make it a huge limit.
    const size_t limit = maxLength < 0 ? 0 : static_cast<size_t>(maxLength);
    if (folder == current)
        return fromW(name);
    if (p.size() < limit)
        return path;
    if (name.size() >= limit)
        return fromW(name);

    // Shorten over the backslash-separated components: head\...\tail name.
    const bool share = p.size() >= 2 && p[0] == BACKSLASH && p[1] == BACKSLASH;
    const std::wstring body = share ? p.substr(2) : p;
    std::vector<size_t> starts;
    starts.push_back(0);
    for (size_t i = 0; i < body.size(); ++i)
    {
        if (body[i] == BACKSLASH)
            starts.push_back(i + 1);
    }
    // Fewer than two backslashes leave no two leading components to keep, so a path with forward
    // slashes alone ends here with its bare name.
    if (starts.size() < 3)
        return fromW(name);
    std::wstring head = body.substr(0, starts[2] - 1);
    if (share)
        head = L"\\\\" + head;
    const std::wstring ellipsis = L"\\...\\";
    const std::wstring candidate = head + ellipsis + name;
    // Head and name are not shortened any further, so the text can be longer than maxLength.
    if (candidate.size() >= limit)
        return fromW(candidate);

    std::wstring t = body.substr(starts[2]);
    size_t cut = t.rfind(BACKSLASH);
    if (cut != std::wstring::npos)
        t.resize(cut);
    auto nextComponent = [](std::wstring const& s) {
        const size_t b = s.rfind(BACKSLASH);
        return b == std::wstring::npos ? s : s.substr(b + 1);
    };
    std::wstring next = nextComponent(t);
    std::wstring tail;
    // Folders nearest the name are added first. Clearing t after its last component makes next
    // empty, which ends the loop.
    while (head.size() + ellipsis.size() + tail.size() + name.size() + next.size() < limit && !next.empty())
    {
        tail = next + L"\\" + tail;
        cut = t.rfind(BACKSLASH);
        if (cut == std::wstring::npos)
            t.clear();
        else
            t.resize(cut);
        next = nextComponent(t);
    }
    return fromW(head + ellipsis + tail + name);
}

// ---- Access ----

bool XQFileAccess(wchar_t const* path, XQFileAccessType type)
{
    if (!path)
        return false;
    int mode;
    switch (type)
    {
    case XQ_FILE_ACCESS_READ:
        mode = R_OK;
        break;
    case XQ_FILE_ACCESS_WRITE:
        mode = W_OK;
        break;
    case XQ_FILE_ACCESS_READWRITE:
        mode = R_OK | W_OK;
        break;
    case XQ_FILE_ACCESS_EXISTS:
        mode = F_OK;
        break;
    default:
        return false;
    }
    // The answer holds for this moment only; rights can change before the file is opened, so the
    // open itself still needs checking.
    return ::access(toUtf8(path).c_str(), mode) == 0;
}

bool XQCheckFileAccess(wchar_t const* path, XQFileAccessType type)
{
    if (!path)
        return false;
    const bool exists = pathExists(path);
    // Only a plain write request may go on for a missing file; READWRITE needs the file to exist,
    // because there must be something to read.
    if (exists || type != XQ_FILE_ACCESS_WRITE)
    {
        if (!exists)
            return false;
        if (type == XQ_FILE_ACCESS_EXISTS)
            return true;
        return XQFileAccess(path, type);
    }

    // A file still to be written: its folder must be writable.
    const std::wstring p(path);
    const size_t slash = p.rfind(L'/');
    std::wstring folder = slash == std::wstring::npos ? std::wstring() : withoutQuotes(p.substr(0, slash + 1));
    // A bare file name has no folder part and is checked against the working directory.
    if (isBlank(folder))
        folder = L".";
    // For a folder that begins with two backslashes, existence is enough and write permission is
    // not asked for.
    if (folder.size() >= 2 && folder[0] == BACKSLASH && folder[1] == BACKSLASH)
        return pathExists(folder.c_str());
    return XQFileAccess(folder.c_str(), XQ_FILE_ACCESS_WRITE);
}
