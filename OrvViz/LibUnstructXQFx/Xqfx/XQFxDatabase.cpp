/*
 * Manages one database folder of an XQFx container: its descriptor, its table of contents and the
 * registry of its blocks. A database is either made with Create, after which WriteBlock adds
 * entries and WriteTOC stores the table, or opened with Parse, which fills the registry from the
 * stored table or, without one, from a scan of the folder. Parse leaves the in-memory table as a
 * bare root when a stored one exists, and GetTOC fills it on first use. The lookups go through the
 * registry, which Parse alone creates, and item capacities and kept blocks are remembered on top
 * of it until the next Parse. Entry names are relative to the folder, and EntryPath turns them
 * into archive paths.
 */
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"

#include "LibCore/zrfLogManager.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQFileFunctions.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDataFEMSimulationInfo.h"
#include "LibUnstructGrid/Fem/XQFEMElement.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlockDB.h"
#include "LibUnstructXQFx/Xqfx/XQFxElementBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxTransformationResultsBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxXmlListing.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipRawData.h"
#include "LibUnstructXQFx/Zip/XQFxZipArchive.h"
#include "LibIo/zrfXmlAttributeUtf8.h"
#include "LibUnstructGrid/Base/XQStringUtf8.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Indexed by the numeric value of XQFxBlockType, so the order must follow the enumeration: "Nodes"
// is 0 and "PrecomputedIsovolume" is 22. A type added there without a name here leaves a null
// pointer at the end, which the name searches below would read through.
wchar_t const* const kBlockElementNames[XQFX_NUM_BLOCK_TYPES] = {
    L"Nodes",
    L"IndexedFaceSet",
    L"Elements",
    L"Geometry",
    L"ResultValues",
    L"Results",
    L"Texture",
    L"User",
    L"CrossSections",
    L"Directions",
    L"StateInfo",
    L"Set",
    L"Plot2D",
    L"PerElementProperties",
    L"TransformationResultValues",
    L"TransformationResults",
    L"PrecomputedItem",
    L"PositionResultValues",
    L"GeometryInfo",
    L"PrecomputedCuttingPlane",
    L"PrecomputedIsosurface",
    L"PrecomputedParticleTraceGroup",
    L"PrecomputedIsovolume",
};

} // namespace

// The access pointer may be null: the methods that reach the archive test it first or run only
// after such a test. No registry or table of contents exists yet.
XQFxDatabase::XQFxDatabase(XQFxAccess* access)
    : m_access(access)
    , m_logger(zrf::LogManager::instance()->logger("orv.zrf.unstruct.xqfx"))
{
}

// Defined here and not in the header, because the unique_ptr to XQFxBlockDB needs the complete
// type to delete it and the header only declares the class.
XQFxDatabase::~XQFxDatabase() = default;

XQString XQFxDatabase::EntryPath(XQString const& name) const
{
    // A database without a folder addresses its entries by their bare names; otherwise the folder
    // and one separator go in front.
    if (m_folder.IsEmpty()) return name;
    return m_folder + XQFxAccess::GetPathSeparator() + name;
}

// Checks that the ID is free before any member changes, then fills the members, lists the
// descriptor through the access object and starts an empty table of contents. The table stays in
// memory until WriteTOC. No block registry is made here, so the lookups keep answering null, 0 or
// -1.
bool XQFxDatabase::Create(XQString const& name, int id, XQString const& sourceName, XQFEMSimulationType simulationType,
                          XQFEMSolutionType solutionType, XQString const& description)
{
    XQFxInfoDatabase listed;
    // A false result means the container's list of databases could not be searched. An ID that is
    // merely absent is the good case and shows as m_id still being -1 in the test below.
    if (!m_access || !m_access->GetDatabaseByID(id, &listed))
    {
        ZRF_LOG_ERROR(m_logger, "File structure error.");
        return false;
    }
    if (listed.m_id != -1)
    {
        ZRF_LOG_ERROR(m_logger, zrf::String("Database with ID=%1 already exists").arg(id));
        return false;
    }
    m_name = name;
    m_sourceName = sourceName;
    // The new names have not been handed out yet, so the next TakeName and TakeSourceName must
    // move them out and not go back to a descriptor.
    m_nameTaken = false;
    m_sourceNameTaken = false;
    m_id = id;
    // The number is padded to at least three digits: ID 7 gives "Database007", ID 1234 gives
    // "Database1234".
    m_folder = XQString::MakeForm("Database%.3d", id);
    m_simulationType = simulationType;
    m_solutionType = solutionType;
    m_description = description;

    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    zrf::XmlElement* root = document->createRootElement("Database", -1, XQString(XQFX_NAMESPACE_URI));
    root->setAttributeInt("ID", m_id);
    root->setAttributeString("Name", m_name);
    root->setAttributeString("Folder", m_folder);
    root->setAttributeString("SourceName", m_sourceName);
    root->setAttributeString("SimulationType", XQDataFEMSimulationInfo::GetSimulationTypeAsString(m_simulationType));
    root->setAttributeString("SolutionType", XQDataFEMSimulationInfo::GetSolutionTypeAsString(m_solutionType));
    root->addChildElement("Description", m_description);
    if (!m_access->AddDatabase(document.p(), false))
    {
        ZRF_LOG_ERROR(m_logger, "Error adding database.");
        return false;
    }
    return CreateTOC();
}

