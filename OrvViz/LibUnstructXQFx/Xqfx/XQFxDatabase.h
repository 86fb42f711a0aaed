#pragma once

#include "LibCore/zrfLogger.h"
#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlockType.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

class XQFloatArray;
class XQFxAccess;
class XQFxBlock;
class XQFxBlockDB;
class XQFxResultBlock;
class XQFxTransformationResultsBlock;
class XQFxZipRawData;
class XQResultID;
class XQIntArray;
class XQProgress;
class XQUbyteArray;
class XQVectorFloatArray;
class TiXmlElement;

namespace zrf {
class XmlDocument;
class XmlElement;
} // namespace zrf

/// One database folder of a container: its descriptor "Database.xml", table of contents
/// "Database-TOC.xml", the registry of its blocks and the blocks' data entries (".dat" binary,
/// ".txt" text). The access object is not owned and must outlive the database.
class XQFxDatabase
{
public:
    explicit XQFxDatabase(XQFxAccess* access);
    virtual ~XQFxDatabase();
    XQFxDatabase(XQFxDatabase const&) = delete;
    XQFxDatabase& operator=(XQFxDatabase const&) = delete;

    /// Chooses text (true) or binary data entries for the writes that follow.
    void SetWriteASCIIDataFiles(bool ascii) { m_writeASCII = ascii; }
    bool GetWriteASCIIDataFiles() const { return m_writeASCII; }

    int GetID() const { return m_id; }
    /// The model's name and its source's as the descriptor holds them, until they are taken.
    XQString const& GetName() const { return m_name; }
    XQString const& GetFolder() const { return m_folder; }
    XQString const& GetSourceName() const { return m_sourceName; }
    /// The name (the source's name) moved out of the database, which keeps it empty from then on: a caller that
    /// keeps the name takes it, and a long name is held once. A second take reads it again from the descriptor
    /// Parse read (empty, logged, when that cannot be read).
    XQString TakeName() { return TakeDescriptorName("Name", &m_name, &m_nameTaken); }
    XQString TakeSourceName() { return TakeDescriptorName("SourceName", &m_sourceName, &m_sourceNameTaken); }
    XQFEMSimulationType GetSimulationType() const { return m_simulationType; }
    XQFEMSolutionType GetSolutionType() const { return m_solutionType; }
    XQString GetDescription() const { return m_description; }
    XQFxAccess* GetAccess() const { return m_access; }

    // ---- Writing ------------------------------------------------------------------------------------

    /// Stores the descriptor, lists the database in the main document and starts the table of contents.
    bool Create(XQString const& name, int id, XQString const& sourceName, XQFEMSimulationType simulationType,
                XQFEMSolutionType solutionType, XQString const& description);
    /// A new in-memory table of contents (root only); always true.
    bool CreateTOC();
    /// Stores a block's XML entry and lists it in the in-memory table of contents.
    bool WriteBlock(XQString const& elementName, int id, XQString const& fileName, zrf::XmlDocument const& document, bool overwrite);
    /// Stores the in-memory table of contents; false without one (no message).
    bool WriteTOC();
    /// Stores a document as folder\name.
    bool WriteXmlFile(XQString const& name, zrf::XmlDocument const& document, bool overwrite);
    /// The bytes of the XML entry folder\name as the archive keeps them (XQFxAccess::ReadText), and in length
    /// the length of its text (up to its first zero byte), when it is at least minBytes long and fits in the
    /// container's text allowance; null (nothing logged) otherwise.
    std::shared_ptr<XQFxZipRawData const> ReadLongXmlText(XQString const& name, size_t minBytes, size_t* length);
    /// Reads folder\name (name alone when the folder is empty) into the caller's document; numBytes receives
    /// the length of its text.
    bool ReadXmlFile(XQString const& name, zrf::XmlDocument* document, size_t* numBytes = nullptr);
    /// The document folder\name as the archive keeps it, parsed once and shared (XQFxAccess::ReadXmlDocument):
    /// not to be changed. Null (logged) when it cannot be read.
    zrf::ref<zrf::XmlDocument> ReadXmlDocument(XQString const& name, size_t* numBytes = nullptr);

