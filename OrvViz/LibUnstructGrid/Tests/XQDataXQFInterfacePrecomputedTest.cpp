// Stored cutting planes, cut surfaces, isosurfaces and particle traces of block files written through the
// block writer, read back through the block-file reader.

#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Derived/XQCutPlaneGrid.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceResult.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructGrid/Derived/XQParticleTraceParameters.h"
#include "LibUnstructGrid/Tests/XQFTestSupport.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFIndexedFaceSetBlock.h"
#include "LibUnstructGrid/Xqf/XQFInternalStringBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

using XQFTestSupport::HasMessage;

// ---- The precomputed model ---------------------------------------------------------------------------------
//
// Surface 11 (face set and node block 11): two quads over a 3 x 2 point grid.
// Surface 12: a triangle and a two-corner line over four points.
// Results 21: six per-node scalars 1..6 (the last 3.0e38); 23: two scalars; 24: six vectors (i, 0, 0);
// 31: grid flags (1.9, -1.0, then 1); 32: grid scalars (3.0e38, then i); 33: grid vectors.
// Node block 30: a 10 x 10 grid. Traces: 40 three positions, 41 three times (the last 3.0e38), 42 three
// scalars (the last 3.0e38), 43 three positions, 44 three times, 45 two times.

constexpr float PC_UNDEFINED_IN_FILE = 3.0e38f;

// The block arrives fresh from new. The reference taken here keeps it alive from AddBlock through
// WriteBlock, and the Release drops just that reference, so a caller must not use its pointer
// after the call. A block the parser refuses is not written, and both failures come back as false.
bool PcAddAndWrite(XQFParser& parser, XQFBlock* block)
{
    block->AddRef();
    bool const ok = parser.AddBlock(block) && block->WriteBlock();
    block->Release();
    return ok;
}

// The nodes are written without IDs: Allocate gets false and the ID passed for a node is -1. Other
// blocks therefore refer to them by their 0-based position in the points vector, so the order of
// the points matters.
bool PcNodes(XQFParser& parser, int id, std::vector<XQVector> const& points)
{
    auto* block = new XQFNodeBlock(&parser, id);
    block->Allocate(static_cast<int>(points.size()), false);
    for (XQVector const& p : points)
    {
        block->AddNode(p, -1);
    }
    return PcAddAndWrite(parser, block);
}

// The face set and the node block it refers to share one ID, so a surface needs a PcNodes call
// with the same ID. With the ID mapping off, the polygon corners are 0-based indices into those
// points.
bool PcFaceSet(XQFParser& parser, int id, std::vector<std::vector<int>> const& polygons)
{
    auto* block = new XQFIndexedFaceSetBlock(&parser, id);
    block->SetNodeBlockID(id);
    block->SetPolygonNodeIDMapping(zrf::TS_FALSE);
    // Allocate needs the total number of corners before a polygon is added: 4 + 4 = 8 for surface
    // 11 and 3 + 2 = 5 for surface 12.
    int corners = 0;
    for (auto const& polygon : polygons)
    {
        corners += static_cast<int>(polygon.size());
    }
    block->Allocate(static_cast<int>(polygons.size()), corners, false);
    for (auto const& polygon : polygons)
    {
        block->AddPolygon(polygon.data(), static_cast<int>(polygon.size()), -1);
    }
    return PcAddAndWrite(parser, block);
}

// The block declares per-node values of block 1, an ID that PcWriteModel gives to no block. The
// items name their value blocks by ID in their own text, and the mapping the tests expect follows
// the item's record rather than this declaration.
bool PcScalars(XQFParser& parser, int id, std::vector<float> const& values)
{
    auto* block = new XQFResultBlock(&parser, id);
    block->SetMappingType(XQF_RESULT_PER_NODE);
    block->SetMapToBlockID(1);
    block->SetResults(values.data(), static_cast<int>(values.size()), nullptr);
    return PcAddAndWrite(parser, block);
}

// Same mapping as PcScalars, but with three components per result and the vectors added one by one
// after Allocate. The ID -1 marks a result without an ID of its own, which matches the false
// passed to Allocate.
bool PcVectors(XQFParser& parser, int id, std::vector<XQVector> const& values)
{
    auto* block = new XQFResultBlock(&parser, id);
    block->SetDimension(3);
    block->SetMappingType(XQF_RESULT_PER_NODE);
    block->SetMapToBlockID(1);
    block->Allocate(static_cast<int>(values.size()), false, false);
    for (XQVector const& v : values)
    {
        block->AddResult(v, -1);
    }
    return PcAddAndWrite(parser, block);
}

// An item is plain text in an internal string block. Its first line holds the keyword, the item's
// ID and its number of states, and a line per state follows.
bool PcItem(XQFParser& parser, int id, std::string const& text)
{
    auto* block = new XQFInternalStringBlock(&parser, id);
    block->SetString(XQString(text.c_str()));
    return PcAddAndWrite(parser, block);
}

