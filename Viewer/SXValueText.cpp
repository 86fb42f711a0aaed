/*
 * Converts doubles to field text and back, with one word standing for a missing value in both
 * directions, so that sxReadValue can read what sxValueText writes.
 */
#include "SXValueText.h"

#include "cmxTools.h"

#include <QObject>

#include <cmath>
#include <limits>

namespace {

const char* const sxUndefinedText = "Undefined";

} // namespace

bool sxUndefinedValue(double value)
{
    return std::isnan(value) || orv::isUndefined(std::fabs(value));
}

QString sxValueText(double value, int precision)
{
    if (sxUndefinedValue(value)) return QObject::tr(sxUndefinedText);
    return QString::number(value, 'g', precision);
}

bool sxReadValue(const QString& text, double* value)
{
    const QString trimmed = text.trimmed();
    // Both the untranslated and the translated word are accepted, because sxValueText writes the
    // translated one.
    if (trimmed.compare(QLatin1String(sxUndefinedText), Qt::CaseInsensitive) == 0 ||
        trimmed.compare(QObject::tr(sxUndefinedText), Qt::CaseInsensitive) == 0)
    {
        *value = std::numeric_limits<double>::max();
        return true;
    }
    bool ok = false;
    const double number = trimmed.toDouble(&ok);
    if (ok) *value = number;
    return ok;
}