    // ---- Reading ------------------------------------------------------------------------------------

    /// Reads the descriptor and registers the blocks of the table of contents (or of the folder when it
    /// has none), reading only their metadata.
    bool Parse(XQString const& descriptorPath, XQProgress* progress);

    // ---- Lookups (null, 0 or -1 while there is no registry) -----------------------------------------

    int GetNumBlocks() const;
    int GetNumBlocks(XQFxBlockType type) const;
    XQFxBlock* GetBlockByIndex(XQFxBlockType type, int index) const;
    /// The block at the index when it has been asked for before (blocks are made when first asked for), else null:
    /// for a walk that only frees what was loaded.
    XQFxBlock* GetBlockByIndexIfMade(XQFxBlockType type, int index) const;
    XQFxBlock* GetBlockByID(XQFxBlockType type, int id) const;
    int GetBlockIndex(XQFxBlockType type, int id) const;
    /// 1 without blocks of the type, else the larger of 0 and the largest ID, plus one; -1 when no larger ID exists.
    int GetNextUnusedBlockID(XQFxBlockType type) const;
    /// The first "Results" block of the result type and the result and section ID, or null.
    XQFxResultBlock* GetResultBlockByID(XQFEMResultType type, XQResultID const& id) const;
    /// The first "TransformationResults" block of the result ID, or null.
    XQFxTransformationResultsBlock* GetTransformationResultBlockByID(int resultId) const;
    XQFxBlock* GetGeometryBlock() const;
    XQFxBlock* GetStateInfoBlock() const;
    XQFxBlock* GetGeometryInfoBlock() const;
    /// The registry (null before Parse).
    XQFxBlockDB* GetBlockDB() const { return m_blockDB.get(); }
    /// The most items a values block of the mapping can hold when mapped to the block of that ID: the nodes of
    /// the node block for per-node values, the elements, element nodes or element faces of the element block
    /// otherwise, counted on the block as read and checked: what it counted at its last read (for the geometry, or
    /// for another mapping), else read for this and freed again; -1 when there is no such block or it cannot be read. Mappings that are laid onto no block are
    /// not bounded here (INT_MAX). Counted once per block and mapping while the database is open.
    long long MappedItemCapacity(int blockID, XQFEMResultMappingType mapping);
    /// Keeps a loaded values block, read bounded by the mapping, until FreeKeptBlocks: the values a load needs
    /// again (a derived result reads those of its base) are not inflated again within it.
    void KeepBlock(XQFxBlock* block, XQFEMResultMappingType mapping);
    /// The mapping a kept block was read bounded by, or null when the block is not kept.
    XQFEMResultMappingType const* KeptMapping(XQFxBlock const* block) const;
    /// Frees the block and no longer keeps it.
    void FreeKeptBlock(XQFxBlock* block);
    /// Frees every kept block.
    void FreeKeptBlocks();
    /// The in-memory table of contents (null before Create or Parse). After Parse it lists the blocks registered
    /// from the stored table, made from it when first asked for.
    zrf::XmlDocument* GetTOC() const;

    /// The type of an element name (exact match), or 999999.
    static XQFxBlockType GetBlockType(XQString const& elementName);
    /// The element name of a type, "INVALID_BLOCK" outside 0 to 22.
    static XQString GetBlockElementName(XQFxBlockType type);

    // ---- Data entries (read names carry their extension, write names do not) -------------------------

