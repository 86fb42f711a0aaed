#pragma once

#include "LibCore/zrfLogger.h"
#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlockType.h"

#include <cstddef>
#include <functional>
#include <string>

class TiXmlElement;
class XQFxDatabase;
class XQIntArray;

namespace zrf {
class XmlDocument;
class XmlElement;
} // namespace zrf

/// Reference-counted base of the blocks of a container database: identity (type, ID), owning database,
/// XML entry name and the loaded state. A block is one XML entry plus data entries beside it; the class
/// reads and checks its root element, creates it, names the entries and stores the XML.
class XQFxBlock : public XQRefCountClass
{
public:
    /// Type 999999 until the class constructor sets its own; not loaded, metadata not read.
    XQFxBlock(XQFxDatabase* database, int id);
    ~XQFxBlock() override;
    XQFxBlock(XQFxBlock const&) = delete;
    XQFxBlock& operator=(XQFxBlock const&) = delete;

    /// Reads the XML entry and the data entries; true at once when loaded.
    virtual bool ReadBlock() = 0;
    /// Writes the data entries and the XML entry through the database.
    virtual bool WriteBlock() = 0;
    /// Frees what ReadBlock loaded and clears the loaded flag.
    virtual void FreeBlock() = 0;
    /// Reads what the database needs before the data; the base only marks the metadata read.
    virtual bool ReadMetaData();

    /// Writes the block into another database (the back pointer is restored afterwards).
    bool WriteBlock(XQFxDatabase* database);

    void SetFilename(XQString const& name) { m_xmlFilename = name; }
    XQString const& GetXmlFilename() const { return m_xmlFilename; }
    int GetID() const { return m_id; }
    XQFxBlockType GetType() const { return m_type; }
    XQFxDatabase* GetDatabase() const { return m_database; }
    bool IsLoaded() const { return m_loaded; }
    bool IsMetaDataRead() const { return m_metaDataRead; }