// The model's data blocks and the given item texts.
bool PcWriteModel(std::string const& path, XqfTestFiles::Format format, std::vector<std::string> const& items,
                  bool withLargeBlock = false)
{
    return XqfTestFiles::WriteFile(path, format, false, [&items, withLargeBlock](XQFParser& parser) {
        bool ok = PcNodes(parser, 11, {XQVector(0, 0, 0), XQVector(1, 0, 0), XQVector(2, 0, 0), XQVector(0, 1, 0),
                                       XQVector(1, 1, 0), XQVector(2, 1, 0)});
        // The call stands to the left of "&& ok" here and below, so each block is still written
        // after an earlier one has failed, while a single failure is enough to make the final
        // result false.
        ok = PcFaceSet(parser, 11, {{0, 1, 4, 3}, {1, 2, 5, 4}}) && ok;
        ok = PcNodes(parser, 12, {XQVector(0, 0, 1), XQVector(1, 0, 1), XQVector(0, 1, 1), XQVector(5, 5, 5)}) && ok;
        // The two-corner polygon {2, 3} is what the reader hands back as a line, next to the
        // triangle from {0, 1, 2}.
        ok = PcFaceSet(parser, 12, {{0, 1, 2}, {2, 3}}) && ok;
        ok = PcScalars(parser, 21, {1, 2, 3, 4, 5, PC_UNDEFINED_IN_FILE}) && ok;
        // Two values are fewer than the eight corner positions of surface 11. A record that takes
        // values by corner has to cope with positions past the end of this block.
        ok = PcScalars(parser, 23, {7, 8}) && ok;
        // Only the y component of vector 4 is undefined in the file. The tests read x, y and z of
        // that vector in different places and expect DBL_MAX each time, so one undefined component
        // makes the whole vector undefined.
        ok = PcVectors(parser, 24, {XQVector(0, 0, 0), XQVector(1, 0, 0), XQVector(2, 0, 0), XQVector(3, 0, 0),
                                    XQVector(4, PC_UNDEFINED_IN_FILE, 0), XQVector(5, 0, 0)}) && ok;
        std::vector<XQVector> gridPoints;
        std::vector<float> flags;
        std::vector<float> gridScalars;
        std::vector<XQVector> gridVectors;
        for (int i = 0; i < 100; ++i)
        {
            // The points run along x first: i % 10 is x and the integer quotient i / 10 is y, so
            // index 43 is the point (3, 4, 0).
            gridPoints.emplace_back(i % 10, i / 10, 0);
            // The first two flags pin down the conversion to a byte: 1.9 is cut to 1 rather than
            // rounded to 2, and -1.0 becomes 255.
            flags.push_back(i == 0 ? 1.9f : i == 1 ? -1.0f : 1.0f);
            gridScalars.push_back(i == 0 ? PC_UNDEFINED_IN_FILE : static_cast<float>(i));
            gridVectors.emplace_back(0, 0, i);
        }
        flags.push_back(7.0f);  // a surplus flag
        ok = PcNodes(parser, 30, gridPoints) && ok;
        // Block 31 holds 101 values for the 100 grid points. The grid must still load and keep the
        // first 100 flags.
        ok = PcScalars(parser, 31, flags) && ok;
        ok = PcScalars(parser, 32, gridScalars) && ok;
        ok = PcVectors(parser, 33, gridVectors) && ok;
        std::vector<XQVector> const positions = {XQVector(0, 0, 0), XQVector(1, 0, 0), XQVector(2, 0, 0)};
        ok = PcVectors(parser, 40, positions) && ok;
        // The last time has the same value that marks an undefined scalar, but times are expected
        // back as the plain number, whereas the last scalar of block 42 turns into DBL_MAX.
        ok = PcScalars(parser, 41, {0.0f, 0.5f, PC_UNDEFINED_IN_FILE}) && ok;
        ok = PcScalars(parser, 42, {10.0f, 20.0f, PC_UNDEFINED_IN_FILE}) && ok;
        ok = PcVectors(parser, 43, {XQVector(0, 1, 0), XQVector(1, 1, 0), XQVector(2, 1, 0)}) && ok;
        ok = PcScalars(parser, 44, {1.0f, 2.0f, 3.0f}) && ok;
        // Two values against the three positions of block 40: using this block as times or as
        // scalars of that trace has to be refused as inconsistent.
        ok = PcScalars(parser, 45, {1.0f, 2.0f}) && ok;
        // These are the IDs of the string blocks, kept clear of the data block IDs above. They are
        // unrelated to the item ID inside the text, by which the reader is asked for an item.
        int id = 100;
        for (std::string const& item : items)
        {
            ok = PcItem(parser, id++, item) && ok;
        }
        if (withLargeBlock)
        {
            // Results 50, last in the file: 2000 scalars, large enough to be compressed in a compressed file.
            std::vector<float> values;
            // A fixed pseudo-random sequence gives the same file on each run and values that
            // compress poorly, so the block's data stays far longer than the 200 bytes at the
            // file's end that PcOpenModel counts back. The unsigned multiplication wraps by
            // definition, and state >> 8 leaves 24 bits, which a float holds exactly.
            unsigned int state = 12345;
            for (int i = 0; i < 2000; ++i)
            {
                state = state * 1103515245u + 12345u;
                values.push_back(static_cast<float>(state >> 8));
            }
            ok = PcScalars(parser, 50, values) && ok;
        }
        return ok;
    });
}

using XQFTestSupport::FileList;

