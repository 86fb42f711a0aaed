/*
 * Replaces a value's component list from a vector or an array and hands it back as a scalar, a
 * vector or a whole list.
 */
#include "LibUnstructGrid/Data/XQDataValue.h"

#include "LibUnstructGrid/Base/XQConstants.h"

void XQDataValue::SetValue(const XQVector& value)
{
    // Dropping the old items first makes the list exactly three long, since AddGrow appends.
    m_values.SetNumItems(0);
    m_values.AddGrow(value.x);
    m_values.AddGrow(value.y);
    m_values.AddGrow(value.z);
}

void XQDataValue::SetValue(const XQRealArray& values)
{
    m_values = values;
}

double XQDataValue::GetValue() const
{
    return m_values.GetNumItems() > 0 ? m_values[0] : XQ_UNDEFINED_REAL;
}

bool XQDataValue::GetValue(XQVector* value) const
{
    if (m_values.GetNumItems() < 3 || !value) {
        return false;
    }
    value->Set(m_values[0], m_values[1], m_values[2]);
    return true;
}

void XQDataValue::GetValue(XQRealArray* values) const
{
    if (values) {
        *values = m_values;
    }
}
