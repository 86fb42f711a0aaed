/*
 * Takes path strings apart and changes their extensions. XQSetFileExtension reads the present
 * extension through XQGetFileExtension, which itself uses XQGetFileName, then appends or hands
 * over to XQReplaceFileExtension, which cuts before it appends. The functions that edit in place
 * need a non-null pointer.
 */
#include "XQFileNames.h"

namespace {

// The extension as given, with a leading dot when it has none.
QString xqDottedExtension(const QString& extension)
{
    return extension.startsWith(QLatin1Char('.')) ? extension : QLatin1Char('.') + extension;
}

} // namespace

QString XQGetAsNativePath(const QString& path)
{
    QString result = path;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

QString XQGetFileName(const QString& path, bool keepExtension)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    QString name = path;
    if (slash >= 0)
    {
        name = path.mid(slash + 1);
        name.remove(QLatin1Char('"'));
    }
    if (!keepExtension)
    {
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        // Only the last extension goes: "a.tar.gz" becomes "a.tar".
        if (dot > 0)
        {
            name.truncate(dot);
        }
    }
    return name;
}

QString XQGetFileExtension(const QString& path)
{
    if (path.isEmpty())
    {
        return QString();
    }
    const QString name = XQGetFileName(path, true);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at index 0 counts here, so ".cfg" is returned whole, and "a." gives ".".
    return dot >= 0 ? name.mid(dot) : QString();
}

bool XQRemoveFileExtension(QString* path)
{
    const int dot = path->lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
    {
        return false;
    }
    int separator = path->lastIndexOf(QLatin1Char('\\'));
    if (separator < 0)
    {
        separator = path->lastIndexOf(QLatin1Char('/'));
    }
    // In "/run.1/mesh" the dot is at 4 and the last slash at 6, so nothing is cut.
    if (separator >= dot)
    {
        return false;
    }
    path->truncate(dot);
    return true;
}

void XQReplaceFileExtension(QString* path, QString extension)
{
    // Checked before the cut; otherwise "a.txt" with an empty extension would become "a.".
    if (extension.trimmed().isEmpty())
    {
        return;
    }
    if (!XQRemoveFileExtension(path))
    {
        return;
    }
    path->append(xqDottedExtension(extension));
}

void XQSetFileExtension(QString* path, QString extension, bool replaceExisting)
{
    if (extension.trimmed().isEmpty())
    {
        return;
    }
    const QString dotted = xqDottedExtension(extension);
    const QString current = XQGetFileExtension(*path).trimmed();
    if (current.isEmpty())
    {
        path->append(dotted);
    }
    else if (replaceExisting || current == dotted)
    {
        XQReplaceFileExtension(path, dotted);
    }
    else
    {
        // A different extension is kept: "a.txt" given "vtk" becomes "a.txt.vtk".
        path->append(dotted);
    }
}