// Replaces the table held so far. The root element made here must exist before WriteBlock,
// RegisterBlock or GetTOC add entries, since they fetch it by name and use it without a test.
bool XQFxDatabase::CreateTOC()
{
    m_toc = zrf::XmlDocument::create();
    zrf::XmlElement* root = m_toc->createRootElement("DatabaseTOC", -1, XQString(XQFX_NAMESPACE_URI));
    root->setAttributeInt("DatabaseID", m_id);
    return true;
}

bool XQFxDatabase::WriteBlock(XQString const& elementName, int id, XQString const& fileName, zrf::XmlDocument const& document,
                              bool overwrite)
{
    // The entry is stored before it is listed, so that a failed write leaves no line in the table
    // for a file that was not written.
    if (!m_access || !m_access->WriteXmlFile(EntryPath(fileName), &document, overwrite))
    {
        ZRF_LOG_ERROR(m_logger, zrf::String("Error writing block xml file (type '%1' ID %2)").arg(elementName).arg(id));
        return false;
    }
    // After a Parse this first call to GetTOC copies the stored entries in, so the new one is
    // appended behind them. Without a table the block is still written and the call succeeds.
    if (zrf::XmlDocument* toc = GetTOC())
    {
        zrf::XmlElement* entry = toc->getRootElement("DatabaseTOC")->addChildElement(elementName);
        entry->setAttributeInt("ID", id);
        entry->setAttributeString("File", fileName);
    }
    return true;
}

bool XQFxDatabase::WriteTOC()
{
    // GetTOC has to come before the write: it may still need to read the stored table, which the
    // write below replaces under the same name.
    zrf::XmlDocument* toc = GetTOC();
    if (!toc || !m_access) return false;
    if (!m_access->WriteXmlFile(EntryPath(L"Database-TOC.xml"), toc, true))
    {
        ZRF_LOG_ERROR(m_logger, "Cannot write Database TOC to archive.");
        return false;
    }
    return true;
}

bool XQFxDatabase::WriteXmlFile(XQString const& name, zrf::XmlDocument const& document, bool overwrite)
{
    return m_access && m_access->WriteXmlFile(EntryPath(name), &document, overwrite);
}

bool XQFxDatabase::ReadXmlFile(XQString const& name, zrf::XmlDocument* document, size_t* numBytes)
{
    // Zeroed first, so that a failed read never leaves the caller with a stale size.
    if (numBytes) *numBytes = 0;
    return m_access && document && m_access->ReadXmlFile(EntryPath(name), document, numBytes);
}

std::shared_ptr<XQFxZipRawData const> XQFxDatabase::ReadLongXmlText(XQString const& name, size_t minBytes, size_t* length)
{
    *length = 0;
    // The tests run from cheap to costly: the entry's presence and its declared size are looked up
    // first, and only an entry of at least minBytes is inflated.
    const XQString path = EntryPath(name);
    uint64_t declared = 0;
    if (!m_access || !m_access->IsFileInArchive(path) || !m_access->GetEntrySize(path, &declared) || declared < minBytes) return nullptr;
    // The text is read where it was inflated, once while the archive is open: a listing of many states is not
    // copied or inflated once more. Reading it in slices is no parse of the whole: one that is then read whole
    // counts that parse alone.
    std::shared_ptr<XQFxZipRawData const> raw = m_access->ReadText(path, XQFxAccess::LOG_SILENT, false);
    if (!raw || !raw->DataPtr()) return nullptr;
    // The text ends at its first zero byte: for the bytes "abc", 0, "def" the length is 3,
    // although NumBytes() is 7. The returned object owns the bytes, so the caller must hold it as
    // long as it reads them.
    void const* zero = std::memchr(raw->DataPtr(), 0, raw->NumBytes());
    *length = zero ? static_cast<size_t>(static_cast<unsigned char const*>(zero) - raw->DataPtr()) : raw->NumBytes();
    return raw;
}

