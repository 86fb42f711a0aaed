/*
 * Reads, holds and writes result values located at positions within elements. Item i has its
 * element index, position and value at place i of parallel arrays; m_dimension decides whether the
 * value is a scalar or a vector with a vector type. A caller sets the dimension, calls Allocate
 * and then fills the items by index, after which WriteBlock stores each array as an entry named in
 * the block's XML. Both read methods go through ReadValues, which checks that the entries agree
 * with each other before it loads them.
 */
#include "LibUnstructXQFx/Xqfx/XQFxPositionResultValuesBlock.h"

#include "LibCore/zrfLogManager.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"

#include <vector>

namespace {

// Pairs a vector type with its text. Both conversions scan the same rows, so a type turned into
// text converts back to itself.
struct PositionVectorTypeName
{
    XQVectorType type;
    wchar_t const* name;
};

// GetVectorTypeFromString upper-cases its input and compares the whole text, so the names here
// must be in upper case, and their exact spelling counts.
const PositionVectorTypeName kPositionVectorTypeNames[] = {
    {XQ_VECTOR_NORMAL_ARROW, L"NORMAL_ARROW"},
    {XQ_VECTOR_REVERSE_ARROW, L"REVERSE_ARROW"},
    {XQ_VECTOR_DOUBLE_ARROW, L"DOUBLE_ARROW"},
    {XQ_VECTOR_NORMAL_ARROW_OUTLINE, L"NORMAL_ARROW_OUTLINE"},
    {XQ_VECTOR_SYMMETRIC_ARROW, L"SYMMERRIC_ARROW"},
    {XQ_VECTOR_SYMMETRIC_REVERSE_ARROW, L"SYMMETRICREVERSE_ARROW"},
    {XQ_VECTOR_SYMMETRIC_DOUBLE_ARROW, L"SYMMETRIC_DOUBLE_ARROW"},
    {XQ_VECTOR_SYMMETRIC_LINE, L"SYMMETRIC_LINE"},
    {XQ_VECTOR_SYMMETRIC_BARRED_LINE, L"SYMMETRIC_BARRED_LINE"},
};

// Stores the item and its element index at the index when both arrays hold it.
template <class Array, class Value>
bool positionResultStore(Array* values, XQIntArray* elementIndices, int index, Value const& value, int elementIndex)
{
    // Both arrays are checked before either is written, so a refused index changes nothing. An
    // array without items, such as the scalars of a block allocated for vectors only, refuses
    // every index.
    if (index < 0 || index >= values->GetNumItems() || index >= elementIndices->GetNumItems()) return false;
    (*values)[index] = value;
    (*elementIndices)[index] = elementIndex;
    return true;
}

// One entry a position block names: its file-info child, what a missing child logs, the bytes and kind of its
// items, and what the child names.
struct PositionEntry
{
    PositionEntry(char const* entryKey, char const* entryMissingText, unsigned int entryItemBytes, char const* entryKind)
        : key(entryKey), missingText(entryMissingText), itemBytes(entryItemBytes), kind(entryKind)
    {
    }

    // The texts are pointers to the string literals that ReadValues passes in; the entry does not
    // own them.
    char const* key;
    char const* missingText;
    // 4 for an int or a float, 12 for a vector of three floats.
    unsigned int itemBytes;
    char const* kind;
    XQString name;
    // Stays -1 until a lookup in the XML fills it together with the name.
    int count = -1;
};

// Looks up the entry's file-info child; logs its missing text when there is none.
bool positionEntryFind(XQFxDatabase* database, zrf::ref<zrf::Logger> const& logger, zrf::XmlElement const* root, PositionEntry* entry)
{
    // A hit fills the name and count in place; the count comparison and the read depend on them.
    if (database->GetFileInfo(root, entry->key, &entry->name, &entry->count)) return true;
    ZRF_LOG_ERROR(logger, entry->missingText);
    return false;
}

// Reads the entry into values, expecting its count of items.
template <class Array>
bool positionEntryRead(XQFxDatabase* database, zrf::ref<zrf::Logger> const& logger, PositionEntry const& entry,
                       bool (XQFxDatabase::*read)(XQString const&, Array*, int), Array* values)
{
    // The read method is passed as a member pointer whose array type must match the target, so one
    // function serves the int, float and vector entries.
    if ((database->*read)(entry.name, values, entry.count)) return true;
    ZRF_LOG_ERROR(logger, "Error reading position data");
    return false;
}

} // namespace

