#pragma once

#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQRGBColor.h"
#include "LibUnstructGrid/Fem/XQFEMElementDescription.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"
#include "LibUnstructGrid/Xqf/XQFElementBlockGroup.h"
#include "LibUnstructGrid/Xqf/XQFPartTextOptions.h"
#include "LibUnstructGrid/Xqf/XQFTriState.h"

#include <functional>
#include <memory>

class XQDataFEMElements;
class XQIntArray;

/// Binary head of one group record (20 bytes); records without sub-headers hold only type and count.
struct XQFElementSubHeader
{
    int m_size = 20;
    int m_elementType = 0;
    int m_numElements = 0;
    int m_crossSectionsBlockID = 0;
    int m_directionsBlockID = 0;

    template <class Record, class Visitor>
    static void Fields(Record& record, Visitor& visit)
    {
        visit(record.m_size);
        visit(record.m_elementType);
        visit(record.m_numElements);
        visit(record.m_crossSectionsBlockID);
        visit(record.m_directionsBlockID);
    }
};

/// "*ELEMENTS" (type 6): the elements of one part, in groups of one element type over one node block,
/// with optional user IDs, a part ID, a name and the cross-section and direction blocks of beam groups.
///
/// Text form: option lines ("%NODES #<id>", "%NAME", "%DESCRIPTION", "%COLORS", "%PART_ID", "%WITH_ID",
/// "%NO_ID", "%MAP_NODE_IDS", "%MAP_NODE_INDICES"), then the data section: element-type keywords
/// ("%HEXAHEDRONS", ...; the first group is Hexahedron until a keyword types it), "%CROSSECTIONS #<id>",
/// "%DIRECTIONS #<id>" and element lines "[id] n1 n2 ...". Binary form: XQFPartHeader (counts: groups and
/// the sub-header flag; from 112 bytes), then a data section of group records (XQFElementSubHeader or type
/// and count, then the elements). Node indices are 1-based in the file and 0-based in memory; node user
/// IDs stay as they are.
class XQFElementBlock : public XQFBlock
{
public:
    /// Element block with the given ID, node block -1, node reference mode node indices.
    XQFElementBlock(XQFParser* parser, int id);
    ~XQFElementBlock() override;

    XQString GetBlockInfo() override;
    /// Checks the node block and description block references.
    bool VerifyBlock() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    /// ReadBlock that hands the node references of the elements it reads to visit, a chunk at a time right
    /// after the chunk is read (while it is still in the cache), as the block keeps them (0-based node
    /// indices or node user IDs); visit may rewrite them in place. A loaded block is not read again and
    /// visits nothing.
    bool ReadBlockVisiting(std::function<void(int* references, int count)> const& visit);
    bool WriteBlock() override;
    /// Total number of elements over all groups.
    int GetSize() override { return GetNumElements(); }
    /// Frees every group's references and IDs; groups, types and counts stay.
    void FreeBlock() override;

    /// Appends a group and takes ownership; false for null.
    bool AddElementGroup(XQFElementBlockGroup* group);
    /// Appends n elements of a type (Unknown and values outside 0..22 are refused: "Illegal element
    /// type"), extending the last group when type and block IDs match, else opening a new group. With IDs
    /// the group must hold one ID per element so far ("Number of IDs does not match number of elements").
    bool AddElements(XQFEMElementType type, int const* nodes, int n, int const* ids, int crossSectionsID,
                     int directionsID);