// One item per row: the keyword, ID firstID + row index and the row's line as the item's one state line.
template <class Row>
std::vector<std::string> PcItemPerRow(std::string const& keyword, int firstID, std::vector<Row> const& rows)
{
    // Row needs a member named line. With "%CUTPLANE", 10 and a first row "1 1 99,-1,0,-1", the
    // first item is "%CUTPLANE 10 1", then that line. Tests find the item of row i again by asking
    // for ID firstID + i.
    std::vector<std::string> items;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        items.push_back(keyword + " " + std::to_string(firstID + i) + " 1\n" + rows[i].line + "\n");
    }
    return items;
}

// A written model, opened.
struct PcOpenModel
{
    // Writes the model to a temporary file and opens it. A failure of any step leaves opened
    // false, so a test has to assert opened before it uses the reader.
    explicit PcOpenModel(std::vector<std::string> const& items, XqfTestFiles::Format format = XqfTestFiles::BINARY,
                         bool damageLastBlock = false)
    {
        path = XqfTestFiles::TempPath("precomputed");
        // The damage flag also asks for the large block. Without it the last bytes of the file
        // would belong to an item or a small block, and the damage below would hit something else.
        written = PcWriteModel(path, format, items, damageLastBlock);
        if (written && damageLastBlock)
        {
            // Spoils the middle of the last block's compressed data: it parses but cannot be read.
            std::string bytes = XqfTestFiles::ReadBytes(path);
            // Changes the bytes from 200 up to 100 before the end. The last 100 bytes stay as
            // written, so whatever closes the file is still intact. The subtraction is unsigned
            // and needs a file of at least 200 bytes, which the large block guarantees.
            for (size_t i = bytes.size() - 200; i < bytes.size() - 100; ++i)
            {
                bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
            }
            written = XqfTestFiles::WriteBytes(path, bytes);
        }
        XQError error;
        opened = written && reader.Open(FileList(path), nullptr, &error);
    }
    ~PcOpenModel()
    {
        // The reader is closed before the file is removed, because a platform such as Windows
        // refuses to delete a file that is still open.
        reader.Close();
        std::remove(path.c_str());
    }
    std::string path;
    bool written = false;
    bool opened = false;
    XQDataXQFInterface reader;
};

// The ID is enough to pick a stored plane: it is the number after the keyword in the item's header
// line. The other parameters keep their defaults.
XQCutPlaneParameters PcPlane(int id)
{
    XQCutPlaneParameters params;
    params.SetID(id);
    return params;
}

// The results of one GetCutPlane call, owned.
struct PcCut
{
    // Frees what the reader handed over. The grid is deleted only if the reader replaced the
    // sentinel, which is not a heap object; a null grid is harmless to delete.
    ~PcCut()
    {
        for (int i = 0; i < results.GetSize(); ++i)
        {
            delete results[i];
        }
        if (grid != sentinel())
        {
            delete grid;
        }
    }
    // The address of a private byte, used as a grid pointer that is neither null nor a real grid.
    // It lets a test tell a reader that left the pointer alone from one that set it to null. It
    // may be compared but must not be dereferenced or deleted.
    static XQCutPlaneGrid* sentinel() { return reinterpret_cast<XQCutPlaneGrid*>(&sentinelByte); }
    XQFeatureExtractionResultPtrArray results;
    XQCutPlaneGrid* grid = sentinel();
    XQError error;
    bool ok = false;
    static inline char sentinelByte = 0;
};

// Use a new PcCut for each call. The checks for an untouched grid pointer and an unset error code
// mean something only if no earlier call has written to them.
void PcGetCut(XQDataXQFInterface& reader, int id, int state, PcCut* cut)
{
    cut->ok = reader.GetCutPlane(PcPlane(id), state, &cut->results, &cut->grid, nullptr, &cut->error);
}

// A null result gives an empty vector, so a result that is missing shows up as a failed comparison
// instead of a crash.
std::vector<double> PcValues(XQDataPartScalarResult const* result)
{
    std::vector<double> values;
    for (int i = 0; result && i < result->GetNumResults(); ++i)
    {
        values.push_back(result->GetValue(i));
    }
    return values;
}

// ---- Cutting planes ----------------------------------------------------------------------------------------

