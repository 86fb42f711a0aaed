#pragma once

#include "LibUnstructGrid/Base/XQRGBAColor.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQStringArray.h"

#include <map>

/// Metadata record of one part: ID, texts, default colour, boundary-condition flag, parent and named
/// attributes (ordered by name). A plain value record with public members.
class XQDataFEMPartInfo
{
public:
    /// ID -1, empty texts, colour (-1, -1, -1, -1), no parent, no attributes.
    XQDataFEMPartInfo() = default;

    /// The part ID (for the ID lookups of the record lists).
    int GetID() const { return m_id; }

    /// Inserts the pair when the name is not there yet; an existing value stays.
    void SetAttribute(const XQString& name, const XQString& value);
    /// The stored value, or a shared empty string when the name is absent.
    const XQString& GetAttributeValue(const XQString& name) const;
    /// All names in map order.
    XQStringArray GetAttributeNames() const;
    /// Removes every attribute.
    void DeleteAllAttributes() { m_attributes.clear(); }

    int m_id = -1;                                           ///< part ID
    XQString m_name;                                         ///< part name
    XQString m_description;                                  ///< second text
    XQRGBAColor m_color = XQRGBAColor(-1.0f, -1.0f, -1.0f, -1.0f); ///< default colour; used only when valid
    bool m_isBoundaryCondition = false;                      ///< the part stands for a boundary condition
    int m_parentID = -1;                                     ///< parent part ID; -1: none
    std::map<XQString, XQString> m_attributes;               ///< named part data
};
