#pragma once

// Small containers for the reader tests, written through the project's own write side (the test database
// writer, the blocks' WriteBlock and the access object's case and entry writes).

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructXQFx/Tests/XQFxTestDatabaseWriter.h"

#include <memory>
#include <string>
#include <vector>

class XQFxDatabase;
class XQFxZipMemFile;

namespace zrf {
class XmlElement;
} // namespace zrf

namespace xqfxreadertest {

/// One case of a test container.
struct CaseSpec
{
    int id = 1;
    int databaseId = 1;
    std::string folder = "Case001";
    bool fullDatabase = false;
    std::string xqfxProperties;  ///< value of the attribute "XQFxProperties" (not written when empty)
    std::string properties;      ///< value of the attribute "Properties" (not written when empty)
    bool logo = false;           ///< a "Logo" child with ImageFilename logoImage
    std::string logoImage;
    float logoScaleX = 0.5f;     ///< its "ScaleX"
    float logoScaleY = 0.0f;     ///< its "ScaleY" (not written when 0)
    std::string description;     ///< entry of a "Description" child (not written when empty)
};

/// A container in memory: one database (ID 1 unless given) created by the test database writer, more
/// databases and cases on request. Finish() completes it; the bytes can then be opened from memory or saved.
class ContainerBuilder
{
public:
    explicit ContainerBuilder(bool ascii = false, std::string const& password = std::string(), int databaseId = 1);
    /// The first database written as the options say.
    explicit ContainerBuilder(xqfxtest::DatabaseWriterOptions const& options);
    ~ContainerBuilder();

    /// The first database, open for writing blocks.
    XQFxDatabase* Db() { return m_writer.Writer(); }
    XQFxAccess* Access() { return m_writer.Access(); }
    /// A further database folder (its table of contents is written by Finish).
    XQFxDatabase* AddDatabase(int id);
    /// Writes the case document and lists the case in the main document.
    void AddCase(CaseSpec const& spec);
    /// Writes raw bytes as an entry (internal path, backslashes allowed).
    void WriteEntry(std::string const& name, std::string const& bytes);
    /// Writes a small RGB image entry (".raw" or JPEG by the name's extension).
    void WriteImage(std::string const& name, int width = 4, int height = 2);
    /// Writes every table of contents and closes the archive. Returns the memory file (owned by the builder).
    XQFxZipMemFile* Finish();
    /// Finish, then a copy of the container on disk at the path.
    void SaveTo(std::string const& path);

    /// A geometry of one state (state ID 1 unless given) and one part, a state info block with the states
    /// a geometry info block and one values block: the least that metadata reading accepts.
    static void WriteMinimalModel(XQFxDatabase* db, std::vector<int> const& stateIDs = {1});

private:
    xqfxtest::DatabaseWriter m_writer;
    std::vector<std::unique_ptr<XQFxDatabase>> m_moreDatabases;
    bool m_finished = false;
};

} // namespace xqfxreadertest