TEST(XQDataXQFInterfacePrecomputedTest, CutPlaneExampleReadsOneResultPerRecordAndTheGrid)
{
    // State 1 has one record: surface 11 with scalars 21, no vectors (-1) and 1 as its fifth
    // field, for values per node. State 2 has surface 12 with vectors 24 and no scalars, then a
    // grid: points 30, size 10 by 10, flags 31, scalars 32, vectors 33.
    std::string const example = "%CUTPLANE 2 2\n"
                                "1 1 11,21,0,-1,1\n"
                                "2 1 12,-1,0,24,1 GRID: 30,10,10,31,32,33\n";
    for (auto format : {XqfTestFiles::TEXT, XqfTestFiles::BINARY, XqfTestFiles::COMPRESSED})
    {
        SCOPED_TRACE(format);
        PcOpenModel model({example});
        ASSERT_TRUE(model.opened);
        EXPECT_TRUE(model.reader.HasPrecomputedCuttingPlanes());
        EXPECT_FALSE(model.reader.HasPrecomputedIsosurfaces());

        PcCut first;
        PcGetCut(model.reader, 2, 1, &first);
        ASSERT_TRUE(first.ok);
        ASSERT_EQ(1, first.results.GetSize());
        // State 1 has no GRID part, and the reader must then leave the caller's grid pointer as it
        // was rather than set it to null.
        EXPECT_EQ(PcCut::sentinel(), first.grid);
        XQFeatureExtractionResult const* quads = first.results[0];
        ASSERT_TRUE(quads->m_vertices.notNull());
        EXPECT_EQ(6u, quads->m_vertices->size());
        ASSERT_TRUE(quads->m_triangles.notNull());
        // Each of the two quads is split into two triangles of three indices: 2 * 2 * 3 = 12.
        EXPECT_EQ(12u, quads->m_triangles->size());
        ASSERT_NE(nullptr, quads->m_mapScalarResult);
        EXPECT_EQ(XQFEM_RESMAPPING_NODES, quads->m_mapScalarResult->GetResultMapping());
        EXPECT_EQ((std::vector<double>{1, 2, 3, 4, 5, DBL_MAX}), PcValues(quads->m_mapScalarResult));
        EXPECT_EQ(nullptr, quads->m_mapVectorResult);

        PcCut second;
        PcGetCut(model.reader, 2, 2, &second);
        ASSERT_TRUE(second.ok);
        ASSERT_EQ(1, second.results.GetSize());
        XQFeatureExtractionResult const* mixed = second.results[0];
        ASSERT_TRUE(mixed->m_triangles.notNull() && mixed->m_lines.notNull());
        EXPECT_EQ(3u, mixed->m_triangles->size());
        EXPECT_EQ(2u, mixed->m_lines->size());
        EXPECT_EQ(nullptr, mixed->m_mapScalarResult);
        ASSERT_NE(nullptr, mixed->m_mapVectorResult);
        // Surface 12 has four points, but all six vectors of block 24 come through: per-node
        // values are not cut to the number of vertices.
        ASSERT_EQ(6, mixed->m_mapVectorResult->GetNumVectors());
        EXPECT_EQ(DBL_MAX, mixed->m_mapVectorResult->GetVector(4).x);

        ASSERT_NE(PcCut::sentinel(), second.grid);
        ASSERT_NE(nullptr, second.grid);
        XQCutPlaneGrid const& grid = *second.grid;
        EXPECT_EQ(10, grid.m_numI);
        EXPECT_EQ(10, grid.m_numJ);
        ASSERT_EQ(100, grid.m_points.GetNumItems());
        EXPECT_EQ(XQVector(3, 4, 0), grid.m_points[43]);
        ASSERT_EQ(100, grid.m_pointFlags.GetNumItems());
        EXPECT_EQ(1, grid.m_pointFlags[0]);
        EXPECT_EQ(255, grid.m_pointFlags[1]);
        EXPECT_EQ(1, grid.m_pointFlags[99]);
        ASSERT_NE(nullptr, grid.m_scalars);
        EXPECT_EQ(DBL_MAX, (*grid.m_scalars)[0]);
        EXPECT_EQ(42.0, (*grid.m_scalars)[42]);
        ASSERT_NE(nullptr, grid.m_vectors);
        EXPECT_EQ(XQVector(0, 0, 99), (*grid.m_vectors)[99]);

        PcCut absent;
        // The item has states 1 and 2. Asking for state 3 fails without an error code, in the same
        // way as asking for an item that does not exist.
        PcGetCut(model.reader, 2, 3, &absent);
        EXPECT_FALSE(absent.ok);
        EXPECT_EQ(XQError::XQ_ERR_NOT_SET, absent.error.GetError());
    }
}

TEST(XQDataXQFInterfacePrecomputedTest, CutPlaneRecordMappingsPickValuesBySourcePolygonAndCorner)
{
    // Seven records in one state, six of them with surface 11 and differing fifth fields or value
    // blocks, and one without value blocks. The results come back in record order, so the indices
    // below follow the text.
    PcOpenModel model({"%CUTPLANE 3 1\n"
                       "1 7 11,21,0,-1 11,21,0,-1,5 11,21,0,-1,9 11,21,0,-1,6 11,21,0,-1,7 11,-1,0,-1,1 11,23,0,-1,3\n"});
    ASSERT_TRUE(model.opened);
    PcCut cut;
    PcGetCut(model.reader, 3, 1, &cut);
    ASSERT_TRUE(cut.ok);
    ASSERT_EQ(7, cut.results.GetSize());

    // No fifth field: per node, all values in order; 5 and 9: unknown, all values in order.
    EXPECT_EQ(XQFEM_RESMAPPING_NODES, cut.results[0]->m_mapScalarResult->GetResultMapping());
    EXPECT_EQ(6, cut.results[0]->m_mapScalarResult->GetNumResults());
    EXPECT_EQ(XQFEM_RESMAPPING_UNKNOWN, cut.results[1]->m_mapScalarResult->GetResultMapping());
    EXPECT_EQ(XQFEM_RESMAPPING_UNKNOWN, cut.results[2]->m_mapScalarResult->GetResultMapping());
    EXPECT_EQ(6, cut.results[2]->m_mapScalarResult->GetNumResults());

    // 6: per element, one value per triangle, each its polygon's value.
    XQDataPartScalarResult const* element = cut.results[3]->m_mapScalarResult;
    // Polygon 0 has value 1 and polygon 1 has value 2. Each quad gives two triangles, so each
    // value appears twice; the other four values of block 21 are not used.
    EXPECT_EQ(XQFEM_RESMAPPING_ELEMENT, element->GetResultMapping());
    EXPECT_EQ((std::vector<double>{1, 1, 2, 2}), PcValues(element));

    // 7: per element node, one value per triangle corner, taken at the corner's position in the connects.
    XQDataPartScalarResult const* corners = cut.results[4]->m_mapScalarResult;
    // Quad 0 owns corner positions 0 to 3 and quad 1 positions 4 to 7. Each quad is split from its
    // first corner, so quad 0 takes positions 0, 1, 2 and 0, 2, 3, giving 1, 2, 3, 1, 3, 4. Quad 1
    // takes 4, 5, 6 and 4, 6, 7: position 4 gives 5, and position 5 holds the block's own
    // undefined value.
    EXPECT_EQ(XQFEM_RESMAPPING_ELEMENT_NODES, corners->GetResultMapping());
    // Positions 6 and 7 lie past the block's six values and are undefined.
    EXPECT_EQ((std::vector<double>{1, 2, 3, 1, 3, 4, 5, DBL_MAX, DBL_MAX, 5, DBL_MAX, DBL_MAX}), PcValues(corners));

    // No value blocks: the mesh alone.
    XQFeatureExtractionResult const* bare = cut.results[5];
    EXPECT_TRUE(bare->m_vertices.notNull() && bare->m_triangles.notNull());
    EXPECT_EQ(nullptr, bare->m_mapScalarResult);
    EXPECT_EQ(nullptr, bare->m_mapVectorResult);

    // Corner positions past the block's two values are undefined, not read past the array.
    std::vector<double> const shortBlock = PcValues(cut.results[6]->m_mapScalarResult);
    // The length follows the mesh, four triangles of three corners, and not the two values in
    // block 23.
    ASSERT_EQ(12u, shortBlock.size());
    EXPECT_EQ(7.0, shortBlock[0]);
    EXPECT_EQ(8.0, shortBlock[1]);
    EXPECT_EQ(DBL_MAX, shortBlock[2]);
}

