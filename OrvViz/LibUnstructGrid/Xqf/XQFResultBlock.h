#pragma once

#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"

#include <functional>
#include <memory>

class XQSortedIntArray;

/// What one value of a result block belongs to (the block file's own codes).
enum XQFResultMappingType : int
{
    XQF_RESULT_PER_NODE = 0,          ///< "%PER_NODE": one value per node of a node block
    XQF_RESULT_PER_ELEMENT = 1,       ///< "%PER_ELEMENT": one value per element
    XQF_RESULT_PER_POLYGON_NODE = 2,  ///< no text keyword
    XQF_RESULT_PER_ELEMENT_NODE = 3,  ///< "%PER_ELEMENT_NODE": per element node, in connectivity order
    XQF_RESULT_PER_ELEMENT_FACE = 4   ///< "%PER_ELEMENT_FACE": per element face
};

/// Binary header record of the result block (28 bytes).
struct XQFResultsHeader
{
    /// Size of the record in bytes.
    int m_headerSize = 28;
    /// Bytes of the data section as stored.
    int m_dataSize = 0;
    /// 1 scalar, otherwise vectors.
    int m_dimension = 1;
    /// Block ID of the node or element block the values belong to.
    int m_mapToBlockID = 0;
    /// XQFResultMappingType.
    int m_mappingType = 0;
    /// 1: each value is preceded by its user ID.
    int m_withID = 0;
    /// Number of values.
    int m_numValues = 0;
};

/// "*RESULTS" (type 8): the values of one result at one step for one node or element block, scalars
/// (dimension 1) or vectors (dimension 3), optionally each with the user ID of its node or element.
///
/// Text form: option lines ("%DIMENSION", "%WITH_ID", "%NO_ID", "%PER_NODE #<id>", ...) then one line per
/// value ("[id] v" or "[id] x y z"). Binary form: XQFResultsHeader and a data section of [int32 ID] and
/// one or three float32 per value. Values are read in bulk; vectors are held as doubles. The step blocks
/// name result blocks by ID per step.
class XQFResultBlock : public XQFBlock
{
public:
    /// Result block with the given ID: dimension 1, no mapping (map-to block ID -1), not parsed.
    XQFResultBlock(XQFParser* parser, int id);
    ~XQFResultBlock() override;

    /// "... \nNum dim: <d>\nNum results: <n>\nMap to block: #<id>\nMapping type: <m>".
    XQString GetBlockInfo() override;
    /// Per-node blocks need their node block, per-element blocks their element block in the file.
    bool VerifyBlock() override;
    bool ParseBlock() override;
    /// Loads the values (and IDs, with their sorted index); a failed read frees them. The values are read
    /// as far as the block they map to holds items for them: a block that
    /// maps to a block the file lacks or cannot read, or holds more values than that block has items, is
    /// refused before anything of its section is read.
    bool ReadBlock() override;
    /// Reads the values of a block whose items stand on their own rather than on the block it maps to (the
    /// points, polygons or corners of a derived object the file stores, the points of a particle trace):
    /// their count is bounded by the data of the block's own section only.
    bool ReadUnmappedBlock();
    /// Whether ReadScalarChunks can read the block: a binary block of scalars without IDs, not loaded.
    bool CanReadScalarChunks() const;
    /// Reads the values of a block ReadScalarChunks can read chunk by chunk, without keeping them in the block
    /// (it stays not loaded): the values go once from the file through one small buffer to where the caller
    /// wants them. The bounds ReadBlock checks are checked first; then begin(n) is called with the number of
    /// values (the caller takes its room for them only now) and take(values, first, count) for each chunk in
    /// order. False when the block cannot be read so, a check fails, begin returns false or a read fails.
    bool ReadScalarChunks(std::function<bool(int numValues)> const& begin,
                          std::function<void(float const* values, int first, int count)> const& take);
    bool WriteBlock() override;
    /// Number of values in memory (0 before ReadBlock and after FreeBlock).
    int GetSize() override;
    /// Frees IDs, values and the ID index; the parsed facts stay.
    void FreeBlock() override;