    bool ReadDataInt(XQString const& name, XQIntArray* values, int expected);
    bool ReadDataFloat(XQString const& name, XQFloatArray* values, int expected);
    bool ReadDataVector(XQString const& name, XQVectorFloatArray* values, int expected);
    /// Six floats per tensor; expected counts tensors.
    bool ReadDataTensor(XQString const& name, XQFloatArray* values, int expected);
    bool ReadData(XQString const& name, XQUbyteArray* values, int expected);
    /// Whether the entry's declared size can hold expected items of itemBytes each (a binary entry exactly, a
    /// text entry at least one byte per item), as the reads above check it before extracting anything; logs why
    /// not (kind names the items: "int", "float", "vector" ...).
    bool DataEntryHolds(XQString const& name, int expected, unsigned int itemBytes, char const* kind);
    /// itemsPerLine (text layout only) may be at most 20.
    bool WriteDataInt(XQString const& name, XQIntArray const& values, unsigned int itemsPerLine);
    bool WriteDataFloat(XQString const& name, XQFloatArray const& values);
    bool WriteDataVector(XQString const& name, XQVectorFloatArray const& values);
    bool WriteDataTensor(XQString const& name, XQFloatArray const& values);
    bool WriteData(XQString const& name, XQUbyteArray const& values);

    /// Appends "File" with "Filename", "NumItems" and, unless idsName is blank, "IDs".
    bool AddFile(zrf::XmlElement* parent, XQString const& name, int numItems, XQString const& idsName);
    /// Reads the first "File" child; numItems -1 when absent. True when the file name is not blank.
    bool GetFile(zrf::XmlElement const* parent, XQString* name, int* numItems, XQString* idsName) const;
    bool AddFileInfo(zrf::XmlElement* parent, XQString const& elementName, XQString const& name, int numItems);
    bool GetFileInfo(zrf::XmlElement const* parent, XQString const& elementName, XQString* name, int* numItems) const;
    /// Whether the entry name in the element's attribute (when it has one) can name an entry of the database's
    /// folder: a longer one is logged as an error, so that a block naming its data by it fails before the name
    /// is taken.
    bool EntryNameFits(zrf::XmlElement const& element, char const* attribute) const;
    /// The same for an entry of the given folder, logged to the logger when one is given.
    static bool EntryNameFits(zrf::XmlElement const& element, char const* attribute, XQString const& folder, zrf::Logger* logger);
    /// name + ".txt" or ".dat" by the write-ASCII flag.
    XQString GetFilenameWithExtension(XQString const& name) const;

private:
    bool ParseTOC(XQString const& tocPath);
    /// TakeName() and TakeSourceName(): the kept text of the descriptor's attribute, or once taken the attribute
    /// read again.
    XQString TakeDescriptorName(char const* attribute, XQString* kept, bool* taken);
    bool ParseArchive();
    XQString EntryPath(XQString const& name) const;
    bool RegisterBlock(XQFxBlock* block, XQString const& elementName, bool listInTOC = true);
    /// Checks and registers one child of the stored table of contents (blocks of the types that may be made later
    /// are registered by name only, XQFxBlockDB::AddLazyBlock); false, logged, when the parse stops at it.
    bool RegisterTOCEntry(TiXmlElement const* child);
    bool WriteTextLines(XQString const& path, int count, char const* openMessage, char const* lineMessage,
                        bool (*formatLine)(void const* context, int index, std::string* line), void const* context);

    int m_id = -1;
    XQString m_name;
    XQString m_folder;
    XQString m_sourceName;
    /// The descriptor Parse read, and whether the name and the source's name were taken since.
    XQString m_descriptorPath;
    bool m_nameTaken = false;
    bool m_sourceNameTaken = false;
    XQFEMSimulationType m_simulationType = XQ_SIMULATION_OTHER;
    XQFEMSolutionType m_solutionType = XQ_SOLUTION_OTHER;
    XQString m_description;
    XQFxAccess* m_access;
    std::unique_ptr<XQFxBlockDB> m_blockDB;
    mutable zrf::ref<zrf::XmlDocument> m_toc;
    /// The stored table of contents Parse read, and how many of its children it registered: the in-memory table
    /// is made from them when asked for (GetTOC).
    mutable XQString m_tocSource;
    size_t m_tocRegistered = 0;
    zrf::ref<zrf::Logger> m_logger;
    std::map<std::pair<int, int>, long long> m_mappedCapacities;
    std::map<XQFxBlock const*, XQFEMResultMappingType> m_keptBlocks;
    bool m_writeASCII = false;
};
