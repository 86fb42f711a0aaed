#pragma once

#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"

/// Binary header record of the position result block (52 bytes).
struct XQFPositionResultsHeader
{
    /// Size of the record in bytes.
    int m_headerSize = 52;
    /// Bytes of the data section as stored.
    int m_dataSize = 0;
    /// 1 scalar, otherwise vectors.
    int m_dimension = 1;
    /// 1 element block, -1 none given.
    int m_mapToBlockType = -1;
    /// Block ID of the element block the items belong to.
    int m_mapToBlockID = -1;
    /// 0 no IDs, 1 and 2 an ID per item.
    int m_mappingType = 0;
    /// 1: positions are global.
    int m_globalPositions = 1;
    /// 1: results are global.
    int m_globalResults = 1;
    /// Number of items.
    int m_numItems = 0;
    /// Vector colour (the low byte of each word counts).
    int m_red = 255;
    int m_green = 255;
    int m_blue = 255;
    /// Scaling of the vectors.
    float m_scalingFactor = 1.0f;
};

/// "*POSITIONRESULTS" (type 22): result values at arbitrary points of elements: per item a position and a
/// scalar (dimension 1) or a vector with an arrow style (dimension 3), optionally with the ID of the
/// element the item belongs to. The block names its element block by ID and carries the colour and
/// scaling of its vectors.
///
/// Text form: option lines, then one line per item: "[id] x y z value" or "[id] x y z vx vy vz [type]",
/// where the optional arrow style is a name ("DOUBLE_ARROW") or a code. Lines that give too few numbers
/// are skipped; the arrays then hold only the items stored. Binary form: XQFPositionResultsHeader and a
/// data section of [int32 ID] 3 float32 and float32, or 3 float32 and int32 per item, read in bulk.
class XQFPositionResultBlock : public XQFBlock
{
public:
    /// Position result block with the given ID and the defaults of XQFPositionResultsHeader.
    XQFPositionResultBlock(XQFParser* parser, int id);
    ~XQFPositionResultBlock() override;

    /// Mapping type 1 needs its element block in the file; mapping type 0 with a map-to block ID too.
    bool VerifyBlock() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    /// Items stored while loaded; otherwise the item count of the parsing pass or of Allocate.
    int GetSize() override;
    /// Frees the five arrays; the item count and options stay.
    void FreeBlock() override;

    /// The code of a vector type name (compared in upper case); 999 for any other text.
    static int GetVectorTypeFromString(XQString const& name);
    /// The name of a vector type code; "UNKNOWN" (and a failed assertion) for any other code.
    static XQString GetVectorTypeAsString(XQVectorType type);

    /// Block ID of the element block the items belong to.
    int GetMapToBlockID() const { return m_mapToBlockID; }
    /// 1 element block, -1 none given.
    int GetMapToBlockType() const { return m_mapToBlockType; }
    /// 1 scalar, 3 vector.
    int GetDimension() const { return m_dimension; }
    /// 0 no IDs, 1 and 2 an ID per item.
    int GetMappingType() const { return m_mappingType; }
    /// Whether positions are global.
    bool GetGlobalPositions() const { return m_globalPositions; }
    /// Whether results are global.
    bool GetGlobalResults() const { return m_globalResults; }
    /// The vector colour.
    XQByteColor GetVectorColor() const { return m_vectorColor; }
    /// The scaling factor of the vectors.
    float GetScalingFactor() const { return m_scalingFactor; }
    /// The item IDs (mapping types 1 and 2).
    XQIntArray* GetItemIDs() { return &m_itemIDs; }
    /// The positions.
    XQVectorArray* GetPositions() { return &m_positions; }
    /// The scalar values (dimension 1).
    XQFloatArray* Get1DResults() { return &m_scalars; }
    /// The vector values (dimension 3).
    XQVectorArray* Get3DResults() { return &m_vectors; }
    /// The vector types (dimension 3).
    XQIntArray* GetVectorTypes() { return &m_vectorTypes; }

    /// Sets the dimension (1 or 3).
    void SetDimension(int dimension) { m_dimension = dimension; }
    /// Sets the map-to block type.
    void SetMapToBlockType(int type) { m_mapToBlockType = type; }
    /// Sets the map-to block ID.
    void SetMapToBlockID(int id) { m_mapToBlockID = id; }
    /// Sets the mapping type (0, 1, 2).
    void SetMappingType(int type) { m_mappingType = type; }
    /// Sets the global-positions flag.
    void SetGlobalPositions(bool global) { m_globalPositions = global; }
    /// Sets the global-results flag.
    void SetGlobalResults(bool global) { m_globalResults = global; }
    /// Sets the scaling factor.
    void SetScalingFactor(float factor) { m_scalingFactor = factor; }
    /// Sets the vector colour.
    void SetVectorColor(XQByteColor const& color) { m_vectorColor = color; }
    /// Sizes the arrays for n items (scalars, or vectors and types; IDs with the flag; positions), with
    /// count n when setCount is given, else 0; the item count becomes n.
    void Allocate(int n, bool withIDs, bool setCount);
    /// Sets the ID of an item (index within the ID count); false outside.
    bool SetItemID(int index, int id);
    /// Sets the position of an item; false outside the positions.
    bool SetPosition(int index, XQVector const& position);
    /// Sets the scalar of an item and, with an ID of 0 or more, its ID; false outside.
    bool Set1DResult(int index, float value, int id);
    /// Sets the vector of an item and, with an ID of 0 or more, its ID; false outside.
    bool Set3DResult(int index, XQVector const& value, int id);
    /// Sets the vector type of an item; false outside.
    bool SetVectorType(int index, XQVectorType type);

private:
    bool ParseText();
    bool ParseBinary();
    bool ReadText();
    bool ReadBinary();
    bool WriteText();
    bool WriteBinary();
    // Mapping types 1 and 2 carry an ID per item.
    bool HasItemIDs() const { return m_mappingType == 1 || m_mappingType == 2; }
    // Bytes of one binary item.
    int ItemBytes() const;
    // Sizes the arrays for n items with count n.
    void SizeArrays(int n);
    // Frees the five arrays.
    void FreeArrays();

    int m_dimension;
    int m_numItems;
    int m_parsedNumItems;
    int m_mapToBlockType;
    int m_mapToBlockID;
    int m_mappingType;
    bool m_globalPositions;
    bool m_globalResults;
    XQByteColor m_vectorColor;
    float m_scalingFactor;
    XQIntArray m_itemIDs;
    XQVectorArray m_positions;
    XQFloatArray m_scalars;
    XQVectorArray m_vectors;
    XQIntArray m_vectorTypes;
};