    /// Same as GetSize.
    int GetNumResults() const;
    /// The map-to block ID when mappingType is the block's mapping type or -1; otherwise -1.
    int GetMapToBlockID(int mappingType) const;
    /// Parsed but not loaded: the parsed with-ID flag; otherwise whether the ID array holds items or room.
    bool WithID() const;
    /// Index of the value of a user ID (binary search through the sorted ID index, built on first use for
    /// IDs set in memory), or -1. Without IDs, values count from ID 1: ID - 1 for IDs 1 .. count.
    int GetIndex(int id);
    /// 1 scalar, 3 vector.
    int GetDimension() const { return m_dimension; }
    /// XQFResultMappingType.
    int GetMappingType() const { return m_mappingType; }
    /// Number of values found by the parsing pass.
    int GetParsedNumResults() const { return m_parsedNumValues; }
    /// The most values the block can map to items of, as far as the data of the block it maps to back them:
    /// the nodes of its node block, the elements, element nodes or element faces of its element block (a
    /// binary element block not read before is read once for its counts, which it keeps), or else the
    /// polygons or corners of a face set of that ID. -1 when the file lacks that block, when that block
    /// cannot be read, or for a mapping code of no kind of block.
    int64_t GetMappedItemCapacity() const;
    /// The scalar values (dimension 1).
    XQFloatArray* GetScalarResults() { return &m_scalars; }
    /// The vector values (dimension 3).
    XQVectorArray* GetVectorResults() { return &m_vectors; }
    /// The item IDs (empty without IDs).
    XQIntArray* GetIDs() { return &m_ids; }

    /// Sets the mapping type (XQFResultMappingType).
    void SetMappingType(int type) { m_mappingType = type; }
    /// Sets the map-to block ID.
    void SetMapToBlockID(int id) { m_mapToBlockID = id; }
    /// Sets the dimension (1 or 3).
    void SetDimension(int dimension) { m_dimension = dimension; }
    /// Room for n values of the block's dimension (and n IDs with the flag); counts n with setCount
    /// (for SetResult), else 0 (for AddResult).
    void Allocate(int n, bool withIDs, bool setCount);
    /// Copies n values from index 0: floats for dimension 1, packed float triples otherwise; with ids as
    /// many IDs as there are values then. False for n < 1.
    bool SetResults(float const* values, int n, int const* ids);
    /// Copies the values (and IDs when given); false unless the dimension is 1.
    bool SetResults(XQFloatArray const& values, XQIntArray const* ids);
    /// Copies the vectors (and IDs when given); false unless the dimension is 3.
    bool SetResults(XQVectorArray const& values, XQIntArray const* ids);
    /// Appends a value without growing (false when full or the dimension is not 1); an ID of 0 or more is
    /// appended too (false when the ID array is full).
    bool AddResult(float value, int id);
    /// Appends a vector without growing (dimension 3 only); IDs as above.
    bool AddResult(XQVector const& value, int id);
    /// Sets value index (dimension 1, index within the count); an ID of 0 or more also the ID there.
    bool SetResult(int index, float value, int id);
    /// Sets vector index (dimension 3); IDs as above.
    bool SetResult(int index, XQVector const& value, int id);

private:
    // Whether the block it maps to holds items for all the values the block declares (logged when not).
    bool MappedItemsHoldValues() const;
    // Reads the values the block declares from its section.
    bool ReadValues();
    bool ParseText();
    bool ParseBinary();
    bool WriteText();
    bool WriteBinary();
    // Builds the sorted ID index over the current IDs.
    void BuildIndex();
    // Frees values, IDs and the index.
    void FreeData();

    XQIntArray m_ids;
    XQFloatArray m_scalars;
    XQVectorArray m_vectors;
    bool m_withID;
    int m_parsedNumValues;
    int m_dimension;
    int m_mapToBlockID;
    int m_mappingType;
    std::unique_ptr<XQSortedIntArray> m_index;
};