XQFxPositionResultValuesBlock::XQFxPositionResultValuesBlock(XQFxDatabase* database, int id) : XQFxBlock(database, id)
{
    m_type = XQFX_BLOCK_POSITION_RESULT_VALUES;
}

XQFxPositionResultValuesBlock::~XQFxPositionResultValuesBlock() = default;

// Matches without regard to case: "normal_arrow" finds the row NORMAL_ARROW.
XQVectorType XQFxPositionResultValuesBlock::GetVectorTypeFromString(XQString const& name)
{
    const XQString upper = name.AsUpper();
    for (PositionVectorTypeName const& row : kPositionVectorTypeNames)
        if (upper == row.name) return row.type;
    // An unmatched name is not logged. The caller has to recognise this value, which comes from no
    // row of the table.
    return static_cast<XQVectorType>(999);
}

XQString XQFxPositionResultValuesBlock::GetVectorTypeAsString(XQVectorType type)
{
    for (PositionVectorTypeName const& row : kPositionVectorTypeNames)
        if (row.type == type) return XQString(row.name);
    ZRF_LOG_ERROR(ZRF_LOGGER("orv.zrf.unstruct.xqfx"), "Unknown vector type");
    // This text is in no row either, so converting it back yields 999.
    return XQString(L"UNKNOWN");
}

// Creates the items that the setters later assign by index, so m_dimension must be set first. A
// count of zero or less leaves the arrays as they are.
void XQFxPositionResultValuesBlock::Allocate(int count)
{
    if (count <= 0) return;
    m_elementIndices.Alloc(count, -1, true);
    m_positions.Alloc(count, -1, true);
    if (m_dimension == 1)
    {
        m_scalarResults.Alloc(count, -1, true);
    }
    else
    {
        // Any dimension other than 1 gets vectors and vector types.
        m_vectorResults.Alloc(count, -1, true);
        m_vectorTypes.Alloc(count, -1, true);
    }
}

// Each of the four setters also writes the element index of the item, and the last call wins, so
// calls for one item must pass the same element index.
bool XQFxPositionResultValuesBlock::SetPosition(int index, XQVectorFloat const& position, int elementIndex)
{
    return positionResultStore(&m_positions, &m_elementIndices, index, position, elementIndex);
}

// Needs a block allocated with dimension 1, since Allocate gives the scalars no items otherwise.
bool XQFxPositionResultValuesBlock::Set1DResult(int index, float value, int elementIndex)
{
    return positionResultStore(&m_scalarResults, &m_elementIndices, index, value, elementIndex);
}

bool XQFxPositionResultValuesBlock::Set3DResult(int index, XQVectorFloat const& vector, int elementIndex)
{
    return positionResultStore(&m_vectorResults, &m_elementIndices, index, vector, elementIndex);
}

// The type sits beside the vector of the same index, so a vector item takes both this call and
// Set3DResult.
bool XQFxPositionResultValuesBlock::SetVectorType(int index, XQVectorType type, int elementIndex)
{
    return positionResultStore(&m_vectorTypes, &m_elementIndices, index, type, elementIndex);
}

// Loads the values without looking at the element block they map to.
bool XQFxPositionResultValuesBlock::ReadBlock()
{
    return ReadValues(false);
}

// Loads the values only if the element block they map to can be read as well.
bool XQFxPositionResultValuesBlock::ReadBlockMapped()
{
    return ReadValues(true);
}