zrf::ref<zrf::XmlDocument> XQFxDatabase::ReadXmlDocument(XQString const& name, size_t* numBytes)
{
    if (numBytes) *numBytes = 0;
    if (!m_access) return nullptr;
    return m_access->ReadXmlDocument(EntryPath(name), XQFxAccess::LOG_ERRORS, numBytes);
}

// Loads the descriptor, checks ID and folder, and only then drops the previous registry and what
// depends on it. The blocks come from ParseTOC when the folder has a stored table, else from
// ParseArchive. Any false return means the database is not fully registered, though blocks
// registered before the failure stay in the registry.
bool XQFxDatabase::Parse(XQString const& descriptorPath, XQProgress* progress)
{
    XQProgress::SafeSetMessage(progress, L"Parsing XQFx file...");
    zrf::ref<zrf::XmlDocument> document = m_access ? m_access->ReadXmlDocument(descriptorPath, XQFxAccess::LOG_ERRORS) : nullptr;
    if (document.isNull())
    {
        ZRF_LOG_ERROR(m_logger, "Database Xml file not found.");
        return false;
    }
    zrf::XmlElement const* root = document->getRootElement("Database");
    if (!root)
    {
        ZRF_LOG_ERROR(m_logger, "Illegal root element in database.xml file.");
        return false;
    }
    // A missing ID becomes -1 and is turned down by the test for negative IDs below. That also
    // lets the table's DatabaseID default to -1 without ever matching.
    m_id = root->getAttributeInt("ID", -1);
    // The names are decoded once, straight from the stored bytes.
    m_descriptorPath = descriptorPath;
    // The flags belong to the names of the previous descriptor; left set, they would make the
    // first take parse the descriptor again although the name is at hand.
    m_nameTaken = false;
    m_sourceNameTaken = false;
    std::string const* name = zrf::xmlAttributeUtf8(*root, "Name");
    m_name = XQStringFromUtf8(name ? name->data() : "", name ? name->size() : 0);
    m_folder = root->getAttributeString("Folder", zrf::String());
    std::string const* sourceName = zrf::xmlAttributeUtf8(*root, "SourceName");
    m_sourceName = XQStringFromUtf8(sourceName ? sourceName->data() : "", sourceName ? sourceName->size() : 0);
    m_simulationType = XQDataFEMSimulationInfo::GetSimulationTypeFromString(root->getAttributeString("SimulationType", zrf::String()));
    m_solutionType = XQDataFEMSimulationInfo::GetSolutionTypeFromString(root->getAttributeString("SolutionType", zrf::String()));
    if (zrf::XmlElement const* description = root->firstChildElement("Description")) m_description = description->valueText();
    if (m_id < 0)
    {
        ZRF_LOG_ERROR(m_logger, zrf::String("Invalid Database ID %1 specified").arg(m_id));
        return false;
    }
    if (m_folder.IsBlank())
    {
        ZRF_LOG_ERROR(m_logger, "Invalid Database Folder, is blank.");
        return false;
    }
    // The keys are plain pointers to blocks of the old registry, so they must go before that
    // registry is replaced.
    m_keptBlocks.clear();
    m_blockDB = std::make_unique<XQFxBlockDB>(this);
    // Capacities are stored by block ID, and the same ID can stand for a different block in the
    // descriptor now being read.
    m_mappedCapacities.clear();
    // With an empty source GetTOC returns the in-memory table as it is. That is right for a folder
    // scan, which lists its blocks directly; ParseTOC sets the source again.
    m_tocSource = XQString();
    m_tocRegistered = 0;
    CreateTOC();
    const XQString tocPath = EntryPath(L"Database-TOC.xml");
    if (m_access->IsFileInArchive(tocPath)) return ParseTOC(tocPath);
    return ParseArchive();
}

