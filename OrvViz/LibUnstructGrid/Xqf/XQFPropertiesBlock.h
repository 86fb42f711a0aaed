#pragma once

#include "LibUnstructGrid/Properties/XQPropertyValue.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"

class XQLegacyPropertyGroupAPI;

/// Binary header record of the properties block (20 bytes).
struct XQFPropertiesHeader
{
    /// Size of the record in bytes.
    int m_headerSize = 20;
    /// Bytes of the data section as stored.
    int m_dataSize = 0;
    /// Class type of the group.
    int m_classType = 0;
    /// Number of property records.
    int m_numProperties = 0;
    /// 4 + 4 x number of context integers.
    int m_contextSize = 0;
};

/// Header of one property record inside the data section (16 bytes).
struct XQFPropertiesSubHeader
{
    /// Size of the sub-header in bytes.
    int m_size = 16;
    /// Bytes of the value that follows the sub-header.
    int m_dataSize = 0;
    /// Property ID.
    int m_propertyID = -1;
    /// Data type of the value (see XQFPropertiesBlock::GetDataType).
    int m_dataType = 0;
};

/// "*PROPERTIES" / "*PROPERTIES_NEW" (binary IDs 1030 and 1036, always filed as type 29): one group of
/// legacy properties: class type, context integers and typed property values.
///
/// Binary form only: XQFPropertiesHeader, then a data section holding the number of contexts (1), the
/// context integers and one record per property (XQFPropertiesSubHeader and the value). The writer uses
/// ID 1030 for class types below 125 and 1036 from 125 on. Values of data types the reader does not know
/// (0, 9 and above 11) and values whose size does not fit their data type are skipped by their size with a
/// warning.
class XQFPropertiesBlock : public XQFBlock
{
public:
    /// Block with the given ID and a new empty group (one reference held by the block).
    XQFPropertiesBlock(XQFParser* parser, int id);
    /// Releases the block's reference to its group.
    ~XQFPropertiesBlock() override;

    /// Block text, number of properties, class type and, when read, context and properties.
    XQString GetBlockInfo() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    /// Writes the block's own group (WritePropertiesBlock).
    bool WriteBlock() override;
    /// Number of properties from the header.
    int GetSize() override { return m_numProperties; }
    /// Replaces the group by a new empty group of the same class type.
    void FreeBlock() override;

    /// The property group (held by the block; add a reference to keep it beyond the block).
    XQLegacyPropertyGroupAPI* GetPropertyGroup() const { return m_group; }
    /// Replaces the block's group (a reference is taken; null keeps the current group).
    void SetPropertyGroup(XQLegacyPropertyGroupAPI* group);
    /// Writes a group as a properties block with this block's ID. Properties of the undefined, pointer and
    /// raw types are not written, nor values whose bytes do not fit their type; the header counts the
    /// properties written.
    bool WritePropertiesBlock(XQLegacyPropertyGroupAPI const* group);
    /// Estimate of the bytes of all property records of a group.
    int GetPropertiesSize(XQLegacyPropertyGroupAPI const* group) const;

    /// Data type of a property type (1 Int ... 8 ResultID, 9 Raw, 10 RGBA colour, 11 PartItem); 0 for the
    /// undefined and pointer types and codes outside the table.
    static int GetDataType(XQPropertyType type);
    /// Bytes the value occupies in the file (strings: 8-bit length + 1; raw data: the byte count); 0 for
    /// types without an encoding.
    static int GetDataSize(XQPropertyValue const& value);

private:
    // Reads the property records into the group; false on a short read or a bad sub-header.
    bool ReadProperties();
    // True when the class type has a fixed number of context integers.
    static bool HasFixedContext(int classType);

    int m_numProperties;
    XQLegacyPropertyGroupAPI* m_group;
};
