#pragma once

#include "LibUnstructGrid/Base/XQString.h"

/// Listing record of one database of a container, taken from the main document's "Databases".
class XQFxInfoDatabase
{
public:
    /// ID -1, empty texts.
    XQFxInfoDatabase();

    /// Attribute "ID" (-1 when absent or no number).
    int m_id;
    /// Attribute "Name".
    XQString m_name;
    /// Internal path of the database document: the folder, a backslash and "Database.xml".
    XQString m_xmlFile;
    /// Attribute "Folder".
    XQString m_folder;
};