// The first call moves the kept text out and sets the flag, so memory holds a long name once.
// Later calls cannot tell an emptied member from an empty name, which is why the flag decides and
// the attribute is read from the descriptor again.
XQString XQFxDatabase::TakeDescriptorName(char const* attribute, XQString* kept, bool* taken)
{
    if (*taken)
    {
        zrf::ref<zrf::XmlDocument> document = m_access ? m_access->ReadXmlDocument(m_descriptorPath, XQFxAccess::LOG_ERRORS) : nullptr;
        zrf::XmlElement const* root = document.isNull() ? nullptr : document->getRootElement("Database");
        std::string const* text = root ? zrf::xmlAttributeUtf8(*root, attribute) : nullptr;
        return XQStringFromUtf8(text ? text->data() : "", text ? text->size() : 0);
    }
    *taken = true;
    return std::move(*kept);
}

// Adds a finished block to the registry and, for blocks found by scanning, to the in-memory table.
// ParseTOC's blocks pass false for listInTOC, because GetTOC later copies their entries from the
// stored table and they would otherwise appear twice.
bool XQFxDatabase::RegisterBlock(XQFxBlock* block, XQString const& elementName, bool listInTOC)
{
    bool replaced = false;
    if (!m_blockDB->AddBlock(block, &replaced))
    {
        ZRF_LOG_ERROR(m_logger, zrf::String("Error adding block (type '%1', ID %2)").arg(elementName).arg(block->GetID()));
        return false;
    }
    if (!listInTOC) return true;
    zrf::XmlElement* entry = m_toc->getRootElement("DatabaseTOC")->addChildElement(elementName);
    entry->setAttributeInt("ID", block->GetID());
    entry->setAttributeString("File", block->GetXmlFilename());
    return true;
}

namespace {

// The block type of a listed element's name (UTF-8), as GetBlockType gives it for the decoded name: the names are
// ASCII, so that only the same bytes decode to one of them.
XQFxBlockType databaseListedBlockType(std::string const& name)
{
    for (int type = 0; type < XQFX_NUM_BLOCK_TYPES; ++type)
    {
        wchar_t const* known = kBlockElementNames[type];
        size_t i = 0;
        while (i < name.size() && known[i] != 0 && static_cast<unsigned char>(name[i]) == static_cast<unsigned char>(known[i])) ++i;
        // Both texts must end together, so a common beginning is not enough: "GeometryInfo" agrees
        // with "Geometry" for 8 characters, but the name goes on and the search continues to its
        // own entry.
        if (i == name.size() && known[i] == 0) return static_cast<XQFxBlockType>(type);
    }
    return XQFX_BLOCK_INVALID;
}

// Whether the UTF-8 text decodes (as XQStringFromUtf8 decodes it, up to its first NUL) to blanks only, decoded only
// when its first byte other than a blank lies outside ASCII.
bool databaseBlankUtf8(std::string const& text)
{
    for (char c : text)
    {
        if (c == '\t' || c == '\n' || c == '\r' || c == ' ') continue;
        // Decoding stops here, so only blanks came before the end of the text and whatever follows
        // the zero byte does not count.
        if (c == '\0') return true;
        if (static_cast<unsigned char>(c) < 0x80) return false;
        return XQStringFromUtf8(text.data(), text.size()).IsBlank();
    }
    return true;
}

} // namespace

// Checks one entry and either notes it by type, ID and name or creates the block and reads its
// metadata. m_tocRegistered goes up only on success, and the first failure ends the parse, so the
// count always stands for that many leading entries of the stored table, which GetTOC relies on.
bool XQFxDatabase::RegisterTOCEntry(TiXmlElement const* child)
{
    const std::string& elementUtf8 = child->ValueStr();
    const int id = XQFxBlock::ListedInt(child, "ID", -1);
    std::string const* fileUtf8 = XQFxBlock::ListedAttribute(child, "File");
    // The full path is the folder, one separator and the name, hence the added 1. Testing the raw
    // bytes first keeps an overlong name from being decoded or copied into a block.
    if (fileUtf8 && fileUtf8->size() + static_cast<size_t>(m_folder.Length()) + 1 > XQFxZipArchive::MAX_NAME_BYTES)
    {
        ZRF_LOG_ERROR(m_logger, zrf::String("The entry named by %1 of <%2> (%3 bytes) is longer than any entry's name can be")
                                    .arg(zrf::String("File"))
                                    .arg(zrf::String::fromUtf8(elementUtf8))
                                    .arg(static_cast<unsigned long>(fileUtf8->size())));
        return false;
    }
    const XQFxBlockType type = databaseListedBlockType(elementUtf8);
    if (!fileUtf8 || databaseBlankUtf8(*fileUtf8))
    {
        ZRF_LOG_ERROR(m_logger, "No filename specified for block.");
        return false;
    }
    if (id < 0)
    {
        ZRF_LOG_ERROR(m_logger, zrf::String("Invalid ID %1 specified for block").arg(id));
        return false;
    }
    if (type == XQFX_BLOCK_INVALID)
    {
        ZRF_LOG_ERROR(m_logger, zrf::String("Invalid block type '%1' specified").arg(zrf::String::fromUtf8(elementUtf8)));
        return false;
    }
    // Blocks that read nothing before their data are made when they are asked for: a table of hundreds of
    // thousands of blocks costs a few bytes each until then.
    if (XQFxBlockDB::MayBeLazy(type))
    {
        m_blockDB->AddLazyBlock(type, id, *fileUtf8);
        ++m_tocRegistered;
        return true;
    }
    const XQString elementName = GetBlockElementName(type);
    zrf::ref<XQFxBlock> block = XQFxBlock::CreateBlock(type, this, id);
    if (!block.p())
    {
        ZRF_LOG_ERROR(m_logger, zrf::String("Error create block (type '%1', ID %2)").arg(elementName).arg(id));
        return false;
    }
    // CreateBlock was given only type, database and ID, so the file name has to be set before the
    // metadata is read. Registration comes last: a block whose metadata fails is released with the
    // local reference and never enters the registry.
    block->SetFilename(XQStringFromUtf8(fileUtf8->data(), fileUtf8->size()));
    if (!block->ReadMetaData())
    {
        ZRF_LOG_ERROR(m_logger, "Error reading block meta data.");
        return false;
    }
    if (!RegisterBlock(block.p(), elementName, false)) return false;
    ++m_tocRegistered;
    return true;
}

