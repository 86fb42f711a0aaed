#pragma once

#include "LibUnstructGrid/Base/XQString.h"

/// Listing record of one case of a container, taken from the main document's "Cases".
class XQFxInfoCase
{
public:
    /// IDs -1, empty texts, not the full database.
    XQFxInfoCase();

    /// Attribute "ID" (-1 when absent or no number).
    int m_id;
    /// Attribute "Name".
    XQString m_name;
    /// Internal path of the case document: the folder, a backslash and "Case.xml".
    XQString m_xmlFile;
    /// Attribute "Folder".
    XQString m_folder;
    /// Attribute "DatabaseID" (-1 when absent or no number).
    int m_databaseId;
    /// Attribute "FullDatabase" compared case-insensitively with "true" (set by XQFxAccess::GetCase only).
    bool m_fullDatabase;
};