TEST(XQDataXQFInterfacePrecomputedTest, MissingItemsAnswerFalseWithoutCodeOrMessage)
{
    // The capture starts before the model is opened, so the check for no messages covers opening
    // the file as well as the queries.
    zrf::LogCaptureScope capture(XQFTestSupport::XqfLogger());
    PcOpenModel none({});
    ASSERT_TRUE(none.opened);
    EXPECT_FALSE(none.reader.HasPrecomputedCuttingPlanes());
    EXPECT_FALSE(none.reader.HasPrecomputedIsosurfaces());
    PcCut cut;
    PcGetCut(none.reader, 1, 1, &cut);
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(XQError::XQ_ERR_NOT_SET, cut.error.GetError());
    XQCutSurfaceParameters surface;
    XQCutSurfaceResult surfaceResult;
    XQError surfaceError;
    EXPECT_FALSE(none.reader.GetCutSurface(surface, 1, &surfaceResult, nullptr, &surfaceError));
    EXPECT_EQ(XQError::XQ_ERR_NOT_SET, surfaceError.GetError());
    EXPECT_EQ(0, none.reader.GetPrecomputedParticleTraceIDs().GetNumItems());
    EXPECT_TRUE(XQFTestSupport::Messages(capture).empty());

    // Item 4 announces no states, so the state line that follows is not found. Item 5 has a state
    // with no records, which counts as present: the call succeeds with an empty result list.
    PcOpenModel model({"%CUTPLANE 4 0\n1 1 11,21,0,-1\n", "%CUTPLANE 5 1\n1 0\n"});
    ASSERT_TRUE(model.opened);
    PcCut noStates;
    PcGetCut(model.reader, 4, 1, &noStates);
    EXPECT_FALSE(noStates.ok);
    PcCut empty;
    PcGetCut(model.reader, 5, 1, &empty);
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(0, empty.results.GetSize());
    EXPECT_EQ(PcCut::sentinel(), empty.grid);
}