// Tries the sliced reading for a long table and falls back to parsing the document whole, with
// RegisterTOCEntry handling the entries either way. The registry must be new and empty on entry,
// as Parse leaves it.
bool XQFxDatabase::ParseTOC(XQString const& tocPath)
{
    // Only noted here; GetTOC reads the entries from this path when somebody asks for the table.
    m_tocSource = tocPath;
    // A long table written as the writers write it is read in slices of whole entries: it is never held parsed
    // whole, nor copied.
    size_t length = 0;
    std::shared_ptr<XQFxZipRawData const> const raw = ReadLongXmlText(L"Database-TOC.xml", XQFxXmlListing::SLICED_TEXT_BYTES, &length);
    if (raw)
    {
        const XQFxXmlListing::Outcome outcome = XQFxXmlListing::Read(
            std::string_view(reinterpret_cast<char const*>(raw->DataPtr()), length), "DatabaseTOC", nullptr,
            [](TiXmlElement const*) { return true; },
            [this](TiXmlElement const* root, size_t) {
                if (XQFxBlock::ListedInt(root, "DatabaseID", -1) == m_id) return true;
                ZRF_LOG_ERROR(m_logger, "Illegal database ID in TOC file.");
                return false;
            },
            [this](TiXmlElement const* child) { return RegisterTOCEntry(child); });
        // Done means every slice was taken, and any outcome other than Whole or Done is a failure.
        // Whole asks for the ordinary parse below, which starts at the first entry again.
        if (outcome != XQFxXmlListing::Outcome::Whole)
        {
            m_blockDB->Settle();
            return outcome == XQFxXmlListing::Outcome::Done;
        }
        // Read whole from its start: what the slices registered goes.
        m_blockDB = std::make_unique<XQFxBlockDB>(this);
        m_tocRegistered = 0;
    }
    zrf::ref<zrf::XmlDocument> document = m_access->ReadXmlDocument(tocPath, XQFxAccess::LOG_ERRORS);
    if (document.isNull())
    {
        ZRF_LOG_ERROR(m_logger, "Cannot find database TOC file.");
        return false;
    }
    zrf::XmlElement const* root = document->getRootElement("DatabaseTOC");
    if (!root)
    {
        ZRF_LOG_ERROR(m_logger, "Illegal root element in database TOC file.");
        return false;
    }
    if (root->getAttributeInt("DatabaseID", -1) != m_id)
    {
        ZRF_LOG_ERROR(m_logger, "Illegal database ID in TOC file.");
        return false;
    }
    bool ok = true;
    // Stops at the first entry that fails. The registry is settled afterwards in both cases, since
    // earlier entries remain registered.
    for (TiXmlElement const* child = zrf::xmlParsedElement(*root)->FirstChildElement(); child && ok; child = child->NextSiblingElement())
        ok = RegisterTOCEntry(child);
    m_blockDB->Settle();
    return ok;
}