// Works from cheap checks to costly ones: attributes, entry lookup, count comparison, element
// block, entry contents, and the reads at the end. A failure at any step leaves m_loaded false, so
// a later call runs the steps again.
bool XQFxPositionResultValuesBlock::ReadValues(bool mapped)
{
    // A loaded block returns here for both read methods, so mapped matters only for the call that
    // does the loading.
    if (m_loaded) return true;
    zrf::ref<zrf::XmlDocument> doc;
    zrf::XmlElement* root = ReadRootElement(&doc);
    if (!root) return false;
    // Only 1 selects scalars below; any other value, including the -1 of a missing attribute, is
    // read as vectors.
    m_dimension = root->getAttributeInt("Dimension", -1);
    m_mapToBlockID = root->getAttributeInt("MapToBlockID", -1);
    m_globalPositions = root->getAttributeBool("GlobalPositions", true);
    m_globalResults = root->getAttributeBool("GlobalResults", true);
    m_vectorColor = XQZrfConvertApi::toXQByteColor(root->getAttributeColor("VectorColor", zrf::Color3f(1.0f, 1.0f, 1.0f)));
    m_scalingFactor = root->getAttributeFloat("ScalingFactor", 1.0f);

    // Every entry is looked up, and the items they list compared, before any of them is read.
    PositionEntry indices{"ElementIndices", "No element indices specified for position result values", 4, "int"};
    PositionEntry positions{"Positions", "No positions specified for position result values", 12, "vector"};
    PositionEntry values = m_dimension == 1 ? PositionEntry{"ScalarResult", "No scalar values specified for position result values", 4, "float"}
                                            : PositionEntry{"VectorResult", "No vector values specified for position result values", 12, "vector"};
    PositionEntry types{"VectorTypes", "No vector types specified for position result values", 4, "int"};
    // Looked up directly and not through positionEntryFind, because a missing child is not yet an
    // error: the positions' count first decides whether the element indices may be absent.
    const bool hasPositions = m_database->GetFileInfo(root, positions.key, &positions.name, &positions.count);
    // The writer leaves out the element indices of a block without items.
    const bool withIndices = m_database->GetFileInfo(root, indices.key, &indices.name, &indices.count);
    // Absent indices pass only beside a "Positions" child that lists 0 items. With 3 positions and
    // no indices the block is refused.
    if (!withIndices && (!hasPositions || positions.count != 0))
    {
        ZRF_LOG_ERROR(m_logger, indices.missingText);
        return false;
    }
    if (!hasPositions)
    {
        ZRF_LOG_ERROR(m_logger, positions.missingText);
        return false;
    }
    // The vector types are looked up only for a block that is not scalar, so a scalar block needs
    // no such child.
    if (!positionEntryFind(m_database, m_logger, root, &values) || (m_dimension != 1 && !positionEntryFind(m_database, m_logger, root, &types)))
        return false;
    // One item has its element index, position, value and vector type at the same place of each array: an
    // entry that lists other than the positions' items holds nothing the others can use.
    std::vector<PositionEntry const*> named = {&positions, &values};
    if (withIndices) named.push_back(&indices);
    if (m_dimension != 1) named.push_back(&types);
    for (PositionEntry const* other : named)
    {
        // With 10 positions and 9 element indices the block is refused, and the message names
        // "ElementIndices".
        if (other->count == positions.count) continue;
        ZRF_LOG_ERROR(m_logger, zrf::String("Position result values block (block ID %1) lists %2 positions but %3 items in \"%4\"")
                                    .arg(m_id)
                                    .arg(positions.count)
                                    .arg(other->count)
                                    .arg(other->key));
        return false;
    }
    // The element block the items belong to is read and checked first.
    if (mapped && m_database->MappedItemCapacity(m_mapToBlockID, XQFEM_RESMAPPING_ELEMENT) < 0)
    {
        ZRF_LOG_ERROR(m_logger, zrf::String("Position result values block (block ID %1) maps to element block %2, which is missing or cannot be read")
                                    .arg(m_id)
                                    .arg(m_mapToBlockID));
        return false;
    }

    // Each entry must hold its items before any of them is read.
    for (PositionEntry const* entry : named)
    {
        // 10 positions are checked as 10 items of 12 bytes, 10 element indices as 10 items of 4.
        if (m_database->DataEntryHolds(entry->name, entry->count, entry->itemBytes, entry->kind)) continue;
        ZRF_LOG_ERROR(m_logger, "Error reading position data");
        return false;
    }

    // The conditional binds more loosely than &&, so the vector types are read only in the vector
    // branch. The chain stops at the first failure; arrays filled by then keep their content, but
    // the block does not count as loaded.
    const bool read = (!withIndices || positionEntryRead(m_database, m_logger, indices, &XQFxDatabase::ReadDataInt, &m_elementIndices)) &&
                      positionEntryRead(m_database, m_logger, positions, &XQFxDatabase::ReadDataVector, &m_positions) &&
                      (m_dimension == 1 ? positionEntryRead(m_database, m_logger, values, &XQFxDatabase::ReadDataFloat, &m_scalarResults)
                                        : positionEntryRead(m_database, m_logger, values, &XQFxDatabase::ReadDataVector, &m_vectorResults) &&
                                              positionEntryRead(m_database, m_logger, types, &XQFxDatabase::ReadDataInt, &m_vectorTypes));
    if (!read) return false;
    m_loaded = true;
    return true;
}