TEST(XQDataXQFInterfacePrecomputedTest, CutPlaneFailuresGiveTheirCodeAndText)
{
    struct Row
    {
        char const* line;
        XQError::ErrorCode code;
        char const* text;
    };
    // The grid size has to match the 100 points of block 30 with both sides positive. 10 by 9
    // gives 90; -10 by -10 gives 100 but is still refused; 65536 * 65536 is 2^32, which is 0 in 32
    // bits. A missing grid scalar block is the one row that reports XQ_ERR_READ, and its text has
    // no final period.
    std::vector<Row> const rows = {
        {"1 1 99,-1,0,-1", XQError::XQ_ERR_INVALID_FORMAT, "Could not find IFS or node block for cutplane."},
        {"1 1 11,98,0,-1", XQError::XQ_ERR_INVALID_FORMAT, "Could not find scalar results block for cutplane."},
        {"1 1 11,-1,0,98", XQError::XQ_ERR_INVALID_FORMAT, "Could not find vector results block for cutplane."},
        {"1 0 GRID: 97,10,10,31,-1,-1", XQError::XQ_ERR_INVALID_FORMAT,
         "Could not find node and computed blocks for cutplane grid."},
        {"1 0 GRID: 30,10,10,98,-1,-1", XQError::XQ_ERR_INVALID_FORMAT,
         "Could not find node and computed blocks for cutplane grid."},
        {"1 0 GRID: 30,10,10,31,98,-1", XQError::XQ_ERR_READ, "Could not find scalar results block for cutplane grid"},
        {"1 0 GRID: 30,10,10,31,-1,98", XQError::XQ_ERR_INVALID_FORMAT,
         "Could not find vector results block for cutplane grid."},
        {"1 0 GRID: 30,10,9,31,-1,-1", XQError::XQ_ERR_INVALID_FORMAT, "Illegal size of cutplane grid."},
        {"1 0 GRID: 30,0,10,31,-1,-1", XQError::XQ_ERR_INVALID_FORMAT, "Illegal size of cutplane grid."},
        {"1 0 GRID: 30,-10,-10,31,-1,-1", XQError::XQ_ERR_INVALID_FORMAT, "Illegal size of cutplane grid."},
        {"1 0 GRID: 30,65536,65536,31,-1,-1", XQError::XQ_ERR_INVALID_FORMAT, "Illegal size of cutplane grid."},
        {"1 0 GRID: 30,4097,4097,31,-1,-1", XQError::XQ_ERR_INVALID_FORMAT, "Illegal size of cutplane grid."},
    };
    PcOpenModel model(PcItemPerRow("%CUTPLANE", 10, rows));
    ASSERT_TRUE(model.opened);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(rows[i].line);
        // A capture per row keeps a message of an earlier row from satisfying this row's check.
        zrf::LogCaptureScope capture(XQFTestSupport::XqfLogger());
        PcCut cut;
        PcGetCut(model.reader, static_cast<int>(10 + i), 1, &cut);
        EXPECT_FALSE(cut.ok);
        EXPECT_EQ(rows[i].code, cut.error.GetError());
        EXPECT_TRUE(HasMessage(capture, rows[i].text));
        // A failed call leaves the grid pointer alone, including the rows that fail while the grid
        // itself is being read.
        EXPECT_EQ(PcCut::sentinel(), cut.grid);
    }
}

TEST(XQDataXQFInterfacePrecomputedTest, UnreadableBlocksGiveTheirCodeAndText)
{
    struct Row
    {
        char const* item;
        XQError::ErrorCode code;
    };
    // Each item refers to the damaged block 50 in a different role. The code depends on the role:
    // grid flags and grid vectors report XQ_ERR_INVALID_FORMAT and the other roles XQ_ERR_READ,
    // while the message is the same for all of them.
    std::vector<Row> const rows = {
        {"%CUTPLANE 1 1\n1 1 11,50,0,-1\n", XQError::XQ_ERR_READ},
        {"%CUTPLANE 2 1\n1 1 11,-1,0,50\n", XQError::XQ_ERR_READ},
        {"%CUTPLANE 3 1\n1 0 GRID: 30,10,10,50,-1,-1\n", XQError::XQ_ERR_INVALID_FORMAT},
        {"%CUTPLANE 4 1\n1 0 GRID: 30,10,10,31,50,-1\n", XQError::XQ_ERR_READ},
        {"%CUTPLANE 5 1\n1 0 GRID: 30,10,10,31,-1,50\n", XQError::XQ_ERR_INVALID_FORMAT},
        {"%ISOSURFACE 6 1\n1 1 11,50,0,-1\n", XQError::XQ_ERR_READ},
        {"%PARTICLETRACE 7 1\n1 40,50,-1,0\n", XQError::XQ_ERR_READ},
        {"%CUTSURFACE 8 1\n1 0 0,50,0,-1\n", XQError::XQ_ERR_READ},
    };
    std::vector<std::string> items;
    for (Row const& row : rows)
    {
        items.push_back(row.item);
    }
    // The damage needs the compressed format, where altered bytes make the data unreadable.
    // Opening must still succeed, so that the failure comes from the call that asks for an item.
    PcOpenModel model(items, XqfTestFiles::COMPRESSED, true);
    ASSERT_TRUE(model.opened);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(rows[i].item);
        zrf::LogCaptureScope capture(XQFTestSupport::XqfLogger());
        // The item IDs run from 1 in row order, and the branches below choose the reader call by
        // that ID. A row added in the middle needs both its ID and the branches changed.
        int const id = static_cast<int>(i) + 1;
        PcCut cut;
        if (id <= 5)
        {
            PcGetCut(model.reader, id, 1, &cut);
            EXPECT_EQ(PcCut::sentinel(), cut.grid);
        }
        else if (id == 6)
        {
            XQIsoSurfaceParameters params;
            params.SetID(id);
            cut.ok = model.reader.GetIsoSurface(params, 1, &cut.results, nullptr, &cut.error);
        }
        else if (id == 7)
        {
            zrf::ref<XQParticleTraceData> trace = new XQParticleTraceData();
            cut.ok = model.reader.GetParticleTrace(id, 0, XQParticleTraceParameters(), 1, trace.p(), nullptr,
                                                   &cut.error);
        }
        else
        {
            XQCutSurfaceParameters params;
            params.SetID(id);
            XQDataPartScalarResult scalars;
            XQCutSurfaceResult result;
            // Without a scalar object to fill, the cut surface call would not read block 50 and
            // would succeed.
            result.m_scalarResult = &scalars;
            cut.ok = model.reader.GetCutSurface(params, 1, &result, nullptr, &cut.error);
        }
        EXPECT_FALSE(cut.ok);
        EXPECT_EQ(rows[i].code, cut.error.GetError());
        EXPECT_TRUE(HasMessage(capture, "Error reading block."));
    }
}

