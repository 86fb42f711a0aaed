#pragma once

#include "LibUnstructGrid/Base/XQString.h"

/// Description of a reader: a short name of its format, a text for the file-type list of a file dialog and
/// the file-name pattern of the format. Readers fill it in their GetInfo().
class XQDataInterfaceInfo
{
public:
    /// Name "UNKNOWN", empty description and mask.
    XQDataInterfaceInfo();
    /// Copies the three texts.
    XQDataInterfaceInfo(const XQDataInterfaceInfo& other) = default;
    /// Copies the three texts.
    XQDataInterfaceInfo& operator=(const XQDataInterfaceInfo& other) = default;
    ~XQDataInterfaceInfo() = default;

    XQString m_name;         ///< short name of the reader's format
    XQString m_description;  ///< text for a file dialog's list of file types
    XQString m_fileMask;     ///< file-name pattern of the format, such as "*.xqf"
};
