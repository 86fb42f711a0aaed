#pragma once

#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"

/// Element results at free positions inside the elements of one element block, scalar or vector with
/// an arrow kind per item ("PositionResultValues" block). The fields are read directly by the reader.
class XQFxPositionResultValuesBlock : public XQFxBlock
{
public:
    XQFxPositionResultValuesBlock(XQFxDatabase* database, int id);
    ~XQFxPositionResultValuesBlock() override;

    bool ReadBlock() override;
    /// ReadBlock for items laid onto the element block they map to: refused before any entry is read when
    /// that block is missing or cannot be read (XQFxDatabase::MappedItemCapacity).
    bool ReadBlockMapped();
    bool WriteBlock() override;
    using XQFxBlock::WriteBlock;
    void FreeBlock() override;

    void SetMapToBlockID(int id) { m_mapToBlockID = id; }
    void SetDimension(int dimension) { m_dimension = dimension; }
    void SetGlobalPositions(bool global) { m_globalPositions = global; }
    void SetGlobalResults(bool global) { m_globalResults = global; }
    void SetScalingFactor(float factor) { m_scalingFactor = factor; }
    void SetVectorColor(XQByteColor const& color) { m_vectorColor = color; }

    /// Sizes the per-item arrays of the dimension to count items (nothing for count <= 0).
    void Allocate(int count);
    bool SetPosition(int index, XQVectorFloat const& position, int elementIndex);
    bool Set1DResult(int index, float value, int elementIndex);
    bool Set3DResult(int index, XQVectorFloat const& vector, int elementIndex);
    bool SetVectorType(int index, XQVectorType type, int elementIndex);

    /// Upper-case match of the name, or 999.
    static XQVectorType GetVectorTypeFromString(XQString const& name);
    /// The name of a value; "UNKNOWN" (logged) for any other value.
    static XQString GetVectorTypeAsString(XQVectorType type);

    int m_dimension = 1;
    int m_mapToBlockID = -1;
    bool m_globalPositions = true;
    bool m_globalResults = true;
    XQByteColor m_vectorColor = XQByteColor(255, 255, 255);
    float m_scalingFactor = 1.0f;
    XQIntArray m_elementIndices;
    XQVectorFloatArray m_positions;
    XQFloatArray m_scalarResults;
    XQVectorFloatArray m_vectorResults;
    XQIntArray m_vectorTypes;

private:
    /// ReadBlock; with mapped, the element block the items map to must exist and be readable.
    bool ReadValues(bool mapped);
};
