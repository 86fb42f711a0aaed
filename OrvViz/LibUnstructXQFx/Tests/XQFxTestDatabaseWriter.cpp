/*
 * One access object and one memory file serve two phases here. The constructor leaves a created
 * database ready to take blocks, and Reopen closes that archive, opens the same bytes again and
 * parses them into a second database.
 */
#include "LibUnstructXQFx/Tests/XQFxTestDatabaseWriter.h"

#include "LibIo/zrfXmlDocument.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoDatabase.h"

namespace xqfxtest {

DatabaseWriter::DatabaseWriter(DatabaseWriterOptions const& options)
    : m_options(options)
    , m_memFile(new XQFxZipMemFile)
    , m_access(std::make_unique<XQFxAccess>())
{
    m_memFile->addRef();
    m_access->Open(m_memFile, XQ_ZIP_CREATE);
    if (!m_options.password.empty()) m_access->SetPassword(XQString(m_options.password.c_str()));
    zrf::ref<zrf::XmlDocument> main = m_access->CreateMainDocument("Test export", "Test vendor", 1);
    m_access->WriteMainDocumentFile(main.p());
    m_writer = std::make_unique<XQFxDatabase>(m_access.get());
    m_writer->SetWriteASCIIDataFiles(m_options.ascii);
    m_writer->Create(m_options.name, m_options.databaseId, m_options.sourceName, XQ_SIMULATION_STRUCTURAL, XQ_SOLUTION_STATIC, "A test database");
}

DatabaseWriter::~DatabaseWriter()
{
    // Both databases were built on the raw access pointer, and the access was opened on the memory
    // file, so they go in that order.
    m_reader.reset();
    m_writer.reset();
    m_access.reset();
    m_memFile->release();
}

XQFxDatabase* DatabaseWriter::Reopen(bool writeToc)
{
    // Needs the archive still open for writing, so it precedes Close. Pointers from Writer()
    // dangle after the reset below.
    if (writeToc) m_writer->WriteTOC();
    m_access->Close();
    m_writer.reset();
    m_access->Open(m_memFile, XQ_ZIP_READ_ONLY);
    if (!m_options.password.empty()) m_access->SetPassword(XQString(m_options.password.c_str()));
    XQFxInfoDatabase info;
    m_access->GetDatabaseByID(m_options.databaseId, &info);
    m_reader = std::make_unique<XQFxDatabase>(m_access.get());
    m_parsed = m_reader->Parse(info.m_xmlFile, nullptr);
    return m_parsed ? m_reader.get() : nullptr;
}

} // namespace xqfxtest
