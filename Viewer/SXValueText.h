#pragma once

#include <QString>

// Whether a value is the undefined value (the largest double, of either sign) or no number at all.
bool sxUndefinedValue(double value);

// The text of a number in a field the user reads or edits: "Undefined" for the value the data libraries store
// where a value is missing (the largest double, of either sign) and for no number at all, as the view's texts
// and the selection report write it; otherwise the number in general format with the precision.
QString sxValueText(double value, int precision = 6);

// Reads a field written by sxValueText or typed by the user: a number in the "C" form, or "Undefined" (any
// letter case) as the undefined value. False for any other text.
bool sxReadValue(const QString& text, double* value);