// Hands out the in-memory table, first completing it from the stored one if Parse left that
// undone. It is const for callers but changes the mutable members, so the first call after a Parse
// does real work and reads the archive.
zrf::XmlDocument* XQFxDatabase::GetTOC() const
{
    // Nothing is left to copy after Create, after a folder scan or once the copy was made.
    if (m_tocSource.IsEmpty() || m_toc.isNull() || !m_access) return m_toc.p();
    // The entries the parse registered, as the stored table lists them.
    const XQString source = m_tocSource;
    const size_t registered = m_tocRegistered;
    // Cleared before the read, so the copy is tried once: a second call must not append the same
    // entries again, even when this read fails.
    m_tocSource = XQString();
    zrf::ref<zrf::XmlDocument> stored = m_access->ReadXmlDocument(source, XQFxAccess::LOG_ERRORS);
    zrf::XmlElement const* root = stored.isNull() ? nullptr : stored->getRootElement("DatabaseTOC");
    zrf::XmlElement* copy = m_toc->getRootElement("DatabaseTOC");
    // Counted before anything is copied. If 5 entries were registered and the stored table now
    // shows 3, the copy must not begin, or the fallback below would add its list to those 3.
    size_t storedEntries = 0;
    for (TiXmlElement const* child = root ? zrf::xmlParsedElement(*root)->FirstChildElement() : nullptr; child && storedEntries < registered;
         child = child->NextSiblingElement())
        ++storedEntries;
    if (root && storedEntries == registered)
    {
        size_t listed = 0;
        // Only the registered leading entries are taken: when the parse stopped at the fourth
        // entry, the first three are copied and the rest left out.
        for (TiXmlElement const* child = root ? zrf::xmlParsedElement(*root)->FirstChildElement() : nullptr; child && listed < registered;
             child = child->NextSiblingElement(), ++listed)
        {
            zrf::XmlElement* entry = copy->addChildElement(zrf::String::fromUtf8(child->ValueStr()));
            entry->setAttributeInt("ID", XQFxBlock::ListedInt(child, "ID", -1));
            entry->setAttributeString("File", XQFxBlock::ListedString(child, "File"));
        }
        return m_toc.p();
    }
    // The stored table can no longer be read as it was: every registered block is listed, by type and ID, so that
    // a table written from this one loses none of them.
    for (int type = 0; type < XQFX_NUM_BLOCK_TYPES; ++type)
    {
        int id = -1;
        XQString file;
        for (int i = 0; m_blockDB && m_blockDB->GetListed(static_cast<XQFxBlockType>(type), i, &id, &file); ++i)
        {
            zrf::XmlElement* entry = copy->addChildElement(GetBlockElementName(static_cast<XQFxBlockType>(type)));
            entry->setAttributeInt("ID", id);
            entry->setAttributeString("File", file);
        }
    }
    return m_toc.p();
}

// Finds the blocks without a table of contents by opening the XML entries of the folder and
// judging each by its root element. Entries with an unknown root are skipped, but an unreadable
// document, a negative ID or failing metadata ends the scan with false.
bool XQFxDatabase::ParseArchive()
{
    XQStringArray entries;
    if (!m_access->FindFiles(m_folder, true, &entries)) return false;
    for (int i = 0; i < entries.GetNumItems(); ++i)
    {
        const XQString path = entries[i];
        if (XQGetFileExtension(path).AsLower().AsTrimmed() != L".xml") continue;
        const XQString fileName = XQGetFileName(path, true).AsLower().AsTrimmed();
        // The descriptor and the table describe the database and are no blocks. The name was
        // lowered and trimmed above, so their spelling in the archive may differ in case.
        if (fileName == L"database.xml" || fileName == L"database-toc.xml") continue;
        zrf::ref<zrf::XmlDocument> document = m_access->ReadXmlDocument(path, XQFxAccess::LOG_ERRORS);
        if (document.isNull()) return false;
        zrf::XmlElement const* root = document->getRootElement(zrf::String());
        if (!root) continue;
        const XQString elementName = root->name();
        const XQFxBlockType type = GetBlockType(elementName);
        if (type == XQFX_BLOCK_INVALID) continue;
        const int id = root->getAttributeInt("ID", -1);
        if (id < 0)
        {
            ZRF_LOG_ERROR(m_logger, zrf::String("Invalid ID specified for block (type '%1', ID %2)").arg(elementName).arg(id));
            return false;
        }
        zrf::ref<XQFxBlock> block = XQFxBlock::CreateBlock(type, this, id);
        if (!block.p())
        {
            ZRF_LOG_ERROR(m_logger, zrf::String("Error create block (type '%1', ID %2)").arg(elementName).arg(id));
            return false;
        }
        // The listing separates by "/": the file name is the path after the folder and one separator.
        XQString relative = path.Mid(m_folder.Length() + 1);
        relative.Replace(L'/', L'\\');
        block->SetFilename(relative);
        if (!block->ReadMetaData())
        {
            ZRF_LOG_ERROR(m_logger, zrf::String("Error reading block meta data (type '%1', ID %2)").arg(elementName).arg(id));
            return false;
        }
        if (!RegisterBlock(block.p(), elementName)) return false;
    }
    return true;
}

