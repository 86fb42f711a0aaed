#pragma once

#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQVector.h"

/// One queried value: the IDs that name it (model, result, state, part, item and item type) and its
/// components (1 for a scalar, 3 for a vector, as many as the result has otherwise). The identifying fields
/// are public; readers write them directly.
class XQDataValue
{
public:
    /// All IDs -1, item type 255 (unset), no components.
    XQDataValue() = default;

    /// Appends one component.
    void SetValue(double value) { m_values.AddGrow(value); }
    /// The components become exactly x, y, z.
    void SetValue(const XQVector& value);
    /// The components become a copy of the array.
    void SetValue(const XQRealArray& values);
    /// The first component; the undefined value (DBL_MAX) when there is none.
    double GetValue() const;
    /// The first three components as a vector; false (vector untouched) with fewer than 3.
    bool GetValue(XQVector* value) const;
    /// Copies all components into the array.
    void GetValue(XQRealArray* values) const;
    /// The components.
    const XQRealArray& GetValues() const { return m_values; }

    int m_femModelID = -1;         ///< FEM model of the value
    int m_resultID = -1;           ///< result of the value
    int m_stateID = -1;            ///< state of the value
    int m_partID = -1;             ///< part of the item
    int m_itemID = -1;             ///< node or element ID
    unsigned char m_itemType = 255; ///< XQItemType of the item; 255: unset

private:
    XQRealArray m_values;
};