// ---- Cut surfaces ------------------------------------------------------------------------------------------

TEST(XQDataXQFInterfacePrecomputedTest, CutSurfaceFillsOnlyTheValueObjectsItIsGiven)
{
    PcOpenModel model({"%CUTSURFACE 6 2\n1 0 0,21,0,24\n2 0 0,98,0,97\n"});
    ASSERT_TRUE(model.opened);
    XQCutSurfaceParameters params;
    params.SetID(6);

    // Neither object: true without reading the (missing) value blocks of state 2.
    XQCutSurfaceResult bare;
    XQError error;
    EXPECT_TRUE(model.reader.GetCutSurface(params, 2, &bare, nullptr, &error));
    EXPECT_EQ(XQError::XQ_ERR_NOT_SET, error.GetError());

    XQDataPartScalarResult scalars;
    // A mapping other than the expected one is set first, so the later check for per-node values
    // proves that the reader sets it.
    scalars.SetResultMapping(XQFEM_RESMAPPING_ELEMENT);
    XQDataPartVectorResult vectors;
    XQCutSurfaceResult full;
    full.m_scalarResult = &scalars;
    full.m_vectorResult = &vectors;
    ASSERT_TRUE(model.reader.GetCutSurface(params, 1, &full, nullptr, &error));
    EXPECT_EQ(XQFEM_RESMAPPING_NODES, scalars.GetResultMapping());
    EXPECT_EQ((std::vector<double>{1, 2, 3, 4, 5, DBL_MAX}), PcValues(&scalars));
    ASSERT_EQ(6, vectors.GetNumVectors());
    EXPECT_EQ(DBL_MAX, vectors.GetVector(4).y);

    zrf::LogCaptureScope capture(XQFTestSupport::XqfLogger());
    XQCutSurfaceResult withScalars;
    withScalars.m_scalarResult = &scalars;
    XQError missing;
    EXPECT_FALSE(model.reader.GetCutSurface(params, 2, &withScalars, nullptr, &missing));
    EXPECT_EQ(XQError::XQ_ERR_INVALID_FORMAT, missing.GetError());
    EXPECT_TRUE(HasMessage(capture, "Could not find scalar results block for cut surface."));
    // With only a vector object given, the missing scalar block 98 is not looked for, and the
    // failure comes from the vector block 97.
    XQCutSurfaceResult withVectors;
    withVectors.m_vectorResult = &vectors;
    EXPECT_FALSE(model.reader.GetCutSurface(params, 2, &withVectors, nullptr, &missing));
    EXPECT_TRUE(HasMessage(capture, "Could not find vector results block for cut surface."));
}

// ---- Isosurfaces -------------------------------------------------------------------------------------------

TEST(XQDataXQFInterfacePrecomputedTest, IsosurfaceReadsPerNodeValuesAndAnEmptyState)
{
    PcOpenModel model({"%ISOSURFACE 4 3\n1 2 11,21,0,24 12,-1,0,-1\n2 0\n3 1 99,-1,0,-1\n"});
    ASSERT_TRUE(model.opened);
    EXPECT_TRUE(model.reader.HasPrecomputedIsosurfaces());
    EXPECT_FALSE(model.reader.HasPrecomputedCuttingPlanes());
    XQIsoSurfaceParameters params;
    params.SetID(4);

    PcCut first;
    // PcCut serves here as owner of the results. Its grid pointer keeps the sentinel, so its
    // destructor leaves the grid alone.
    first.ok = model.reader.GetIsoSurface(params, 1, &first.results, nullptr, &first.error);
    ASSERT_TRUE(first.ok);
    ASSERT_EQ(2, first.results.GetSize());
    ASSERT_NE(nullptr, first.results[0]->m_mapScalarResult);
    EXPECT_EQ(XQFEM_RESMAPPING_NODES, first.results[0]->m_mapScalarResult->GetResultMapping());
    EXPECT_EQ((std::vector<double>{1, 2, 3, 4, 5, DBL_MAX}), PcValues(first.results[0]->m_mapScalarResult));
    ASSERT_NE(nullptr, first.results[0]->m_mapVectorResult);
    EXPECT_EQ(DBL_MAX, first.results[0]->m_mapVectorResult->GetVector(4).z);
    EXPECT_EQ(nullptr, first.results[1]->m_mapScalarResult);
    EXPECT_EQ(2u, first.results[1]->m_lines->size());

    PcCut empty;
    EXPECT_TRUE(model.reader.GetIsoSurface(params, 2, &empty.results, nullptr, &empty.error));
    EXPECT_EQ(0, empty.results.GetSize());

    zrf::LogCaptureScope capture(XQFTestSupport::XqfLogger());
    PcCut missing;
    EXPECT_FALSE(model.reader.GetIsoSurface(params, 3, &missing.results, nullptr, &missing.error));
    EXPECT_EQ(XQError::XQ_ERR_INVALID_FORMAT, missing.error.GetError());
    EXPECT_TRUE(HasMessage(capture, "Could not find IFS or node block for iso surface."));
}

// ---- Particle traces ---------------------------------------------------------------------------------------

