#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"

/// Binary header record of the element properties block (96 bytes).
struct XQFElementPropertiesBlockHeader
{
    /// Size of the record in bytes.
    int m_headerSize = 96;
    /// Bytes of the data section as stored.
    int m_dataSize = 0;
    /// Number of property IDs.
    int m_numValues = 0;
    /// ID of the element block the values belong to.
    int m_elementBlockID = -1;
    /// Name (80-byte text field).
    char m_name[80] = {};
};

/// "*ELEMENTPROPERTIES" (type 34): one integer property ID per element of one element block, in that
/// block's element order.
///
/// Text form: "%NAME" and "%ELEMENTS #<id>" option lines and one line per property ID, in any order.
/// Binary form: XQFElementPropertiesBlockHeader, then a data section of int32 property IDs.
class XQFElementPropertiesBlock : public XQFBlock
{
public:
    /// Block with the given ID, no values, element block -1.
    XQFElementPropertiesBlock(XQFParser* parser, int id);
    ~XQFElementPropertiesBlock() override;

    /// Checks that the element block exists and has as many elements as this block has values.
    bool VerifyBlock() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    /// Number of property IDs found while parsing (or set by SetPropertyIDs).
    int GetSize() override { return m_numValues; }
    /// Empties the property IDs.
    void FreeBlock() override;

    /// ID of the element block the values belong to (-1 when unset).
    int GetElementBlockID() const { return m_elementBlockID; }
    /// Sets the element block ID.
    void SetElementBlockID(int id) { m_elementBlockID = id; }
    /// The block's name.
    XQString const& GetName() const { return m_name; }
    /// Sets the block's name.
    void SetName(XQString const& name) { m_name = name; }
    /// The property IDs (loaded by ReadBlock).
    XQIntArray const* GetPropertyIDs() const { return &m_propertyIDs; }
    /// Copies the property IDs and sets the value count to their number; null empties them.
    void SetPropertyIDs(XQIntArray const* ids);

private:
    // Walks the text lines of the block; with values given, appends every value, else only counts them.
    bool WalkTextLines(XQIntArray* values);

    XQIntArray m_propertyIDs;
    int m_numValues;
    XQString m_name;
    int m_elementBlockID;
};
