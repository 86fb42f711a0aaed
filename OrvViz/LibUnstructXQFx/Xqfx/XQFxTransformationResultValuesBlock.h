#pragma once

#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"

/// One matrix of a transformation result and the block (elements or indexed face set of a part) it
/// applies to ("TransformationResultValues" block). Once read it stays loaded.
class XQFxTransformationResultValuesBlock : public XQFxBlock
{
public:
    XQFxTransformationResultValuesBlock(XQFxDatabase* database, int id);
    ~XQFxTransformationResultValuesBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    using XQFxBlock::WriteBlock;
    /// Nothing to free: the matrix is the block's metadata.
    void FreeBlock() override {}

    XQMatrix4 const& GetMatrix() const { return m_matrix; }
    /// False for null; otherwise the address of the block's matrix.
    bool GetMatrix(XQMatrix4** out);
    void SetMatrix(XQMatrix4 const& matrix) { m_matrix = matrix; }
    int GetMapToBlockID() const { return m_mapToBlockID; }
    void SetMapToBlockID(int id) { m_mapToBlockID = id; }
    XQFxBlockType GetMapToBlockType() const { return m_mapToBlockType; }
    void SetMapToBlockType(XQFxBlockType type) { m_mapToBlockType = type; }

private:
    XQMatrix4 m_matrix;
    int m_mapToBlockID = -1;
    XQFxBlockType m_mapToBlockType = XQFX_BLOCK_INVALID;
};