TEST(XQDataXQFInterfacePrecomputedTest, ParticleTraceExampleAndTraceIDs)
{
    PcOpenModel model({"%PARTICLETRACE 7 2\n1 40,41,42,0\n2 43,44,-1,0\n", "%PARTICLETRACE 5 1\n1 40,-1,-1,0\n",
                       "%CUTPLANE 1 1\n1 0\n", "%PARTICLETRACE 3 1\n1 40,43,-1,0\n",
                       "%PARTICLETRACE x 1\n1 40,-1,-1,0\n"});
    ASSERT_TRUE(model.opened);
    // The IDs come in file order, not sorted, and the cutting plane item in between is skipped. An
    // ID that is not a number, as in "x", is listed as 0.
    XQIntArray const ids = model.reader.GetPrecomputedParticleTraceIDs();
    ASSERT_EQ(4, ids.GetNumItems());
    EXPECT_EQ(7, ids[0]);
    EXPECT_EQ(5, ids[1]);
    EXPECT_EQ(3, ids[2]);
    EXPECT_EQ(0, ids[3]);

    XQParticleTraceParameters params;
    zrf::ref<XQParticleTraceData> first = new XQParticleTraceData();
    zrf::ref<XQParticleTraceData> second = new XQParticleTraceData();
    XQError error;
    ASSERT_TRUE(model.reader.GetParticleTrace(7, 0, params, 1, first.p(), nullptr, &error));
    // The call differs from the one before only in its second argument, and a stored trace has to
    // give the same positions for both.
    ASSERT_TRUE(model.reader.GetParticleTrace(7, 1, params, 1, second.p(), nullptr, &error));
    ASSERT_EQ(3, first->GetNumPoints());
    EXPECT_TRUE(first->GetPositionArray() == second->GetPositionArray());
    EXPECT_EQ(XQVector(2, 0, 0), first->GetPosition(2));
    ASSERT_NE(nullptr, first->GetTimeArray());
    EXPECT_EQ(0.5, first->GetTimeValue(1));
    EXPECT_EQ(static_cast<double>(PC_UNDEFINED_IN_FILE), first->GetTimeValue(2));
    ASSERT_TRUE(first->HasMapScalars());
    EXPECT_EQ(20.0, first->GetMapScalarValue(1));
    EXPECT_EQ(DBL_MAX, first->GetMapScalarValue(2));

    // Loading state 2 into an object that already holds state 1 must replace its contents: state 2
    // names no scalar block, so the scalars of state 1 have to be gone.
    ASSERT_TRUE(model.reader.GetParticleTrace(7, 0, params, 2, first.p(), nullptr, &error));
    EXPECT_EQ(XQVector(0, 1, 0), first->GetPosition(0));
    ASSERT_NE(nullptr, first->GetTimeArray());
    EXPECT_FALSE(first->HasMapScalars());

    // A time block of vectors gives no times.
    ASSERT_TRUE(model.reader.GetParticleTrace(3, 0, params, 1, first.p(), nullptr, &error));
    EXPECT_EQ(nullptr, first->GetTimeArray());
    // A time block of the wrong dimension does not count as a failure: the trace loads without
    // times and no error code is set.
    EXPECT_EQ(XQError::XQ_ERR_NOT_SET, error.GetError());
}

TEST(XQDataXQFInterfacePrecomputedTest, ParticleTraceFailuresLeaveTheTraceAsItWas)
{
    struct Row
    {
        char const* line;
        XQError::ErrorCode code;
        char const* text;
    };
    // Besides missing blocks, the rows cover blocks that exist but do not fit: 41 holds scalars
    // where positions are needed, and 45 has two values for the three positions of block 40.
    std::vector<Row> const rows = {
        {"1 99,-1,-1,0", XQError::XQ_ERR_INVALID_FORMAT, "Could not find particle trace position block."},
        {"1 41,-1,-1,0", XQError::XQ_ERR_INVALID_FORMAT, "Inconsistent data."},
        {"1 40,99,-1,0", XQError::XQ_ERR_INVALID_FORMAT, "Could not find particle trace time block."},
        {"1 40,-1,99,0", XQError::XQ_ERR_INVALID_FORMAT, "Could not find particle trace scalar block."},
        {"1 40,45,-1,0", XQError::XQ_ERR_INVALID_FORMAT, "Inconsistent data."},
        {"1 40,-1,45,0", XQError::XQ_ERR_INVALID_FORMAT, "Inconsistent data."},
    };
    PcOpenModel model(PcItemPerRow("%PARTICLETRACE", 20, rows));
    ASSERT_TRUE(model.opened);
    XQParticleTraceParameters params;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(rows[i].line);
        zrf::LogCaptureScope capture(XQFTestSupport::XqfLogger());
        zrf::ref<XQParticleTraceData> trace = new XQParticleTraceData();
        // The trace starts with one recognizable point. Finding just that point after the failed
        // call shows that the reader neither cleared nor partly filled the object before it had
        // checked the blocks.
        trace->Configure(false, false, false, 0);
        trace->AddPoint(XQVector(9, 9, 9));
        XQError error;
        EXPECT_FALSE(model.reader.GetParticleTrace(static_cast<int>(20 + i), 0, params, 1, trace.p(), nullptr, &error));
        EXPECT_EQ(rows[i].code, error.GetError());
        EXPECT_TRUE(HasMessage(capture, rows[i].text));
        ASSERT_EQ(1, trace->GetNumPoints());
        EXPECT_EQ(XQVector(9, 9, 9), trace->GetPosition(0));
    }
}

} // namespace
