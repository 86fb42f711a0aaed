#pragma once

#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"

#include <memory>

/// Binary header record of the transformation result block (16 bytes).
struct XQFTransformationResultsHeader
{
    /// Size of the record in bytes.
    int m_headerSize = 16;
    /// Bytes of matrix data after the header (48 written).
    int m_dataSize = 0;
    /// ID of the *INDEXEDFACESET block the matrix moves; -1 none.
    int m_ifsBlockID = -1;
    /// ID of the *ELEMENTS block the matrix moves; -1 none.
    int m_elementBlockID = -1;
};

/// "*TRANSFORMATIONRESULT" (type 25): one 4x4 transformation matrix and the element block or indexed face
/// set it moves (neither: every part). The transformation step block lists these blocks per step.
///
/// Text form: "%IFS_BLOCK_ID #<id>" or "%ELEMENT_BLOCK_ID #<id>", then four lines of three values: the x,
/// y, z components of the three axis columns and of the translation. Binary form: the 16-byte header and
/// 12 float32, stored uncompressed also in compressed files. The fourth row is set to 0, 0, 0, 1 on reading.
class XQFTransformationResultBlock : public XQFBlock
{
public:
    /// Block without matrix, both block IDs -1.
    XQFTransformationResultBlock(XQFParser* parser, int id);
    ~XQFTransformationResultBlock() override;

    /// "... \nIFS block ID: <id>\nElement block ID: <id>" and the matrix rows when there is one.
    XQString GetBlockInfo() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    /// Fails (nothing written) when both block IDs are set or there is no matrix.
    bool WriteBlock() override;
    /// 1.
    int GetSize() override { return 1; }
    /// Deletes the matrix.
    void FreeBlock() override;

    /// The matrix, or null before it is read or set.
    XQMatrix4* GetMatrix() const { return m_matrix.get(); }
    /// Copies the matrix into the block.
    void SetMatrix(XQMatrix4 const& matrix);
    /// The face set block ID (-1 none).
    int GetIFSBlockID() const { return m_ifsBlockID; }
    /// Sets the face set block ID.
    void SetIFSBlockID(int id) { m_ifsBlockID = id; }
    /// The element block ID (-1 none).
    int GetElementBlockID() const { return m_elementBlockID; }
    /// Sets the element block ID.
    void SetElementBlockID(int id) { m_elementBlockID = id; }

private:
    std::unique_ptr<XQMatrix4> m_matrix;
    int m_ifsBlockID;
    int m_elementBlockID;
};