int XQFxDatabase::GetNumBlocks() const
{
    return m_blockDB ? m_blockDB->GetNumBlocks() : 0;
}

int XQFxDatabase::GetNumBlocks(XQFxBlockType type) const
{
    return m_blockDB ? m_blockDB->GetNumBlocksByType(type) : 0;
}

XQFxBlock* XQFxDatabase::GetBlockByIndex(XQFxBlockType type, int index) const
{
    return m_blockDB ? m_blockDB->GetBlock(type, index) : nullptr;
}

XQFxBlock* XQFxDatabase::GetBlockByIndexIfMade(XQFxBlockType type, int index) const
{
    return m_blockDB ? m_blockDB->GetBlockIfMade(type, index) : nullptr;
}

XQFxBlock* XQFxDatabase::GetBlockByID(XQFxBlockType type, int id) const
{
    return m_blockDB ? m_blockDB->GetBlockByID(type, id) : nullptr;
}

int XQFxDatabase::GetBlockIndex(XQFxBlockType type, int id) const
{
    return m_blockDB ? m_blockDB->GetBlockIndex(type, id) : -1;
}

// Derives the answer from the registry's next free ID, so that it is at least 1: a free ID of 8
// means the largest is 7 and gives 8, while a free ID of 0 means the largest is -1 and gives 1. A
// negative answer from the registry is passed on as -1.
int XQFxDatabase::GetNextUnusedBlockID(XQFxBlockType type) const
{
    if (!m_blockDB || m_blockDB->GetNumBlocksByType(type) == 0) return 1;
    const int unused = m_blockDB->GetUnusedBlockID(type);
    if (unused < 0) return -1;
    const int largest = unused - 1;
    return (largest > 0 ? largest : 0) + 1;
}

// Searches in registry order and compares type and ID, so the first match wins. Each step goes
// through GetBlockByIndex, which may have to make the block.
XQFxResultBlock* XQFxDatabase::GetResultBlockByID(XQFEMResultType type, XQResultID const& id) const
{
    for (int i = 0; i < GetNumBlocks(XQFX_BLOCK_RESULTS); ++i)
    {
        auto* result = static_cast<XQFxResultBlock*>(GetBlockByIndex(XQFX_BLOCK_RESULTS, i));
        if (result->GetResultType() == type && result->GetResultID() == id) return result;
    }
    return nullptr;
}

XQFxTransformationResultsBlock* XQFxDatabase::GetTransformationResultBlockByID(int resultId) const
{
    for (int i = 0; i < GetNumBlocks(XQFX_BLOCK_TRANSFORMATION_RESULTS); ++i)
    {
        auto* result = static_cast<XQFxTransformationResultsBlock*>(GetBlockByIndex(XQFX_BLOCK_TRANSFORMATION_RESULTS, i));
        if (result->GetResultID() == resultId) return result;
    }
    return nullptr;
}

XQFxBlock* XQFxDatabase::GetGeometryBlock() const
{
    return GetBlockByIndex(XQFX_BLOCK_GEOMETRY, 0);
}

XQFxBlock* XQFxDatabase::GetStateInfoBlock() const
{
    return GetBlockByIndex(XQFX_BLOCK_STATE_INFO, 0);
}

XQFxBlock* XQFxDatabase::GetGeometryInfoBlock() const
{
    return GetBlockByIndex(XQFX_BLOCK_GEOMETRY_INFO, 0);
}

XQFxBlockType XQFxDatabase::GetBlockType(XQString const& elementName)
{
    for (int type = 0; type < XQFX_NUM_BLOCK_TYPES; ++type)
    {
        if (elementName == kBlockElementNames[type]) return static_cast<XQFxBlockType>(type);
    }
    return XQFX_BLOCK_INVALID;
}

