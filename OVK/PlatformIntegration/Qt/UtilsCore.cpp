/*
 * Converts text both ways as UCS-4 code points, so characters beyond 16 bits survive.
 */
#include "PlatformIntegration/Qt/UtilsCore.h"

#include "OrvCore/Str.h"

#include <QVector>

namespace orv {
namespace qt {

Str UtilsCore::toStr(const QString& text)
{
    if (text.isEmpty()) return Str();
    QVector<uint> codePoints = text.toUcs4();
    // toUcs4() adds no terminator, but the pointer conversion reads up to a zero.
    codePoints.append(0);
    return Str::fromUnspecifiedWCharPointer(codePoints.constData());
}

QString UtilsCore::toQString(const Str& text)
{
    if (text.isEmpty()) return QString("");
    return QString::fromUcs4(static_cast<const uint*>(text.unspecifiedWCharPointer()), -1);
}

} // namespace qt
} // namespace orv
