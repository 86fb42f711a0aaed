#pragma once

#include <QString>

// Path text helpers of the shell. They work on the text alone and never touch the file system. The slash
// is the separator, except that XQRemoveFileExtension looks for a backslash first; the dot starts an
// extension; every search is case-sensitive and finds the last occurrence.

// A copy of path with every backslash replaced by a slash.
QString XQGetAsNativePath(const QString& path);

// The last path component (double quotes removed when the path has a slash), without its extension when
// keepExtension is false. A name whose only dot is its first character keeps it.
QString XQGetFileName(const QString& path, bool keepExtension);

// The extension of the last path component, dot included; empty when it has none.
QString XQGetFileExtension(const QString& path);

// Cuts the extension off *path; false, with *path unchanged, when there is none or the last dot belongs to
// a folder name.
bool XQRemoveFileExtension(QString* path);

// Replaces an existing extension of *path by extension ("." put in front when missing). A path without an
// extension, or an empty extension, leaves *path unchanged.
void XQReplaceFileExtension(QString* path, QString extension);

// Gives *path the extension: appended when the path has none; replaced when replaceExisting is set;
// otherwise appended after a different one, and left alone when the same one is already there.
void XQSetFileExtension(QString* path, QString extension, bool replaceExisting);
