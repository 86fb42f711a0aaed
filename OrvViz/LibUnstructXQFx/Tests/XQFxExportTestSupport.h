// Reading back what the XQFx export tests wrote.
#pragma once

#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"

// The first database of a written container, opened read-only and parsed; opened tells whether all steps worked.
struct XQFxExpTestParsed
{
    explicit XQFxExpTestParsed(XQFxZipMemFile* file)
        : database(&access)
    {
        opened = access.Open(file, XQ_ZIP_READ_ONLY) && access.GetDatabaseByID(1, &info) && database.Parse(info.m_xmlFile, nullptr);
    }

    XQFxAccess access;
    XQFxInfoDatabase info;
    XQFxDatabase database;
    bool opened = false;
};
