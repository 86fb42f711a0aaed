#pragma once

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"

#include <functional>
#include <memory>

namespace xqfxtest {

/// Options of a container written by DatabaseWriter.
struct DatabaseWriterOptions
{
    int databaseId = 1;
    bool ascii = false;
    std::string password;
    /// The model's name and its source's.
    XQString name = "Model";
    XQString sourceName = "unit test";
};

/// Builds an in-memory container through the write side only (main document, XQFxDatabase::Create, the
/// blocks' setters and WriteBlock, WriteTOC), then reopens it read-only and parses the database.
class DatabaseWriter
{
public:
    explicit DatabaseWriter(DatabaseWriterOptions const& options = DatabaseWriterOptions());
    ~DatabaseWriter();

    /// The database being written (valid until Reopen).
    XQFxDatabase* Writer() { return m_writer.get(); }
    XQFxAccess* Access() { return m_access.get(); }
    XQFxZipMemFile* MemFile() { return m_memFile; }
    /// WriteTOC (when asked), close, open read-only, set the password and Parse. The parsed database is
    /// returned (null when parsing failed; Reader() gives it anyway).
    XQFxDatabase* Reopen(bool writeToc = true);
    XQFxDatabase* Reader() { return m_reader.get(); }
    bool ParseResult() const { return m_parsed; }

private:
    DatabaseWriterOptions m_options;
    XQFxZipMemFile* m_memFile;
    std::unique_ptr<XQFxAccess> m_access;
    std::unique_ptr<XQFxDatabase> m_writer;
    std::unique_ptr<XQFxDatabase> m_reader;
    bool m_parsed = false;
};

} // namespace xqfxtest