    /// Sets doc to the block's XML document (parsed once while the archive is open and shared: not to be
    /// changed) and returns its root element after checking its name and "ID"; null on failure (a missing
    /// entry is reported by the database).
    zrf::XmlElement* GetRootElement(zrf::ref<zrf::XmlDocument>* doc);
    /// GetRootElement, logging "Invalid XML" when there is none.
    zrf::XmlElement* ReadRootElement(zrf::ref<zrf::XmlDocument>* doc)
    {
        zrf::XmlElement* root = GetRootElement(doc);
        if (!root) ZRF_LOG_ERROR(m_logger, "Invalid XML");
        return root;
    }
    /// Reads the block's XML as a listing: onRoot(root, numChildren) gets the root element (its attributes,
    /// and the children that come before the first listed one) and the number of children named childName,
    /// then onChild(child) each of those children in document order; reset() is called before the text is
    /// read again from its start. The root's name and "ID" are checked as GetRootElement does. A long text
    /// written as the writers write it (each child on a line of its own, one tab in) is parsed in slices of
    /// whole children, each after a copy of the text up to the end of the root's start tag (declaration
    /// included), so that a listing of many states costs the memory of one slice; any other text is parsed
    /// whole. The elements are the parser's own, read with the
    /// Listed* readers below. False (logged) when the text cannot be read or a callback returns false; with
    /// logInvalid, a text without a valid root logs "Invalid XML" as ReadRootElement does.
    bool ReadListing(char const* childName, std::function<bool(TiXmlElement const* root, size_t numChildren)> const& onRoot,
                     std::function<bool(TiXmlElement const* child)> const& onChild, std::function<void()> const& reset, bool logInvalid);
    /// The stored UTF-8 text of a listed element's attribute, or null when it has none.
    static std::string const* ListedAttribute(TiXmlElement const* element, char const* name);
    /// A listed element's attribute read as zrf::XmlElement's getAttributeInt(), getAttributeFloat(),
    /// getAttributeBool() and getAttributeString() read it (a null default string: an empty framework string).
    static int ListedInt(TiXmlElement const* element, char const* name, int defaultValue, bool* found = nullptr);
    static float ListedFloat(TiXmlElement const* element, char const* name, float defaultValue);
    static bool ListedBool(TiXmlElement const* element, char const* name, bool defaultValue);
    static XQString ListedString(TiXmlElement const* element, char const* name, char const* defaultValue = nullptr);
    /// A listed element's enumeration attribute read as the matching Get*Type(ListedString(element, name,
    /// defaultValue)) reads it. The keywords are a few characters long: a value that decodes to more characters
    /// than the longest of them names none and is not decoded (it gives the enumeration's fallback).
    static XQFEMResultType ListedResultType(TiXmlElement const* element, char const* name, char const* defaultValue = nullptr);
    static XQFEMStrainType ListedStrainType(TiXmlElement const* element, char const* name);
    static XQFEMResultMappingType ListedMappingType(TiXmlElement const* element, char const* name);
    static XQFEMResultDeriveOperation ListedDeriveOperation(TiXmlElement const* element, char const* name, char const* defaultValue = nullptr);
    /// True when the UTF-8 text, decoded as ListedString decodes it and trimmed of white space as XQString::AsTrimmed()
    /// trims it, has more than length characters, found without decoding it: its bytes before the first NUL hold two
    /// printable ASCII characters (never trimmed, each one character of its own) more than four times length bytes
    /// apart. False leaves it open: such a text is compared in full.
    static bool TrimmedIsLonger(std::string const& text, size_t length);
    /// The bytes of the UTF-8 text up to its first NUL, where its decoded text ends.
    static size_t BytesBeforeNul(std::string const& text);
    /// True when the UTF-8 text cannot be any of keywords of at most keywordLength characters, in any case: its
    /// bytes before the first NUL are more than keywordLength characters of at most four bytes each can take
    /// (changing the case keeps the number of characters). Such a text need not be decoded to be told apart.
    static bool LongerThanKeywords(std::string const& text, size_t keywordLength) { return BytesBeforeNul(text) > 4 * keywordLength; }
    /// Appends the integer of each child element's text (strtol, 0 when none), as XQFxAccess::GetIntArray does.
    static void ListedIntArray(TiXmlElement const* element, XQIntArray* values);
    /// Length in bytes of the XML text that the last GetRootElement read (0 before any or after a failure):
    /// what a count stated in the XML can be backed by.
    size_t GetXmlNumBytes() const { return m_xmlNumBytes; }
    /// Creates the root element of a new block document ("xmlns", and "ID" when not negative).
    zrf::XmlElement* CreateRootElement(zrf::XmlDocument* doc) const;
    /// Element name, backslash, element name, ID with at least four digits: "Nodes\Nodes0007".
    XQString GetBaseFilename() const;
    /// Stores the document as base name + ".xml" and lists the block in the table of contents; logs
    /// "File write error" when the database refuses it.
    bool WriteBlockXml(zrf::XmlDocument const& doc);

    /// A new empty block of the type's class (count 0), or null with "Block type not implemented".
    static XQFxBlock* CreateBlock(XQFxBlockType type, XQFxDatabase* database, int id);

    /// Text forms of the enumerations stored as attributes; reading ignores letter case.
    static XQFEMResultType GetResultType(XQString const& text);
    static XQString GetResultType(XQFEMResultType type);
    static XQFEMStrainType GetStrainType(XQString const& text);
    static XQString GetStrainType(XQFEMStrainType type);
    static XQFEMResultMappingType GetMappingType(XQString const& text);
    static XQString GetMappingType(XQFEMResultMappingType type);
    static XQFEMResultDeriveOperation GetDeriveOperation(XQString const& text);
    static XQString GetDeriveOperation(XQFEMResultDeriveOperation operation);

protected:
    /// For a block whose name a caller keeps: the name moved out of kept, which is left empty, and taken set; or
    /// once taken, the root's "Name" read again from the block's text, its children named childName (every child
    /// when null) read past. Empty, logged, when the text cannot be read. The caller then holds the name alone.
    XQString TakeListedName(XQString* kept, bool* taken, char const* childName);

    int m_id;
    XQFxBlockType m_type;
    XQFxDatabase* m_database;
    XQString m_xmlFilename;
    bool m_loaded;
    bool m_metaDataRead;
    zrf::ref<zrf::Logger> m_logger;
    size_t m_xmlNumBytes = 0;
};