XQString XQFxDatabase::GetBlockElementName(XQFxBlockType type)
{
    // The bound also catches XQFX_BLOCK_INVALID, the answer of GetBlockType for an unknown name,
    // which would index far outside the table.
    if (type < 0 || type >= XQFX_NUM_BLOCK_TYPES) return XQString(L"INVALID_BLOCK");
    return XQString(kBlockElementNames[type]);
}

// Looks in the cache, then takes the count the block remembers from an earlier read, and reads the
// block only if it has none. A block that was not loaded before is freed again, so the call leaves
// the loaded state as it found it.
long long XQFxDatabase::MappedItemCapacity(int blockID, XQFEMResultMappingType mapping)
{
    if (mapping != XQFEM_RESMAPPING_NODES && mapping != XQFEM_RESMAPPING_ELEMENT && mapping != XQFEM_RESMAPPING_ELEMENT_NODES &&
        mapping != XQFEM_RESMAPPING_ELEMENT_FACE)
        return INT_MAX;
    const std::pair<int, int> key(blockID, static_cast<int>(mapping));
    auto found = m_mappedCapacities.find(key);
    if (found != m_mappedCapacities.end()) return found->second;
    // Stays -1 when the block is missing or unreadable. That result is cached too, so a broken
    // block is not read again for every values block mapped to it.
    long long capacity = -1;
    if (mapping == XQFEM_RESMAPPING_NODES)
    {
        auto* nodes = static_cast<XQFxNodeBlock*>(GetBlockByID(XQFX_BLOCK_NODES, blockID));
        // Nodes read before in this load (for the geometry, whose parts keep copies of them) are not read again:
        // the block knows how many it held.
        if (nodes && !nodes->IsLoaded() && nodes->GetNumNodesRead() >= 0)
        {
            capacity = nodes->GetNumNodesRead();
        }
        else if (nodes)
        {
            // Remembered before the read, because a block somebody else loaded is still in use and
            // must not be freed here.
            const bool loaded = nodes->IsLoaded();
            if (nodes->ReadBlock()) capacity = nodes->GetNumNodes();
            if (!loaded) nodes->FreeBlock();
        }
    }
    else if (auto* elements = static_cast<XQFxElementBlock*>(GetBlockByID(XQFX_BLOCK_ELEMENTS, blockID)))
    {
        // Elements read before (for the geometry, or for another mapping) are not read again: the block counted
        // what it held when it was read.
        if (elements->GetItemCountsRead().m_elements < 0)
        {
            const bool loaded = elements->IsLoaded();
            // The result is not tested here: the counts fetched below tell whether the elements
            // were read, and a negative one leaves the capacity at -1.
            elements->ReadBlock();
            if (!loaded) elements->FreeBlock();
        }
        XQFxElementBlock::ItemCounts const& counts = elements->GetItemCountsRead();
        if (counts.m_elements >= 0)
        {
            capacity = mapping == XQFEM_RESMAPPING_ELEMENT         ? counts.m_elements
                       : mapping == XQFEM_RESMAPPING_ELEMENT_NODES ? counts.m_elementNodes
                                                                   : counts.m_elementFaces;
        }
    }
    m_mappedCapacities[key] = capacity;
    return capacity;
}

void XQFxDatabase::KeepBlock(XQFxBlock* block, XQFEMResultMappingType mapping)
{
    // Null or unloaded blocks are ignored. Keeping a block again replaces its mapping. Only the
    // pointer is stored, so the registry must go on holding the block.
    if (block && block->IsLoaded()) m_keptBlocks[block] = mapping;
}

XQFEMResultMappingType const* XQFxDatabase::KeptMapping(XQFxBlock const* block) const
{
    auto const found = m_keptBlocks.find(block);
    // Points into the map entry, so it is valid only until that block is freed through
    // FreeKeptBlock, all are freed or Parse runs.
    return found != m_keptBlocks.end() ? &found->second : nullptr;
}

void XQFxDatabase::FreeKeptBlock(XQFxBlock* block)
{
    // Erasing does nothing for a block that was not kept, but the block is freed all the same. It
    // must not be null.
    m_keptBlocks.erase(block);
    block->FreeBlock();
}

void XQFxDatabase::FreeKeptBlocks()
{
    // The keys are const so that KeptMapping can search with a const pointer. Every one entered
    // through KeepBlock as a non-const block, so casting back is allowed. The map is cleared after
    // the loop, which still walks it.
    for (auto const& kept : m_keptBlocks) const_cast<XQFxBlock*>(kept.first)->FreeBlock();
    m_keptBlocks.clear();
}