// The dimension and the mapping are checked before anything is written. The entries follow, and
// the XML naming them is stored last.
bool XQFxPositionResultValuesBlock::WriteBlock()
{
    if (m_dimension != 1 && m_dimension != 3)
    {
        ZRF_LOG_ERROR(m_logger, "Result has illegal dimension.");
        return false;
    }
    // The number of values for the dimension in use, against which the element indices are checked
    // below.
    const int numResults = m_dimension == 1 ? m_scalarResults.GetNumItems() : m_vectorResults.GetNumItems();
    // ReadValues accepts a block without this ID and leaves it at -1; such a block needs a valid
    // one set before it can be written.
    if (m_mapToBlockID < 0)
    {
        ZRF_LOG_ERROR(m_logger, "No map to block ID (element) specified.");
        return false;
    }
    if (!m_database) return false;
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = CreateRootElement(doc.p());
    root->setAttributeInt("Dimension", m_dimension);
    root->setAttributeInt("MapToBlockID", m_mapToBlockID);
    root->setAttributeBool("GlobalPositions", m_globalPositions);
    root->setAttributeBool("GlobalResults", m_globalResults);
    root->setAttributeColor("VectorColor", XQZrfConvertApi::toColor3f(m_vectorColor));
    root->setAttributeFloat("ScalingFactor", m_scalingFactor);
    const XQString base = GetBaseFilename();
    // Written even with no items, because ReadValues accepts missing element indices only if it
    // finds a "Positions" child with count 0.
    if (!m_database->WriteDataVector(base + L"-Positions", m_positions) ||
        !m_database->AddFileInfo(root, "Positions", base + L"-Positions", m_positions.GetNumItems()))
        return false;
    if (m_elementIndices.GetNumItems() > 0)
    {
        // 5 results with 4 element indices are refused, since the reader pairs them by place.
        if (m_elementIndices.GetNumItems() != numResults)
        {
            ZRF_LOG_ERROR(m_logger, "Num IDs differs from num. results");
            return false;
        }
        // The entry's suffix differs from the child's name, which does no harm: the reader looks
        // up the child "ElementIndices" and takes the entry name from it.
        if (!m_database->WriteDataInt(base + L"-PositionIDs", m_elementIndices, 1) ||
            !m_database->AddFileInfo(root, "ElementIndices", base + L"-PositionIDs", m_elementIndices.GetNumItems()))
            return false;
    }
    if (m_dimension == 1)
    {
        if (!m_database->WriteDataFloat(base + L"-ScalarResult", m_scalarResults) ||
            !m_database->AddFileInfo(root, "ScalarResult", base + L"-ScalarResult", m_scalarResults.GetNumItems()))
            return false;
    }
    else
    {
        // Both entries are needed, because ReadValues refuses a vector block that lacks either
        // child.
        if (!m_database->WriteDataVector(base + L"-VectorResult", m_vectorResults) ||
            !m_database->AddFileInfo(root, "VectorResult", base + L"-VectorResult", m_vectorResults.GetNumItems()) ||
            !m_database->WriteDataInt(base + L"-VectorTypes", m_vectorTypes, 1) ||
            !m_database->AddFileInfo(root, "VectorTypes", base + L"-VectorTypes", m_vectorTypes.GetNumItems()))
            return false;
    }
    return WriteBlockXml(*doc);
}

// Empties the arrays of both dimensions and allows a new read. The attributes, m_dimension among
// them, keep their values, so a following Allocate uses the same kind of result.
void XQFxPositionResultValuesBlock::FreeBlock()
{
    m_elementIndices.Free();
    m_positions.Free();
    m_scalarResults.Free();
    m_vectorResults.Free();
    m_vectorTypes.Free();
    m_loaded = false;
}
