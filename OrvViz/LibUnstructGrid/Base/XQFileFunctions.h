#pragma once

#include "LibUnstructGrid/Base/XQString.h"

#include <cstdint>
#include <cstdio>

// Functions of the data libraries on open C streams (text/binary and byte-order detection, byte
// swapping, size and position) and on path strings ("/" separated; several functions also accept a
// backslash as separator, as stated). Nothing here throws; failures give false, 0 or the stated string.

/// Kinds of access test.
enum XQFileAccessType : int
{
    XQ_FILE_ACCESS_READ = 0,
    XQ_FILE_ACCESS_WRITE = 1,
    XQ_FILE_ACCESS_READWRITE = 2,
    XQ_FILE_ACCESS_EXISTS = 3
};

// ---- Open streams ----

/// True when one of the first 1024 bytes is outside TAB, LF, CR and 32..254; an empty file is text.
/// The stream is rewound before and after. False for a null stream.
bool XQCheckBinary(FILE* file);
/// True when the first 4 bytes, read as a native int and byte-reversed, lie in [min, max]: the file
/// was written with the other byte order. The stream is rewound before and after; false when fewer
/// than 4 bytes can be read or for a null stream.
bool XQCheckSwap(FILE* file, int min, int max);
/// Reverses the bytes of each of count consecutive items of size bytes in place; sizes 1 and above 32
/// are left alone.
void XQByteSwap(unsigned char* data, unsigned int size, unsigned int count);
/// Size in bytes from the stream's file status; 0 for a null stream or when the status cannot be read.
int64_t XQGetFileSize(FILE* file);
/// fgetpos; false for a null stream.
bool XQGetFilePos(FILE* file, fpos_t* pos);
/// fsetpos; false for a null stream.
bool XQSetFilePos(FILE* file, fpos_t pos);
/// fseek from the current position; false for a null stream.
bool XQSetFilePosFromCurrent(FILE* file, long offset);
/// fseek to the start; false for a null stream.
bool XQSetFilePosStart(FILE* file);
/// fseek to the end; false for a null stream.
bool XQSetFilePosEnd(FILE* file);

// ---- Paths ----

/// "/".
XQString XQGetDirectorySeparator();
/// True for an empty path and any path not beginning with "/".
bool XQIsRelativePath(XQString const& path);
/// Every backslash replaced by "/".
XQString XQGetAsNativePath(XQString const& path);
/// The part before the last "/" ("/" appended with the flag); "/" when the only "/" is the first
/// character; empty without "/". Quote characters are removed.
XQString XQGetFilePath(XQString const& path, bool withSeparator);
/// The part after the last "/", quote characters removed (a path without "/" is taken whole, quotes
/// kept); without the flag cut before its last "." unless that "." is the first character.
XQString XQGetFileName(XQString const& path, bool withExtension);
/// From the last "." of the file name to the end ("." included); empty without "." or for an empty path.
XQString XQGetFileExtension(XQString const& path);
/// Replaces an existing extension (a "." is put in front of the new one when missing); nothing for a
/// blank extension or a path without an extension.
void XQReplaceFileExtension(XQString* path, XQString extension);
/// Appends the extension when the path has none; replaces the current one with the flag or when it is
/// the same; otherwise appends it to the existing one (a.txt with .xqf gives a.txt.xqf).
void XQSetFileExtension(XQString* path, XQString extension, bool replace);
/// Cuts the extension; false and no change when the path has none.
bool XQRemoveFileExtension(XQString* path);
/// folder + "/" (unless the folder is empty or ends with "/") + name.
XQString XQCombinePathAndFileName(XQString const& folder, XQString const& name);
/// True when both paths, trimmed and with backslashes read as "/", name the same sequence of path
/// components (repeated separators and "." components do not count). Exact, case-sensitive.
bool XQCompareFileNames(XQString name1, XQString name2);
/// The name without quote characters, trimmed, enclosed in one pair of quote characters.
XQString XQQuoteFileName(XQString name);
/// The path relative to the folder of base, compared by whole path components ("/" or backslash);
/// the path unchanged when either is not absolute, when they share no folder component, or when
/// nothing of the path is left after the shared folders.
XQString XQGetRelativeFilename(XQString const& path, XQString const& base);
/// Resolves a relative path against the folder of base, component by component ("." and ".." are
/// resolved; ".." may climb above the folder of base, never above the root). Works on the text alone and
/// opens nothing. A path beginning with "/", an empty base or a base not beginning with "/" gives the
/// path unchanged.
XQString XQGetAbsoluteFilename(XQString const& relative, XQString const& base);
/// A form of the path shorter than maxLength where possible: the name for a path in the current
/// folder, the whole path when short enough, else a backslash-component shortening "head\...\tail".
XQString XQGetFileDisplayName(XQString const& path, XQString const& currentFolder, int maxLength);

// ---- Access ----

/// The platform access test (read, write, read and write, existence); false for other types or null.
bool XQFileAccess(wchar_t const* path, XQFileAccessType type);
/// Access test that, for a write test of a missing path, tests the writability of its folder.
bool XQCheckFileAccess(wchar_t const* path, XQFileAccessType type);