    /// Whether the group counts are known: a binary block learns them at its first read (and keeps them
    /// after FreeBlock); a text block when parsed, a block built in memory always.
    bool CountsKnown() const { return !m_countsPending; }
    /// Total element count.
    int GetNumElements() const;
    /// Element count of one group; 0 outside the groups.
    int GetNumElements(int group) const;
    /// Total node references: count x nodes per element over all groups.
    int GetNumElementNodes() const;
    /// Number of groups.
    int GetNumElementGroups() const { return m_groups.GetSize(); }
    /// The group at an index, or null outside the groups.
    XQFElementBlockGroup* GetElementGroup(int index) const;
    /// The name, or the description when the name is empty.
    XQString GetName() const;
    /// Sets the name.
    void SetName(XQString const& name) { m_name = name; }
    /// The description text.
    XQString const& GetDescription() const { return m_description; }
    /// The ID of a description block named by "%DESCRIPTION #<id>", 0 when none.
    int GetDescriptionBlockID() const { return m_descriptionBlockID; }
    /// The node block ID.
    int GetNodeBlockID() const { return m_nodeBlockID; }
    /// Sets the node block ID.
    void SetNodeBlockID(int id) { m_nodeBlockID = id; }
    /// The colour, or null.
    XQRGBColor const* GetColor() const { return m_color.get(); }
    /// Sets the colour (created when missing).
    void SetColor(XQRGBColor const& color);
    /// The part ID (-1: none).
    int GetPartID() const { return m_partID; }
    /// Sets the part ID.
    void SetPartID(int id) { m_partID = id; }
    /// Node reference mode: TS_TRUE node user IDs, TS_FALSE node indices, TS_UNDEFINED the node block
    /// decides (user IDs when it carries IDs).
    zrf::TriState GetElementNodeIDMapping() const { return m_nodeMapping; }
    /// Sets the node reference mode.
    void SetElementNodeIDMapping(zrf::TriState mode) { m_nodeMapping = mode; }
    /// True when some group names a cross-section or direction block.
    bool HasExpansion() const { return m_expansion; }
    /// Parsed block: the with-ID flag; otherwise whether the first group holding references holds IDs.
    bool WithID() const;
    /// User ID of the element at a running index over all groups; -1 outside or without IDs.
    int GetElementID(int index) const;
    /// Running index of the first element with a user ID (groups searched in order); -1 when absent.
    int GetElementIndex(int id) const;
    /// Sets the array's capacity to the total element count and appends every group's IDs in order.
    void GetCombinedElementIDArray(XQIntArray* ids) const;
    /// A new FEM element set built from the groups (references copied as held); the caller owns it. Null
    /// when the block holds no elements or a group's data are not loaded.
    XQDataFEMElements* GetFEMElements() const;
    /// GetFEMElements for a caller done with the block's data: a single group's node references and IDs
    /// move into the new set without a copy. The block is freed afterwards (the next ReadBlock reads it
    /// again), also when null is returned.
    XQDataFEMElements* TakeFEMElements();

private:
    // The part fields and option lines shared with the face set block.
    XQFPartTextOptions PartFields();
    // Reads the sub-header or the type and count of the next group record of the data section.
    bool ReadGroupHead(XQFElementSubHeader* sub);
    // Whether every group holds its node references (and one ID per element with IDs).
    bool GroupsComplete(bool withIDs) const;
    // Reads the elements of one group from the current position.
    bool ReadElements(XQFElementBlockGroup* group);
    // Whether the node references are node user IDs (by the mode, or by the node block).
    bool ReferencesAreUserIDs() const;
    // Text and binary halves of parsing, reading and writing.
    bool ParseText();
    bool ParseBinary();
    bool ReadText();
    bool ReadBinary();
    bool WriteText(bool withIDs, bool userIDs);
    bool WriteBinary(bool withIDs, bool userIDs);
    // Appends a new empty group.
    XQFElementBlockGroup* AppendGroup(XQFEMElementType type);
    // Deletes all groups.
    void DeleteGroups();

    XQString m_name;
    XQString m_description;
    int m_descriptionBlockID;
    int m_nodeBlockID;
    std::unique_ptr<XQRGBColor> m_color;
    bool m_subHeaders;
    bool m_withID;
    int m_partID;
    zrf::TriState m_nodeMapping;
    bool m_expansion;
    bool m_countsPending;
    // Binary: number of groups the header gives (their records are known only after the read).
    int m_headerNumGroups;
    XQOArray<XQFElementBlockGroup*, XQFElementBlockGroup*> m_groups;
    // The visitor of the references being read (ReadBlockVisiting), or null.
    std::function<void(int*, int)> const* m_visit = nullptr;
};
