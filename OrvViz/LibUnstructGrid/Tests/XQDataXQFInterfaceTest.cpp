// The block-file reader end to end: block files written through the block writer are loaded into a results
// database and their geometry, results, transformations, visibility, sets and value queries checked.

#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDataDisplacements.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataPartDisplacements.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDataPartVisibilityResult.h"
#include "LibUnstructGrid/Data/XQDataScalarResult.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Data/XQDataSetManager.h"
#include "LibUnstructGrid/Data/XQDataTransformations.h"
#include "LibUnstructGrid/Data/XQDataValueCollection.h"
#include "LibUnstructGrid/Data/XQDataVectorResult.h"
#include "LibUnstructGrid/Data/XQDataVisibilityResult.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQFEMGeometrySpec.h"
#include "LibUnstructGrid/Data/XQFEMQuerySpec.h"
#include "LibUnstructGrid/Data/XQFEMResultSpec.h"
#include "LibUnstructGrid/Data/XQFEMSetSpec.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQFEMGeometryItem.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/XQFTestSupport.h"
#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Fem/XQElementExpansion.h"
#include "LibUnstructGrid/Fem/XQElementExpansionManager.h"
#include "LibUnstructGrid/Xqf/XQFCrossections.h"
#include "LibUnstructGrid/Xqf/XQFDirections.h"
#include "LibUnstructGrid/Xqf/XQFElementBlock.h"
#include "LibUnstructGrid/Xqf/XQFElementPropertiesBlock.h"
#include "LibUnstructGrid/Xqf/XQFResultBlockFactory.h"
#include "LibUnstructGrid/Xqf/XQFIndexedFaceSetBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqDisplacementBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqGeometryBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqScalarBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqTransformationBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqVectorBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFSetBlock.h"
#include "LibUnstructGrid/Xqf/XQFTransformationResultBlock.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

using XQFTestSupport::HasMessage;
using XQFTestSupport::HasMessageStartingWith;

// ---- The reader model --------------------------------------------------------------------------------------
//
// Node block 1: 4 x 2 x 2 grid points, node i at (i % 4, (i / 4) % 2, i / 8) with user ID 100 + i.
// Node block 2: 6 points without IDs, (10 + i % 3, i / 3, 0).
// Geometry step 1, five parts in this order:
//   face set 1 (part ID 11; node block 1 by user IDs): the triangle 106, 101, 102;
//   face set 2 (no part ID, so 2; node block 2 by indices): the quad 0, 1, 4, 3;
//   element block 1 (part ID 21; node block 1 by user IDs): hexahedra 501, 502, 503 along x;
//   element block 2 (no part ID, so 4; node block 2): quads 601, 602;
//   element block 3 (part ID 23; node block 2, no element IDs): beams 0-1 and 1-2.
// Three steps (state IDs 1, 2, 3, named "Time 0", "Time 1", "Time 2"):
//   scalar 7 "Pressure": step 1 per node 1 + i on node block 1 (with IDs, node 105 undefined) and 100 + i
//     on node block 2; step 2 per node 2 + i on node block 1 (no IDs); step 3 per element 10 (501) and
//     30 (503) on element block 1, 502 missing;
//   vector 8 "Velocity": per node (s i, 0, 0) on node block 1 for step s, node 3 undefined at step 2;
//   displacement 9 "Deformation" (relative, scale 1.5): per node (0, 0, 0.1 s i) on node block 1,
//     node 2 undefined at step 2;
//   visibility 5 (visible by default): step 2 hides the first quad of element block 2;
//   transformation 12 "Motion": step 2 moves element block 1 by (1, 0, 0), step 3 every part by (0, 0, 5);
//   set 1 "Left": elements 503, 501 (and 501 again) of element block 1 by user IDs;
//   set 2 "Quad": position 1 of element block 2; set 3 "Bad": position 7 of element block 2.

constexpr int SCALAR_ID = 7;
// The numbers below are result IDs, the names the database knows a result by, and not block IDs.
// The step blocks are created with block ID 1 and get these through SetResultID. Visibility
// differs: WriteVisibility puts its ID straight into the block header.
constexpr int VECTOR_ID = 8;
constexpr int DISPLACEMENT_ID = 9;
constexpr int VISIBILITY_ID = 5;
constexpr int TRANSFORMATION_ID = 12;

// Inverse of the numbering i = x + 4 y + 8 z, by integer division. Node 9 gives 9 % 4 = 1, (9 / 4)
// % 2 = 0 and 9 / 8 = 1, so the point (1, 0, 1). The expected values of the tests are computed
// through this function too.
XQVector GridPoint(int i)
{
    return XQVector(i % 4, (i / 4) % 2, i / 8);
}

// Lets a caller pass a block straight from new. The temporary reference keeps the block alive
// while it is written, and Release gives it up on success and failure alike, so the caller must
// not count on the pointer afterwards. A block the parser refuses is not written.
bool AddAndWrite(XQFParser& parser, XQFBlock* block)
{
    block->AddRef();
    bool const ok = parser.AddBlock(block) && block->WriteBlock();
    block->Release();
    return ok;
}

// Step and state number are the same here, while name and time count from zero: number 2 becomes
// state 2, "Time 1", at time 1.0. The ids are those of the value blocks that hold the step's
// results. The caller hands the new step on to an AddStep call.
XQFResultStepInfo* MakeStep(int number, std::vector<int> const& ids)
{
    auto* step = new XQFResultStepInfo;
    step->m_stepNumber = number;
    step->m_stateNumber = number;
    step->m_name = XQString::MakeForm("Time %d", number - 1);
    step->m_time = static_cast<float>(number - 1);
    for (int id : ids)
    {
        step->m_resultBlockIDs.AddGrow(id);
    }
    return step;
}

// The new block carries no reference yet and is meant to go directly into AddAndWrite. The code
// says what the values belong to, nodes or elements, and the target is the ID of the node block or
// element block they map to.
XQFResultBlock* Scalars(XQFParser& parser, int id, int code, int target, std::vector<float> const& values,
                        std::vector<int> const& ids)
{
    auto* block = new XQFResultBlock(&parser, id);
    block->SetMappingType(code);
    block->SetMapToBlockID(target);
    // Only one count is passed, so a non-empty ids must be as long as values. An empty ids becomes
    // a null pointer, and the values then belong to the nodes or elements by position.
    block->SetResults(values.data(), static_cast<int>(values.size()), ids.empty() ? nullptr : ids.data());
    return block;
}

// Per-node vectors stored by position: each is added with -1 in place of an ID, so values[i]
// belongs to node i of the target block and the list must follow the node order.
XQFResultBlock* Vectors(XQFParser& parser, int id, int target, std::vector<XQVector> const& values)
{
    auto* block = new XQFResultBlock(&parser, id);
    // The dimension comes before Allocate and AddResult because it decides how many numbers one
    // result takes.
    block->SetDimension(3);
    block->SetMappingType(XQF_RESULT_PER_NODE);
    block->SetMapToBlockID(target);
    block->Allocate(static_cast<int>(values.size()), false, false);
    for (XQVector const& v : values)
    {
        block->AddResult(v, -1);
    }
    return block;
}

// Starts from the identity and fills the last column of the first three rows, so the matrix is a
// pure shift by t. An elementBlockID of -1 ties the matrix to no single block and makes it count
// for every part of the step.
XQFTransformationResultBlock* Translation(XQFParser& parser, int id, int elementBlockID, XQVector const& t)
{
    auto* block = new XQFTransformationResultBlock(&parser, id);
    XQMatrix4 matrix;
    matrix.LoadIdentity();
    matrix.Set(0, 3, t.x);
    matrix.Set(1, 3, t.y);
    matrix.Set(2, 3, t.z);
    block->SetMatrix(matrix);
    block->SetElementBlockID(elementBlockID);
    return block;
}

// The visibility block has no writer: it is encoded in the output's form.
bool WriteVisibility(XQFParser& parser)
{
    if (parser.IsAsciiFile())
    {
        // Steps 1 and 3 name no value block, which leaves everything at the default, visible. Only
        // step 2 refers to one, scalar block 30. The empty line closes the block.
        return parser.WriteLineForm(L"*LUMARQVISIBILITY %d", VISIBILITY_ID) &&
               parser.WriteLine(XQString(L"%NAME \"Hidden\"")) && parser.WriteLine(XQString(L"%DEFAULTVISIBLE")) &&
               parser.WriteLine(XQString(L"%STEP 1")) && parser.WriteLine(XQString(L"%STEP 2")) &&
               parser.WriteLine(XQString(L"30")) && parser.WriteLine(XQString(L"%STEP 3")) &&
               parser.WriteLine(XQString(L""));
    }
    int dataSize = 0;
    // The size is the sum of what is written here. Each step takes 92 bytes: number 4, name 80,
    // time 4 and block count 4. Three steps make 276, and the one block ID, 30 under step 2, adds
    // 4, so 280 in all. Adding a step or an ID means changing the size as well.
    bool ok = parser.StartWriteDataBlock(3 * 92 + 4) && parser.Write(1) && parser.WriteC80(XQString(L"")) &&
              parser.Write(0.0f) && parser.Write(0) && parser.Write(2) && parser.WriteC80(XQString(L"")) &&
              parser.Write(1.0f) && parser.Write(1) && parser.Write(30) && parser.Write(3) &&
              parser.WriteC80(XQString(L"")) && parser.Write(2.0f) && parser.Write(0);
    // The call stands before ok so that a started data block is finished even when one of its
    // writes failed. It also delivers dataSize, which the header below needs.
    ok = parser.FinishWriteDataBlock(&dataSize) && ok;
    // The header can only be written now, since it carries the size of the finished data. The last
    // two numbers are the default visibility, 1 for visible, and the count of steps, 3, which must
    // match the steps written above.
    ok = ok && parser.Write(XQFBlockTypeToBinaryBlockTypeID(XQF_LUMARQVISIBILITY)) && parser.Write(VISIBILITY_ID) &&
         parser.Write(96) && parser.Write(dataSize) && parser.WriteC80(XQString(L"Hidden")) && parser.Write(1) &&
         parser.Write(3);
    // The pending data block is written out whatever ok says, while the end mark follows only if
    // all before it went well.
    return parser.WriteDataBlock() && ok && parser.WriteEOB();
}

// Writes the model described at the top in one of the three formats. Without displacements the
// "Deformation" step block is left out, but its value blocks 21 to 23 stay in the file with
// nothing referring to them. The result is true only if every step succeeded.
bool WriteReaderModel(std::string const& path, XqfTestFiles::Format format, bool withDisplacements = true)
{
    return XqfTestFiles::WriteFile(path, format, false, [withDisplacements](XQFParser& parser) {
        auto* grid = new XQFNodeBlock(&parser, 1);
        grid->Allocate(16, true);
        for (int i = 0; i < 16; ++i)
        {
            grid->AddNode(GridPoint(i), 100 + i);
        }
        // Node block 2 has no user IDs, so whatever refers to it must use positions. Node 4, for
        // example, lies at (10 + 4 % 3, 4 / 3, 0) = (11, 1, 0).
        auto* strip = new XQFNodeBlock(&parser, 2);
        strip->Allocate(6, false);
        for (int i = 0; i < 6; ++i)
        {
            strip->AddNode(XQVector(10 + i % 3, i / 3, 0), -1);
        }
        // User ID of the grid point (x, y, z), matching GridPoint and the 100 + i above: id(1, 1,
        // 0) is 105, and GridPoint(5) is (1, 1, 0).
        auto id = [](int x, int y, int z) { return 100 + x + 4 * y + 8 * z; };

        auto* triangle = new XQFIndexedFaceSetBlock(&parser, 1);
        triangle->SetNodeBlockID(1);
        triangle->SetPartID(11);
        triangle->SetName(XQString(L"Cap"));
        // With the mapping left undefined, the corners 106, 101 and 102 are resolved as user IDs,
        // because node block 1 has them. They start with the highest ID on purpose of the geometry
        // test: corner order and stored node order then differ.
        triangle->SetPolygonNodeIDMapping(zrf::TS_UNDEFINED);
        triangle->Allocate(1, 3, false);
        int const corners[3] = {106, 101, 102};
        triangle->AddPolygon(corners, 3, -1);

        auto* quad = new XQFIndexedFaceSetBlock(&parser, 2);
        quad->SetNodeBlockID(2);
        quad->SetPolygonNodeIDMapping(zrf::TS_FALSE);
        quad->Allocate(1, 4, false);
        // The corners go around the quad: (10, 0), (11, 0), (11, 1), (10, 1). In plain number
        // order 0, 1, 3, 4 the outline would cross itself.
        int const quadCorners[4] = {0, 1, 4, 3};
        quad->AddPolygon(quadCorners, 4, -1);

        auto* solid = new XQFElementBlock(&parser, 1);
        solid->SetNodeBlockID(1);
        solid->SetPartID(21);
        solid->SetName(XQString(L"Solid"));
        solid->SetElementNodeIDMapping(zrf::TS_UNDEFINED);
        std::vector<int> hexahedra;
        for (int h = 0; h < 3; ++h)
        {
            // Lower face first, then the upper one in the same turning order. For h = 0 this gives
            // 100, 101, 105, 104, 108, 109, 113, 112. Neighbours share a face, and the three
            // together touch all 16 grid nodes, so this part loses no node when it is compacted.
            int const c[8] = {id(h, 0, 0), id(h + 1, 0, 0), id(h + 1, 1, 0), id(h, 1, 0),
                              id(h, 0, 1), id(h + 1, 0, 1), id(h + 1, 1, 1), id(h, 1, 1)};
            hexahedra.insert(hexahedra.end(), c, c + 8);
        }
        int const solidIDs[3] = {501, 502, 503};
        // The two -1 stand where the beam test passes the IDs of a cross section block and a
        // direction block, so these elements have neither. The calls that follow put ok last, so
        // they run even after a failure here.
        bool ok = solid->AddElements(XQFEM_HEXAHEDRONS, hexahedra.data(), 3, solidIDs, -1, -1);

        auto* shell = new XQFElementBlock(&parser, 2);
        shell->SetNodeBlockID(2);
        shell->SetElementNodeIDMapping(zrf::TS_FALSE);
        int const quads[8] = {0, 1, 4, 3, 1, 2, 5, 4};
        int const shellIDs[2] = {601, 602};
        ok = shell->AddElements(XQFEM_QUADS, quads, 2, shellIDs, -1, -1) && ok;

        auto* beams = new XQFElementBlock(&parser, 3);
        beams->SetNodeBlockID(2);
        beams->SetPartID(23);
        beams->SetElementNodeIDMapping(zrf::TS_FALSE);
        int const lines[4] = {0, 1, 1, 2};
        // The null pointer means no element IDs. The two beams use only nodes 0, 1 and 2 of the
        // six in node block 2, which leaves a part of 3 nodes.
        ok = beams->AddElements(XQFEM_BEAMS, lines, 2, nullptr, -1, -1) && ok;

        auto* geometry = new XQFLumarqGeometryBlock(&parser, 1);
        geometry->SetName(XQString(L"Reader model"));
        auto* step = new XQFLumarqGeometryStep();
        step->m_stepNumber = 1;
        step->m_stateNumber = 1;
        // The geometry lists face sets and element blocks separately, and the parts come out with
        // the face sets first. A part without its own ID takes its one-based place in that order:
        // face set 2 becomes part 2 and element block 2 becomes part 4.
        step->m_faceSetIDs.AddGrow(1);
        step->m_faceSetIDs.AddGrow(2);
        step->m_elementBlockIDs.AddGrow(1);
        step->m_elementBlockIDs.AddGrow(2);
        step->m_elementBlockIDs.AddGrow(3);
        ok = geometry->AddStep(step) && ok;

        // Blocks come after those they refer to: nodes first, then face sets and elements, and
        // last the geometry that lists them.
        for (XQFBlock* block : std::vector<XQFBlock*>{grid, strip, triangle, quad, solid, shell, beams, geometry})
        {
            ok = AddAndWrite(parser, block) && ok;
        }

        // Value blocks.
        std::vector<float> nodeValues;
        std::vector<int> nodeIDs;
        // Runs backwards so that the order in the file differs from the node order. A reader that
        // ignored the IDs would give node 0 the value 16 instead of 1.
        for (int i = 15; i >= 0; --i)
        {
            // FLT_MAX marks an undefined value in the file; the loaded result shows it as DBL_MAX.
            // Node 5 is the one with user ID 105.
            nodeValues.push_back(i == 5 ? FLT_MAX : 1.0f + i);
            nodeIDs.push_back(100 + i);
        }
        std::vector<float> secondStep;
        for (int i = 0; i < 16; ++i)
        {
            secondStep.push_back(2.0f + i);
        }
        ok = AddAndWrite(parser, Scalars(parser, 1, XQF_RESULT_PER_NODE, 1, nodeValues, nodeIDs)) && ok;
        ok = AddAndWrite(parser, Scalars(parser, 2, XQF_RESULT_PER_NODE, 2, {100, 101, 102, 103, 104, 105}, {})) && ok;
        ok = AddAndWrite(parser, Scalars(parser, 3, XQF_RESULT_PER_NODE, 1, secondStep, {})) && ok;
        // Values and IDs are out of element order, and 502 has none. This step is also per
        // element, unlike the first two of the same result, so the mapping of a result can change
        // from step to step.
        ok = AddAndWrite(parser, Scalars(parser, 4, XQF_RESULT_PER_ELEMENT, 1, {30, 10}, {503, 501})) && ok;
        // These are the visibility values that step 2 of WriteVisibility refers to. A 1 hides the
        // element and a 0 leaves it shown, so the first quad, 601, disappears and 602 stays.
        ok = AddAndWrite(parser, Scalars(parser, 30, XQF_RESULT_PER_ELEMENT, 2, {1.0f, 0.0f}, {})) && ok;
        for (int s = 1; s <= 3; ++s)
        {
            std::vector<XQVector> velocity;
            std::vector<XQVector> deformation;
            for (int i = 0; i < 16; ++i)
            {
                // One component at FLT_MAX is enough to make the whole vector undefined. The
                // velocity has it in x and the deformation in z, so the reader must look at more
                // than the first component.
                velocity.push_back(s == 2 && i == 3 ? XQVector(FLT_MAX, 0, 0) : XQVector(s * i, 0, 0));
                deformation.push_back(s == 2 && i == 2 ? XQVector(0, 0, FLT_MAX) : XQVector(0, 0, 0.1 * s * i));
            }
            ok = AddAndWrite(parser, Vectors(parser, 10 + s, 1, velocity)) && ok;
            ok = AddAndWrite(parser, Vectors(parser, 20 + s, 1, deformation)) && ok;
        }

        // Step blocks.
        auto* pressure = new XQFLumarqScalarBlock(&parser, 1);
        pressure->SetName(XQString(L"Pressure"));
        pressure->SetResultID(SCALAR_ID);
        // A step may draw on several value blocks: block 1 covers the parts on node block 1, block
        // 2 those on node block 2. Step 2 lists block 3 alone, so the parts on node block 2 have
        // no pressure there.
        pressure->AddStep(MakeStep(1, {1, 2}));
        pressure->AddStep(MakeStep(2, {3}));
        pressure->AddStep(MakeStep(3, {4}));
        ok = AddAndWrite(parser, pressure) && ok;
        auto* velocity = new XQFLumarqVectorBlock(&parser, 1);
        velocity->SetName(XQString(L"Velocity"));
        velocity->SetResultID(VECTOR_ID);
        auto* deformation = new XQFLumarqDisplacementBlock(&parser, 1);
        deformation->SetName(XQString(L"Deformation"));
        deformation->SetResultID(DISPLACEMENT_ID);
        // Relative means that the vectors are offsets to be added to the node positions, and not
        // new positions.
        deformation->SetRelativeDisplacementResults(true);
        deformation->SetDefaultScaleFactor(1.5f);
        for (int s = 1; s <= 3; ++s)
        {
            velocity->AddStep(MakeStep(s, {10 + s}));
            deformation->AddStep(MakeStep(s, {20 + s}));
        }
        ok = AddAndWrite(parser, velocity) && ok;
        if (withDisplacements)
        {
            ok = AddAndWrite(parser, deformation) && ok;
        }
        else
        {
            // The block never reaches the parser, so nobody holds it. Taking one reference and
            // releasing it frees the block together with its steps.
            deformation->AddRef();
            deformation->Release();
        }
        ok = WriteVisibility(parser) && ok;

        ok = AddAndWrite(parser, Translation(parser, 40, 1, XQVector(1, 0, 0))) && ok;
        ok = AddAndWrite(parser, Translation(parser, 41, -1, XQVector(0, 0, 5))) && ok;
        auto* motion = new XQFLumarqTransformationBlock(&parser, 1);
        motion->SetName(XQString(L"Motion"));
        motion->SetResultID(TRANSFORMATION_ID);
        // There is no step 1 in this block. State 1 still has the result, and the sets test
        // expects identity matrices for it.
        motion->AddStep(MakeStep(2, {40}));
        motion->AddStep(MakeStep(3, {41}));
        ok = AddAndWrite(parser, motion) && ok;

        auto* left = new XQFSetBlock(&parser, 1);
        left->SetSetID(1);
        left->SetName(XQString(L"Left"));
        left->SetItemsSpecifiedAsIDs(true);
        // The items are out of order and 501 comes twice. The loaded set is expected sorted and
        // without the duplicate: elements 0 and 2 of the block.
        int const leftItems[3] = {503, 501, 501};
        left->AddItems(leftItems, 3, 1);
        ok = AddAndWrite(parser, left) && ok;
        auto* second = new XQFSetBlock(&parser, 2);
        second->SetSetID(2);
        second->SetName(XQString(L"Quad"));
        // Without the ID flag the first number is a position, counted from zero, and the second
        // the element block: the quad 602 of element block 2.
        second->AddItem(1, 2);
        ok = AddAndWrite(parser, second) && ok;
        auto* bad = new XQFSetBlock(&parser, 3);
        bad->SetSetID(3);
        bad->SetName(XQString(L"Bad"));
        // Element block 2 has two elements, so position 7 does not exist. Writing and opening the
        // file still succeed, because the items are checked only when the set itself is read.
        bad->AddItem(7, 2);
        ok = AddAndWrite(parser, bad) && ok;
        return ok;
    });
}

// Whether CreateReaderBlock makes a block for the keyword type.
bool IsReaderBlockType(int type)
{
    // Must agree with CreateReaderBlock on the types it can build. Open below uses the created
    // block at once and relies on it not being null.
    return type == XQF_CROSSECTIONS || type == XQF_DIRECTIONS || type == XQF_ELEMENTPROPERTIES ||
           XQFIsResultFamilyType(type);
}

// A block of the classes the reader uses beyond the mesh blocks, for a keyword type; null for others.
XQFBlock* CreateReaderBlock(XQFParser* parser, int type, int id)
{
    switch (type)
    {
    case XQF_CROSSECTIONS: return new XQFCrossections(parser, id);
    case XQF_DIRECTIONS: return new XQFDirections(parser, id);
    case XQF_ELEMENTPROPERTIES: return new XQFElementPropertiesBlock(parser, id);
    default:
        return XQFIsResultFamilyType(type) ? XQFCreateResultFamilyBlock(parser, static_cast<XQFBlockType>(type), id)
                                           : nullptr;
    }
}

// The reader with the block classes in place of the unknown blocks a parser may keep for their keywords
// (nothing changes when the parser creates the classes itself).
class TestReader : public XQDataXQFInterface
{
public:
    // Lets the base class open the file, then builds a block of the proper class for each unknown
    // block of a known keyword, copies the content over and adds it to the parser. Last it
    // computes the step information anew. Once all are replaced, the results can be found by type
    // and ID.
    bool Open(const XQStringArray& fileNames, XQProgress* progress, XQError* error) override
    {
        if (!XQDataXQFInterface::Open(fileNames, progress, error))
        {
            return false;
        }
        XQFParser& parser = *GetParser();
        // The blocks are collected before any is added, so that adding to the parser cannot shift
        // the indices this loop walks.
        std::vector<XQFBlock*> unknown;
        for (int i = 0; i < parser.GetNumBlocks(XQF_UNKNOWN); ++i)
        {
            XQFBlock* block = parser.GetBlockByIndex(XQF_UNKNOWN, i);
            if (block && IsReaderBlockType(block->GetSubType()))
            {
                unknown.push_back(block);
            }
        }
        // Nothing was replaced, so the step information from the base class still holds.
        if (unknown.empty())
        {
            return true;
        }
        for (XQFBlock* block : unknown)
        {
            // An unknown block keeps the type of its keyword as its subtype. The new block takes
            // over the ID too, since the steps refer to their value blocks by ID.
            XQFBlock* adopted = CreateReaderBlock(&parser, block->GetSubType(), block->GetID());
            // The same bracket as in AddAndWrite: the block stays alive through Clone and AddBlock
            // and is given up afterwards, whether or not they succeed.
            adopted->AddRef();
            bool const ok = adopted->Clone(block) && parser.AddBlock(adopted);
            adopted->Release();
            if (!ok)
            {
                return false;
            }
        }
        // The base class computed the steps before the replaced blocks existed, so states and
        // results from them would be missing. A file without a geometry has no steps to compute
        // and counts as opened.
        return !HasGeometry() || ComputeStepInfo(error);
    }
};

using XQFTestSupport::FileList;

// A database over a reader of the file, opened.
zrf::ref<XQDatabase> OpenDatabase(std::string const& path, XQError* error)
{
    // The database works through the reader given here, which GetDataInterface later returns. On
    // failure the caller gets a null reference and the reason in error, so notNull must be checked
    // before use.
    zrf::ref<XQDatabase> database(new XQDatabase(new TestReader()));
    database->SetFilename(XQString(path.c_str()));
    if (!database->Open(nullptr, error))
    {
        return zrf::ref<XQDatabase>();
    }
    return database;
}

// Loads a state with every result of the model.
bool LoadState(XQDatabase* database, int stateID, XQError* error, bool withSets = true)
{
    // The spec only points at these local arrays, so they have to live until AddState returns.
    // Each result type has its own list.
    XQResultIDArray scalars;
    scalars.AddGrow(XQResultID(SCALAR_ID, -1));
    XQResultIDArray vectors;
    vectors.AddGrow(XQResultID(VECTOR_ID, -1));
    XQIntArray displacements;
    displacements.AddGrow(DISPLACEMENT_ID);
    XQIntArray transformations;
    transformations.AddGrow(TRANSFORMATION_ID);
    XQIntArray visibility;
    visibility.AddGrow(VISIBILITY_ID);
    XQIntArray sets;
    // Set 3 is left out because its item cannot be resolved and would make the load fail; it has a
    // test of its own.
    sets.AddGrow(1);
    sets.AddGrow(2);
    XQStateSpec spec;
    spec.m_pScalarResultIDs = &scalars;
    spec.m_pVectorResultIDs = &vectors;
    spec.m_pDisplacementResultIDs = &displacements;
    spec.m_pTransformationResultIDs = &transformations;
    spec.m_pVisibilityResultIDs = &visibility;
    // A null list loads no sets, which keeps a test that only looks at results independent of
    // them.
    spec.m_pSetIDs = withSets ? &sets : nullptr;
    return database->AddState(stateID, spec, false, nullptr, error);
}

// Runs each of its tests once per file format against a freshly written model. All three files
// have to give the same database, apart from the few differences the tests spell out by format.
class ReaderModelTest : public testing::TestWithParam<XqfTestFiles::Format>
{
protected:
    void SetUp() override
    {
        m_path = XqfTestFiles::TempPath("reader-model");
        // If writing fails, the assertion stops the set-up, and the test body is skipped instead
        // of running on half a file.
        ASSERT_TRUE(WriteReaderModel(m_path, GetParam()));
    }
    void TearDown() override { std::remove(m_path.c_str()); }

    std::string m_path;
};

// Supplies the last part of the test name. The names must differ from each other and use only
// letters, digits and underscores, or GoogleTest rejects them.
std::string FormatName(testing::TestParamInfo<XqfTestFiles::Format> const& info)
{
    return info.param == XqfTestFiles::TEXT ? "Text" : info.param == XqfTestFiles::BINARY ? "Binary" : "Compressed";
}

// Checks what is known after opening, before any state is loaded. Counts are asserted before the
// entries are indexed, so a missing entry ends the test instead of reading past the array.
TEST_P(ReaderModelTest, MetadataListsStatesGeometryResultsAndSets)
{
    XQError error;
    zrf::ref<XQDatabase> database = OpenDatabase(m_path, &error);
    ASSERT_TRUE(database.notNull());
    XQDatabaseMetaData const* meta = database->GetMetaData();

    ASSERT_EQ(3, meta->m_stateInfos.GetSize());
    // Three numberings meet here: the array index from 0, the state ID from 1, and name and
    // reference value from 0. Index 2 is state 3, "Time 2", at 2.0.
    for (int s = 0; s < 3; ++s)
    {
        EXPECT_EQ(s + 1, meta->m_stateInfos[s]->m_id);
        EXPECT_EQ(XQString::MakeForm("Time %d", s), meta->m_stateInfos[s]->m_name);
        EXPECT_DOUBLE_EQ(s, meta->m_stateInfos[s]->m_referenceValue);
        EXPECT_EQ(1, meta->m_stateInfos[s]->m_femGeometryIDs[0]);
    }
    EXPECT_EQ(XQ_SOLUTION_TRANSIENT, meta->m_simulationInfo.m_solutionType);
    EXPECT_EQ(XQString(GetParam() == XqfTestFiles::TEXT         ? L"XQF ASCII file"
                       : GetParam() == XqfTestFiles::COMPRESSED ? L"XQF Binary file [Compressed]"
                                                                : L"XQF Binary file"),
              meta->m_simulationInfo.m_description);

    ASSERT_EQ(1, meta->m_femGeometryInfos.GetSize());
    XQDataFEMPartInfoINPArray const& parts = meta->m_femGeometryInfos[0]->m_partInfos;
    ASSERT_EQ(5, parts.GetSize());
    int const partIDs[5] = {11, 2, 21, 4, 23};
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_EQ(partIDs[k], parts[k]->m_id);
    }
    EXPECT_EQ(XQString(L"Cap"), parts[0]->m_name);
    // Face set 2 has neither name nor part ID, so the name is made from the number it was given.
    EXPECT_EQ(XQString(L"Part 2"), parts[1]->m_name);

    ASSERT_EQ(1, meta->m_scalarInfos.GetSize());
    EXPECT_EQ(SCALAR_ID, meta->m_scalarInfos[0]->m_id);
    // The result is listed as per node although its third step is per element. The mapping in the
    // metadata therefore does not hold for every state.
    EXPECT_EQ(XQFEM_RESMAPPING_NODES, meta->m_scalarInfos[0]->m_resultMapping);
    ASSERT_EQ(1, meta->m_vectorInfos.GetSize());
    EXPECT_EQ(VECTOR_ID, meta->m_vectorInfos[0]->m_id);
    ASSERT_EQ(1, meta->m_displacementInfos.GetSize());
    EXPECT_EQ(DISPLACEMENT_ID, meta->m_displacementInfos[0]->m_id);
    // The text form carries no default scale factor.
    EXPECT_FLOAT_EQ(GetParam() == XqfTestFiles::TEXT ? 1.0f : 1.5f, meta->m_displacementInfos[0]->m_defaultScaleFactor);
    EXPECT_TRUE(meta->m_displacementInfos[0]->m_isDefaultDisplacement);
    ASSERT_EQ(1, meta->m_visibilityInfos.GetSize());
    EXPECT_EQ(VISIBILITY_ID, meta->m_visibilityInfos[0]->m_id);
    ASSERT_EQ(1, meta->m_transformationInfos.GetSize());
    EXPECT_EQ(TRANSFORMATION_ID, meta->m_transformationInfos[0]->m_id);
    // "Bad" is counted as well: listing the sets does not check their items.
    ASSERT_EQ(3, meta->m_setInfos.GetSize());
    EXPECT_EQ(XQString(L"Left"), meta->m_setInfos[0]->m_name);
    ASSERT_EQ(1, meta->m_femModelInfos.GetSize());
    EXPECT_TRUE(meta->m_femModelInfos[0]->m_loadable);
}

// A part keeps only the nodes its elements use, renumbered from 0 in their old order. The source
// index leads back to the node block, and results given by position depend on it.
TEST_P(ReaderModelTest, GeometryHasCompactedPartsInFaceSetThenElementOrder)
{
    XQError error;
    zrf::ref<XQDatabase> database = OpenDatabase(m_path, &error);
    ASSERT_TRUE(database.notNull());
    ASSERT_TRUE(LoadState(database.p(), 1, &error));
    XQDataFEMGeometry const* geometry = database->GetFEMModel(1, 0)->GetGeometry();
    ASSERT_EQ(5, geometry->GetNumParts());

    // Face set 1: triangle 106, 101, 102 keeps nodes 1, 2, 6 of node block 1, in that order.
    XQDataFEMPart const* cap = geometry->GetPart(0);
    EXPECT_EQ(11, cap->GetID());
    ASSERT_EQ(3, cap->GetNumNodes());
    int const kept[3] = {1, 2, 6};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(GridPoint(kept[i]), cap->GetNodes()->GetNodeCoordinates(i));
        EXPECT_EQ(kept[i], cap->GetNodes()->GetSourceIndex(i));
        EXPECT_EQ(100 + kept[i], cap->GetNodes()->GetID(i));
    }
    XQIntArray const& corners = cap->GetIFS()->GetConnects();
    ASSERT_EQ(3, corners.GetNumItems());
    // Corner 106 is node 6, which is third among the kept nodes 1, 2, 6, hence index 2. Then 101
    // becomes 0 and 102 becomes 1, so the corner order of the file survives the renumbering.
    EXPECT_EQ(2, corners[0]);
    EXPECT_EQ(0, corners[1]);
    EXPECT_EQ(1, corners[2]);
    EXPECT_EQ(1, cap->GetInterfaceInfo().m_ifsBlockID);
    EXPECT_EQ(-1, cap->GetInterfaceInfo().m_elementBlockID);

    EXPECT_EQ(2, geometry->GetPart(1)->GetID());
    // The quad uses nodes 0, 1, 3 and 4 of the six in node block 2.
    EXPECT_EQ(4, geometry->GetPart(1)->GetNumNodes());

    XQDataFEMPart const* solid = geometry->GetPart(2);
    EXPECT_EQ(21, solid->GetID());
    EXPECT_EQ(3, solid->GetNumElements());
    EXPECT_EQ(16, solid->GetNumNodes());
    EXPECT_EQ(503, solid->GetElements()->GetElementID(2));
    // Element 1's first corner is grid point (1, 0, 0), node 1.
    EXPECT_EQ(GridPoint(1), solid->GetNodes()->GetNodeCoordinates(solid->GetElements()->GetElementNodes(1)[0]));

    EXPECT_EQ(4, geometry->GetPart(3)->GetID());
    EXPECT_EQ(6, geometry->GetPart(3)->GetNumNodes());
    XQDataFEMPart const* beams = geometry->GetPart(4);
    EXPECT_EQ(23, beams->GetID());
    EXPECT_EQ(2, beams->GetNumElements());
    ASSERT_EQ(3, beams->GetNumNodes());
    EXPECT_EQ(XQVector(12, 0, 0), beams->GetNodes()->GetNodeCoordinates(2));
    // The absence of user IDs in node block 2 carries over to the part as a null array, not as
    // made-up IDs.
    EXPECT_EQ(nullptr, beams->GetNodes()->GetIDArray());
}

// Loads all three states into one database and compares each with the formulas of the model.
// Results exist per part, and a part for which the step has no values gives a null pointer.
TEST_P(ReaderModelTest, ScalarsVectorsAndDisplacementsFollowTheStates)
{
    XQError error;
    zrf::ref<XQDatabase> database = OpenDatabase(m_path, &error);
    ASSERT_TRUE(database.notNull());
    for (int state = 1; state <= 3; ++state)
    {
        ASSERT_TRUE(LoadState(database.p(), state, &error, false)) << state;
    }
    XQResultID const scalarID(SCALAR_ID, -1);

    // State 1: node values by node ID (node 5 undefined); node block 2 by position through source indices.
    XQDataScalarResult const* first = database->GetFEMModel(1, 0)->GetScalarByID(scalarID);
    ASSERT_NE(nullptr, first);
    ASSERT_EQ(5, first->GetNumParts());
    XQDataPartScalarResult const* solid = first->GetPart(2);
    ASSERT_NE(nullptr, solid);
    EXPECT_EQ(XQFEM_RESMAPPING_NODES, solid->GetResultMapping());
    ASSERT_EQ(16, solid->GetNumResults());
    EXPECT_DOUBLE_EQ(1.0, solid->GetValue(0));
    EXPECT_DOUBLE_EQ(16.0, solid->GetValue(15));
    EXPECT_EQ(DBL_MAX, solid->GetValue(5));
    // The largest value is that of node 15, 1 + 15. The undefined node 5 must not count, or the
    // maximum would be DBL_MAX.
    EXPECT_DOUBLE_EQ(16.0, solid->GetMinMax().GetMax());
    XQDataPartScalarResult const* cap = first->GetPart(0);
    ASSERT_NE(nullptr, cap);
    // The cap's first node is node 1 of the block, with value 1 + 1 = 2, and its third is node 6,
    // with 1 + 6 = 7. Taking the values by the part's own index would give 1 and 3.
    EXPECT_DOUBLE_EQ(2.0, cap->GetValue(0));
    EXPECT_DOUBLE_EQ(7.0, cap->GetValue(2));
    XQDataPartScalarResult const* beams = first->GetPart(4);
    ASSERT_NE(nullptr, beams);
    EXPECT_DOUBLE_EQ(102.0, beams->GetValue(2));

    // State 2: per node without IDs; state 3: per element by element ID, 502 undefined.
    XQDataScalarResult const* second = database->GetFEMModel(2, 0)->GetScalarByID(scalarID);
    ASSERT_NE(nullptr, second->GetPart(2));
    EXPECT_DOUBLE_EQ(7.0, second->GetPart(2)->GetValue(5));
    // Step 2 has values for node block 1 only, and the beams lie on node block 2.
    EXPECT_EQ(nullptr, second->GetPart(4));
    XQDataPartScalarResult const* third = database->GetFEMModel(3, 0)->GetScalarByID(scalarID)->GetPart(2);
    ASSERT_NE(nullptr, third);
    EXPECT_EQ(XQFEM_RESMAPPING_ELEMENT, third->GetResultMapping());
    ASSERT_EQ(3, third->GetNumResults());
    EXPECT_DOUBLE_EQ(10.0, third->GetValue(0));
    EXPECT_EQ(DBL_MAX, third->GetValue(1));
    EXPECT_DOUBLE_EQ(30.0, third->GetValue(2));

    // Vectors: (s i, 0, 0); the undefined vector of step 2 stays undefined as a whole.
    XQDataPartVectorResult const* velocity =
        database->GetFEMModel(2, 0)->GetVectorByID(XQResultID(VECTOR_ID, -1))->GetPart(2);
    ASSERT_NE(nullptr, velocity);
    // Step 2 at node 4 gives 2 * 4 = 8.
    EXPECT_EQ(XQVector(8, 0, 0), velocity->GetVector(4));
    EXPECT_TRUE(velocity->GetVector(3).IsUndefined());
    EXPECT_EQ(XQVector(DBL_MAX, DBL_MAX, DBL_MAX), velocity->GetVector(3));

    // Displacements are relative: node + (0, 0, 0.1 s i), scaled by the database with the default factor; the
    // undefined one leaves its node in place.
    double const factor = GetParam() == XqfTestFiles::TEXT ? 1.0 : 1.5;
    XQDataDisplacements const* deformation = database->GetFEMModel(2, 0)->GetDisplacementsByID(DISPLACEMENT_ID);
    ASSERT_NE(nullptr, deformation);
    XQNodes const* moved = deformation->GetPart(2)->GetNodes();
    ASSERT_EQ(16, moved->GetNumNodes());
    // Node 9 lies at z = 1 and moves by 0.1 * 2 * 9 = 1.8. That gives 2.8 in the text form and,
    // with the factor 1.5, 3.7 in the binary forms. The tolerance is there because the file holds
    // floats.
    EXPECT_NEAR(GridPoint(9).z + factor * 0.1 * 2 * 9, moved->GetNodeCoordinates(9).z, 1e-6);
    EXPECT_EQ(GridPoint(2), moved->GetNodeCoordinates(2));
    EXPECT_EQ(nullptr, deformation->GetPart(3));
}

// The three kinds of data that change by part or element and not by node value. Sets differ from
// the other two in that they belong to the database as a whole, so they come from the set manager
// and not from a state's model.
TEST_P(ReaderModelTest, TransformationsVisibilityAndSets)
{
    XQError error;
    zrf::ref<XQDatabase> database = OpenDatabase(m_path, &error);
    ASSERT_TRUE(database.notNull());
    for (int state = 1; state <= 3; ++state)
    {
        ASSERT_TRUE(LoadState(database.p(), state, &error)) << state;
    }
    XQMatrix4 identity;
    identity.LoadIdentity();

    XQDataTransformations const* none = database->GetFEMModel(1, 0)->GetTransformationsByID(TRANSFORMATION_ID);
    ASSERT_NE(nullptr, none);
    // State 1 comes before the first step of the transformation, yet there is one matrix for each
    // of the five parts, all identity.
    ASSERT_EQ(5, none->GetNumMatrices());
    EXPECT_TRUE(none->GetMatrix(2).IsIdentity());
    XQDataTransformations const* moved = database->GetFEMModel(2, 0)->GetTransformationsByID(TRANSFORMATION_ID);
    EXPECT_DOUBLE_EQ(1.0, moved->GetMatrix(2).Get(0, 3));
    EXPECT_TRUE(moved->GetMatrix(0).IsIdentity());
    XQDataTransformations const* lifted = database->GetFEMModel(3, 0)->GetTransformationsByID(TRANSFORMATION_ID);
    for (int p = 0; p < 5; ++p)
    {
        EXPECT_DOUBLE_EQ(5.0, lifted->GetMatrix(p).Get(2, 3)) << p;
    }

    XQDataVisibilityResult const* shown = database->GetFEMModel(1, 0)->GetVisibilityResultByID(VISIBILITY_ID);
    ASSERT_NE(nullptr, shown);
    // A part with default visibility only has no part result. Null therefore means that nothing is
    // hidden.
    EXPECT_EQ(nullptr, shown->GetPart(3));
    XQDataVisibilityResult const* hidden = database->GetFEMModel(2, 0)->GetVisibilityResultByID(VISIBILITY_ID);
    ASSERT_NE(nullptr, hidden->GetPart(3));
    EXPECT_FALSE(hidden->GetPart(3)->IsElementVisible(0));
    EXPECT_TRUE(hidden->GetPart(3)->IsElementVisible(1));

    XQDataSet const* left = database->GetSetManager()->GetSetByID(1);
    ASSERT_NE(nullptr, left);
    ASSERT_EQ(2, left->GetNumItems());
    // The items name the part ID and the element's position in the part: 501 is position 0 of part
    // 21 and 503 is position 2. The IDs used in the file are gone.
    EXPECT_EQ(XQDataSetItem(1, 21, 0), left->Get(0));
    EXPECT_EQ(XQDataSetItem(1, 21, 2), left->Get(1));
    XQDataSet const* quad = database->GetSetManager()->GetSetByID(2);
    ASSERT_NE(nullptr, quad);
    ASSERT_EQ(1, quad->GetNumItems());
    EXPECT_EQ(XQDataSetItem(1, 4, 1), quad->Get(0));
}

// Asks the reader itself instead of the database. Only state 1 is loaded, for its geometry, while
// the queries also cover states 2 and 3, so the values cannot come from loaded results.
TEST_P(ReaderModelTest, QueriesReadValuesStraightFromTheBlocks)
{
    XQError error;
    zrf::ref<XQDatabase> database = OpenDatabase(m_path, &error);
    ASSERT_TRUE(database.notNull());
    ASSERT_TRUE(LoadState(database.p(), 1, &error, false));
    XQDataInterface* reader = database->GetDataInterface();

    // Nodes of part 21 by node user ID, two states: the geometry resolves the IDs.
    XQFEMQuerySpec query;
    query.m_femModelID = 0;
    query.m_resultMapping = XQFEM_RESMAPPING_NODES;
    query.m_resultIDs.AddGrow(SCALAR_ID);
    query.m_stateIDs.AddGrow(1);
    query.m_stateIDs.AddGrow(2);
    query.SetFEMGeometry(database->GetFEMModel(1, 0)->GetGeometry());
    XQFEMGeometryItemArray items;
    // An XQIndexID holds an index and an ID, with -1 for the one not given. This item asks for the
    // node with ID 109 in the part with ID 21.
    items.Add(XQFEMGeometryItem(XQIndexID(-1, 21), XQIndexID(-1, 109), 0));
    items.Add(XQFEMGeometryItem(XQIndexID(-1, 21), XQIndexID(-1, 105), 0));
    query.SetItems(items);
    XQDataValueCollection values;
    ASSERT_TRUE(reader->Query(query, &values, nullptr, &error));
    // Two states times two items. The values come state by state, with the items in query order
    // inside each: 0 and 1 belong to state 1, 2 and 3 to state 2.
    ASSERT_EQ(4, values.GetNumValues());
    // Node 109 is node 9, so 1 + 9 = 10 in state 1 and 2 + 9 = 11 in state 2. Node 105 has no
    // value in state 1.
    EXPECT_DOUBLE_EQ(10.0, values.GetValue(0)->GetValue());
    EXPECT_EQ(DBL_MAX, values.GetValue(1)->GetValue());
    EXPECT_DOUBLE_EQ(11.0, values.GetValue(2)->GetValue());
    EXPECT_EQ(2, values.GetValue(2)->m_stateID);
    EXPECT_EQ(109, values.GetValue(2)->m_itemID);
    EXPECT_EQ(21, values.GetValue(2)->m_partID);

    // Elements by ID without a geometry: an ID the element block lacks gives the undefined value.
    XQFEMQuerySpec elements;
    elements.m_femModelID = 0;
    elements.m_resultMapping = XQFEM_RESMAPPING_ELEMENT;
    elements.m_resultIDs.AddGrow(SCALAR_ID);
    elements.m_stateIDs.AddGrow(3);
    XQFEMGeometryItemArray elementItems;
    // With no geometry set, the part goes by its one-based place in the step: element block 1 is
    // the third part. Its part ID 21 is not used here.
    elementItems.Add(XQFEMGeometryItem(XQIndexID(-1, 3), XQIndexID(-1, 503), 0));
    elementItems.Add(XQFEMGeometryItem(XQIndexID(-1, 3), XQIndexID(-1, 777), 0));
    elements.SetItems(elementItems);
    XQDataValueCollection elementValues;
    ASSERT_TRUE(reader->Query(elements, &elementValues, nullptr, &error));
    ASSERT_EQ(2, elementValues.GetNumValues());
    // The value for 503 comes first in the value block, though the element is third in its block,
    // so it has to be found by ID.
    EXPECT_DOUBLE_EQ(30.0, elementValues.GetValue(0)->GetValue());
    EXPECT_EQ(DBL_MAX, elementValues.GetValue(1)->GetValue());

    // Vectors at node indices; an index beyond the block gives the undefined vector.
    XQFEMQuerySpec vectors;
    vectors.m_femModelID = 0;
    vectors.m_resultMapping = XQFEM_RESMAPPING_NODES;
    // The scalar queries above leave the result type at its default; a vector query has to set it.
    vectors.m_resultType = XQ_RESTYPE_VECTOR;
    vectors.m_resultIDs.AddGrow(VECTOR_ID);
    vectors.m_stateIDs.AddGrow(3);
    XQFEMGeometryItemArray vectorItems;
    // Index 2 is part 21, counted from 0, and node index 4 at step 3 gives 3 * 4 = 12. Index 40
    // lies beyond the 16 nodes; the query still succeeds and marks only that value as undefined.
    vectorItems.Add(XQFEMGeometryItem(XQIndexID(2, -1), XQIndexID(4, -1), 0));
    vectorItems.Add(XQFEMGeometryItem(XQIndexID(2, -1), XQIndexID(40, -1), 0));
    vectors.SetItems(vectorItems);
    XQDataValueCollection vectorValues;
    ASSERT_TRUE(reader->Query(vectors, &vectorValues, nullptr, &error));
    ASSERT_EQ(2, vectorValues.GetNumValues());
    XQVector v;
    ASSERT_TRUE(vectorValues.GetValue(0)->GetValue(&v));
    EXPECT_EQ(XQVector(12, 0, 0), v);
    ASSERT_TRUE(vectorValues.GetValue(1)->GetValue(&v));
    EXPECT_TRUE(v.IsUndefined());

    // Only model 0 is served.
    XQFEMQuerySpec wrongModel(query);
    wrongModel.m_femModelID = 1;
    XQError modelError;
    EXPECT_FALSE(reader->Query(wrongModel, &values, nullptr, &modelError));
    EXPECT_EQ(XQError::XQ_ERR_INCONSISTENT_DATA, modelError.GetError());
}

INSTANTIATE_TEST_SUITE_P(Formats, ReaderModelTest,
                         testing::Values(XqfTestFiles::TEXT, XqfTestFiles::BINARY, XqfTestFiles::COMPRESSED),
                         FormatName);

// ---- Failures ----------------------------------------------------------------------------------------------

TEST(XQDataXQFInterfaceTest, DamagedFilesFailThroughTheReaderWithoutCrashing)
{
    std::string const path = XqfTestFiles::TempPath("reader-damaged");
    for (XqfTestFiles::Format format : {XqfTestFiles::TEXT, XqfTestFiles::BINARY, XqfTestFiles::COMPRESSED})
    {
        ASSERT_TRUE(WriteReaderModel(path, format));
        std::string const bytes = XqfTestFiles::ReadBytes(path);
        // Catches the messages the damaged files cause, so they do not fill the test output.
        zrf::LogCaptureScope capture(XQFTestSupport::XqfLogger());
        int failures = 0;
        // Cut the file at many places and flip bytes at many places: every load either succeeds or fails
        // with an error code, and a cut inside the mesh always fails.
        for (int variant = 0; variant < 2; ++variant)
        {
            // Leaves the first 16 bytes alone and spreads at most 40 places over the rest. A file
            // of 10000 bytes gives steps of 251. Tying the step to the size keeps the running time
            // about equal for all formats.
            for (size_t at = 16; at < bytes.size(); at += bytes.size() / 40 + 1)
            {
                std::string damaged = bytes;
                if (variant == 0)
                {
                    damaged.resize(at);
                }
                else
                {
                    // Turns over every bit of up to eight bytes, stopping at the end of the data.
                    // The length stays the same, so this variant tests damaged content, while the
                    // other tests missing content.
                    for (size_t k = at; k < at + 8 && k < damaged.size(); ++k)
                    {
                        damaged[k] = static_cast<char>(~damaged[k]);
                    }
                }
                ASSERT_TRUE(XqfTestFiles::WriteBytes(path, damaged));
                XQError error;
                zrf::ref<XQDatabase> database = OpenDatabase(path, &error);
                // State 3 is loaded too, because it reads other value blocks than state 1. The
                // order matters: without a database, LoadState must not be called.
                bool const loaded = database.notNull() && LoadState(database.p(), 1, &error) &&
                                    LoadState(database.p(), 3, &error);
                if (!loaded)
                {
                    ++failures;
                }
            }
        }
        // Not every change has to fail: one that hits a name or a number can leave a readable
        // file. So only some failure is required for each format.
        EXPECT_GT(failures, 0) << format;
        // A cut in the middle of the file leaves the mesh or its results incomplete.
        ASSERT_TRUE(XqfTestFiles::WriteBytes(path, bytes.substr(0, bytes.size() / 3)));
        XQError error;
        zrf::ref<XQDatabase> database = OpenDatabase(path, &error);
        EXPECT_FALSE(database.notNull() && LoadState(database.p(), 1, &error) && LoadState(database.p(), 3, &error))
            << format;
    }
    std::remove(path.c_str());
}

// Two reasons not to open, told apart by their error codes: no file at all, and a file whose text
// does not begin like the block format. After the second the reader must not count as open.
TEST(XQDataXQFInterfaceTest, OpenReportsMissingAndForeignFiles)
{
    zrf::LogCaptureScope capture(XQFTestSupport::XqfLogger());
    XQDataXQFInterface reader;
    XQError missing;
    std::string const nowhere = XqfTestFiles::TempPath("reader-missing");
    EXPECT_FALSE(reader.Open(FileList(nowhere), nullptr, &missing));
    EXPECT_EQ(XQError::XQ_ERR_FILE_NOT_FOUND, missing.GetError());
    EXPECT_TRUE(HasMessage(capture, "Error opening file, file not found: '" + nowhere + "'"));

    std::string const foreign = XQFTestSupport::TextFile("just some text\n", "reader-foreign");
    XQError notXQF;
    EXPECT_FALSE(reader.Open(FileList(foreign), nullptr, &notXQF));
    EXPECT_EQ(XQError::XQ_ERR_UNSUPPORTED, notXQF.GetError());
    EXPECT_FALSE(reader.IsOpen());
    std::remove(foreign.c_str());
}

// A file with nodes but no geometry block is valid. It opens, and asking for metadata succeeds
// with empty lists instead of an error, so a caller has to be ready for zero states.
TEST(XQDataXQFInterfaceTest, FileWithoutGeometryBlockOpensWithEmptyMetadata)
{
    std::string const path = XQFTestSupport::TextFile("*XQF-1\n*NODES 1\n%NO_ID\n0 0 0\n\n", "reader-nogeometry");
    XQDataXQFInterface reader;
    XQError error;
    ASSERT_TRUE(reader.Open(FileList(path), nullptr, &error));
    zrf::ref<XQDatabaseMetaData> meta(new XQDatabaseMetaData());
    EXPECT_TRUE(reader.GetMetaData(meta.p(), nullptr, &error));
    EXPECT_EQ(0, meta->m_stateInfos.GetSize());
    EXPECT_EQ(0, meta->m_femGeometryInfos.GetSize());
    EXPECT_EQ(0, meta->m_femModelInfos.GetSize());
    EXPECT_EQ(XQString(L"XQF"), reader.GetInfo().m_name);
    EXPECT_EQ(XQString(L"*.xqf"), reader.GetInfo().m_fileMask);
    EXPECT_EQ(XQString(L"Filename   : ") + XQString(path.c_str()) + XQString(L" Compressed : No Binary     : No"),
              reader.GetXQFInfo());
    std::remove(path.c_str());
}

// If the second Open kept anything from the first, the states or geometries would be counted
// twice. Three states and one geometry show that it started empty.
TEST(XQDataXQFInterfaceTest, SecondOpenStartsFromAClosedReader)
{
    std::string const path = XqfTestFiles::TempPath("reader-reopen");
    ASSERT_TRUE(WriteReaderModel(path, XqfTestFiles::BINARY));
    TestReader reader;
    XQError error;
    ASSERT_TRUE(reader.Open(FileList(path), nullptr, &error));
    ASSERT_TRUE(reader.Open(FileList(path), nullptr, &error));
    EXPECT_EQ(3, reader.GetNumStates());
    EXPECT_EQ(1, reader.GetGeometryID(2));
    zrf::ref<XQDatabaseMetaData> meta(new XQDatabaseMetaData());
    ASSERT_TRUE(reader.GetMetaData(meta.p(), nullptr, &error));
    EXPECT_EQ(1, meta->m_femGeometryInfos.GetSize());
    EXPECT_TRUE(reader.Reload());
    EXPECT_EQ(3, reader.GetNumStates());
    std::remove(path.c_str());
}

// The file holds the states 1 to 3. Opening succeeds, and the unknown state is refused only when
// its geometry is asked for, with the reason in the error code and the log.
TEST(XQDataXQFInterfaceTest, GeometryOfAnUnknownStateFails)
{
    std::string const path = XqfTestFiles::TempPath("reader-state");
    ASSERT_TRUE(WriteReaderModel(path, XqfTestFiles::TEXT));
    zrf::LogCaptureScope capture(XQFTestSupport::XqfLogger());
    TestReader reader;
    XQError error;
    ASSERT_TRUE(reader.Open(FileList(path), nullptr, &error));
    XQFEMGeometrySpec spec;
    spec.m_stateID = 42;
    spec.m_geometryID = 1;
    zrf::ref<XQDataFEMGeometry> geometry(new XQDataFEMGeometry());
    EXPECT_FALSE(reader.GetGeometry(spec, geometry.p(), nullptr, &error));
    EXPECT_EQ(XQError::XQ_ERR_INCONSISTENT_DATA, error.GetError());
    EXPECT_TRUE(HasMessage(capture, "State 42 does not exist"));
    std::remove(path.c_str());
}

TEST(XQDataXQFInterfaceTest, SetItemsOutsideTheElementBlockAreRefused)
{
    std::string const path = XqfTestFiles::TempPath("reader-badset");
    ASSERT_TRUE(WriteReaderModel(path, XqfTestFiles::TEXT));
    zrf::LogCaptureScope capture(XQFTestSupport::XqfLogger());
    XQError error;
    zrf::ref<XQDatabase> database = OpenDatabase(path, &error);
    ASSERT_TRUE(database.notNull());
    // Loaded without sets, just to have the geometry: the reader resolves set items against the
    // geometries it is given.
    ASSERT_TRUE(LoadState(database.p(), 1, &error, false));
    XQDataFEMGeometryPtrArray geometries;
    geometries.Add(database->GetFEMModel(1, 0)->GetGeometry());
    XQFEMSetSpec spec;
    spec.m_setID = 3;
    spec.SetFEMGeometries(geometries);
    zrf::ref<XQDataSet> set(new XQDataSet());
    XQError setError;
    EXPECT_FALSE(database->GetDataInterface()->GetSet(spec, set.p(), nullptr, &setError));
    EXPECT_EQ(XQError::XQ_ERR_INVALID_FORMAT, setError.GetError());
    // A refused set stays empty; no partial content is left behind.
    EXPECT_EQ(0, set->GetNumItems());
    std::remove(path.c_str());
}

TEST(XQDataXQFInterfaceTest, NodeReferenceToAMissingNodeFailsThePart)
{
    // Node block 1 has 3 nodes; the element block refers to the node index 4 (1-based in the file).
    std::string const path = XQFTestSupport::TextFile("*XQF-1\n"
                                                      "*NODES 1\n%NO_ID\n0 0 0\n1 0 0\n0 1 0\n\n"
                                                      "*ELEMENTS 1\n%NODES #1\n%NO_ID\n%TRIANGLES\n1 2 4\n\n"
                                                      "*LUMARQGEOMETRY 1\n%STEP 1\n%ELEMENTS\n1\n\n",
                                                      "reader-badnode");
    zrf::LogCaptureScope capture(XQFTestSupport::XqfLogger());
    XQDataXQFInterface reader;
    XQError error;
    // Opening succeeds because node references are not checked at that point. The failure shows up
    // when the part is built.
    ASSERT_TRUE(reader.Open(FileList(path), nullptr, &error));
    XQFEMGeometrySpec spec;
    spec.m_stateID = 1;
    spec.m_geometryID = 1;
    zrf::ref<XQDataFEMGeometry> geometry(new XQDataFEMGeometry());
    EXPECT_FALSE(reader.GetGeometry(spec, geometry.p(), nullptr, &error));
    EXPECT_EQ(XQError::XQ_ERR_INVALID_FORMAT, error.GetError());
    // The message counts from zero, so node 4 of the file appears as node 3, one past the last
    // valid index 2.
    EXPECT_TRUE(HasMessageStartingWith(capture, "Element block 1 with Node block 1 has a reference to node 3"));
    std::remove(path.c_str());
}

TEST(XQDataXQFInterfaceTest, StatesWithoutStepNamesAreNumbered)
{
    // Geometry steps 1 and 4 without names: states 1 and 4 (the steps that exist), named by the rule.
    std::string const path = XQFTestSupport::TextFile("*XQF-1\n"
                                                      "*NODES 1\n%NO_ID\n0 0 0\n1 0 0\n0 1 0\n\n"
                                                      "*ELEMENTS 1\n%NODES #1\n%NO_ID\n%TRIANGLES\n1 2 3\n\n"
                                                      "*LUMARQGEOMETRY 1\n%STEP 1\n%ELEMENTS\n1\n%STEP 4\n%ELEMENTS\n1\n\n",
                                                      "reader-steps");
    XQDataXQFInterface reader;
    XQError error;
    ASSERT_TRUE(reader.Open(FileList(path), nullptr, &error));
    // The steps 2 and 3 do not exist and do not become states, so there are two states, with the
    // IDs 1 and 4.
    ASSERT_EQ(2, reader.GetNumStates());
    EXPECT_EQ(nullptr, reader.GetStateInfoByID(-1));
    XQFLumarqStateInfo const* last = reader.GetStateInfoByID(4);
    ASSERT_NE(nullptr, last);
    EXPECT_EQ(XQString(L"Step : 4"), last->m_name);
    EXPECT_EQ(XQString(L"Step : 1"), reader.GetStateInfoByID(1)->m_name);
    // The step index is the step number less one, 4 - 1 = 3, and not the place among the existing
    // states, which would be 1.
    EXPECT_EQ(3, reader.GetStepIndex(4));
    std::remove(path.c_str());
}

// Each result type has its own counter, starting at 10000000 and moving on with every call, so
// asking twice gives two IDs. Asking for a vector ID is not affected by the scalar calls. No file
// has to be open.
TEST(XQDataXQFInterfaceTest, NextUnusedResultIDsLieAboveEveryListedID)
{
    XQDataXQFInterface reader;
    EXPECT_EQ(10000000, reader.GetNextUnusedScalarID());
    EXPECT_EQ(10000001, reader.GetNextUnusedScalarID());
    EXPECT_EQ(10000000, reader.GetNextUnusedVectorID());
}

// A file without displacement blocks still offers a displacement: the per-node vector result is
// listed under its own ID, but not marked as default, so it applies only when asked for.
TEST(XQDataXQFInterfaceTest, WithoutDisplacementBlocksPerNodeVectorsDisplace)
{
    std::string const path = XqfTestFiles::TempPath("reader-vectordisplacement");
    ASSERT_TRUE(WriteReaderModel(path, XqfTestFiles::BINARY, false));
    XQError error;
    zrf::ref<XQDatabase> database = OpenDatabase(path, &error);
    ASSERT_TRUE(database.notNull());
    XQDatabaseMetaData const* meta = database->GetMetaData();
    ASSERT_EQ(1, meta->m_displacementInfos.GetSize());
    EXPECT_EQ(VECTOR_ID, meta->m_displacementInfos[0]->m_id);
    EXPECT_FALSE(meta->m_displacementInfos[0]->m_isDefaultDisplacement);

    XQIntArray displacements;
    displacements.AddGrow(VECTOR_ID);
    XQStateSpec spec;
    spec.m_pDisplacementResultIDs = &displacements;
    ASSERT_TRUE(database->AddState(2, spec, false, nullptr, &error));
    XQDataDisplacements const* moved = database->GetFEMModel(2, 0)->GetDisplacementsByID(VECTOR_ID);
    ASSERT_NE(nullptr, moved);
    ASSERT_EQ(5, moved->GetNumParts());
    // Part 21 holds node i of node block 1 at index i: moved by (2 i, 0, 0), except the undefined node 3.
    XQNodes const* solid = moved->GetPart(2)->GetNodes();
    ASSERT_EQ(16, solid->GetNumNodes());
    // Node 5 at (1, 1, 0) moves by its velocity at step 2, 2 * 5 = 10, to (11, 1, 0).
    EXPECT_EQ(XQVector(GridPoint(5).x + 10, GridPoint(5).y, GridPoint(5).z), solid->GetNodeCoordinates(5));
    EXPECT_EQ(GridPoint(3), solid->GetNodeCoordinates(3));
    // The cap keeps nodes 1, 2, 6; parts on node block 2 have no vectors and stay undisplaced.
    EXPECT_EQ(XQVector(GridPoint(6).x + 12, GridPoint(6).y, GridPoint(6).z), moved->GetPart(0)->GetNodes()->GetNodeCoordinates(2));
    EXPECT_EQ(nullptr, moved->GetPart(3));
    std::remove(path.c_str());
}

TEST(XQDataXQFInterfaceTest, NodeQueryWithoutGeometryGivesUndefinedValues)
{
    std::string const path = XqfTestFiles::TempPath("reader-nogeometryquery");
    ASSERT_TRUE(WriteReaderModel(path, XqfTestFiles::TEXT));
    TestReader reader;
    XQError error;
    ASSERT_TRUE(reader.Open(FileList(path), nullptr, &error));
    // Node values without IDs map through the part's source indices, which only a geometry has.
    XQFEMQuerySpec query;
    query.m_femModelID = 0;
    query.m_resultMapping = XQFEM_RESMAPPING_NODES;
    query.m_resultIDs.AddGrow(SCALAR_ID);
    query.m_stateIDs.AddGrow(2);
    // The part is given by index and the node by ID, and the values of state 2 have no IDs to
    // match. The query succeeds all the same: it returns one undefined value that still names the
    // node asked for.
    query.SetItem(XQFEMGeometryItem(XQIndexID(2, -1), XQIndexID(-1, 104), 0));
    XQDataValueCollection values;
    ASSERT_TRUE(reader.Query(query, &values, nullptr, &error));
    ASSERT_EQ(1, values.GetNumValues());
    EXPECT_EQ(DBL_MAX, values.GetValue(0)->GetValue());
    EXPECT_EQ(104, values.GetValue(0)->m_itemID);
    std::remove(path.c_str());
}

// Cross sections, directions and properties live in blocks of their own. The beams refer to the
// first two by block ID, while the properties block points at the element block. The test checks
// that all three arrive at the elements of the part.
TEST(XQDataXQFInterfaceTest, BeamPartsGetCrossSectionsDirectionsAndProperties)
{
    std::string const path = XqfTestFiles::TempPath("reader-beams");
    ASSERT_TRUE(XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, [](XQFParser& parser) {
        auto* nodes = new XQFNodeBlock(&parser, 1);
        nodes->Allocate(3, false);
        for (int i = 0; i < 3; ++i)
        {
            nodes->AddNode(XQVector(i, 0, 0), -1);
        }
        auto* sections = new XQFCrossections(&parser, 7);
        sections->SetNumSections(1);
        sections->SetSectionType(XQ_CROSSSECTION_PIPE, 0);
        XQFloatArray pipe;
        pipe.AddGrow(0.2f);
        pipe.AddGrow(0.02f);
        sections->SetParameters(pipe, 0);
        sections->SetEccentricities(XQVector(0, 0.1, 0), XQVector(), XQVector(), 0);
        auto* directions = new XQFDirections(&parser, 8);
        // One direction for each beam, in element order. The section block, in contrast, has a
        // single record for both.
        directions->SetNumDirections(2);
        directions->SetDirection(XQVector(0, 0, 1), 0);
        directions->SetDirection(XQVector(0, 1, 0), 1);
        auto* beams = new XQFElementBlock(&parser, 1);
        beams->SetNodeBlockID(1);
        beams->SetElementNodeIDMapping(zrf::TS_FALSE);
        int const lines[4] = {0, 1, 1, 2};
        // The last two arguments are the block IDs of the cross sections, 7, and of the
        // directions, 8, set above.
        bool ok = beams->AddElements(XQFEM_BEAMS, lines, 2, nullptr, 7, 8);
        auto* properties = new XQFElementPropertiesBlock(&parser, 9);
        properties->SetElementBlockID(1);
        XQIntArray ids;
        // One property ID per element, by position: 5 for the first beam and 6 for the second.
        ids.AddGrow(5);
        ids.AddGrow(6);
        properties->SetPropertyIDs(&ids);
        auto* geometry = new XQFLumarqGeometryBlock(&parser, 1);
        auto* step = new XQFLumarqGeometryStep();
        step->m_stepNumber = 1;
        step->m_elementBlockIDs.AddGrow(1);
        ok = geometry->AddStep(step) && ok;
        for (XQFBlock* block : std::vector<XQFBlock*>{nodes, sections, directions, beams, properties, geometry})
        {
            ok = AddAndWrite(parser, block) && ok;
        }
        return ok;
    }));
    TestReader reader;
    XQError error;
    ASSERT_TRUE(reader.Open(FileList(path), nullptr, &error));
    XQFEMGeometrySpec spec;
    spec.m_stateID = 1;
    spec.m_geometryID = 1;
    zrf::ref<XQDataFEMGeometry> geometry(new XQDataFEMGeometry());
    ASSERT_TRUE(reader.GetGeometry(spec, geometry.p(), nullptr, &error));
    XQDataFEMElements const* elements = geometry->GetPart(0)->GetElements();
    ASSERT_NE(nullptr, elements);
    XQElementExpansionManager const* manager = elements->GetExpansionManager();
    ASSERT_NE(nullptr, manager);
    // One record serves the whole group: both beams share the pipe and its eccentricity.
    ASSERT_NE(nullptr, manager->GetElementExpansion(0));
    EXPECT_EQ(XQ_CROSSSECTION_PIPE, manager->GetElementExpansion(0)->GetCrossSectionType());
    // Compares pointers: both beams must share the same expansion object, not just an equal one.
    EXPECT_EQ(manager->GetElementExpansion(0), manager->GetElementExpansion(1));
    // The second beam has the eccentricity of the shared record. The expected value is written as
    // 0.1f because the number went through a float in the file.
    EXPECT_EQ(XQVector(0, 0.1f, 0), manager->GetEccentricity(1, 0));
    EXPECT_EQ(XQVector(0, 1, 0), manager->GetDirection(1));
    ASSERT_EQ(1, elements->GetNumUserProperties());
    // Property 0 of element 1, the second beam, hence 6.
    EXPECT_EQ(6, elements->GetUserProperty(0, 1));
    std::remove(path.c_str());
}

// Each listed pair is checked in both directions, so the two conversion functions must stay
// inverse to each other. The codes 2 and -1 have no counterpart and give the unknown mapping.
TEST(XQDataXQFInterfaceTest, MappingConversions)
{
    struct Case
    {
        int m_code;
        XQFEMResultMappingType m_mapping;
    };
    for (Case c : {Case{0, XQFEM_RESMAPPING_NODES}, Case{1, XQFEM_RESMAPPING_ELEMENT}, Case{3, XQFEM_RESMAPPING_ELEMENT_NODES},
                   Case{4, XQFEM_RESMAPPING_ELEMENT_FACE}})
    {
        EXPECT_EQ(c.m_mapping, XQDataXQFInterface::GetFEMMappingType(c.m_code));
        EXPECT_EQ(c.m_code, XQDataXQFInterface::GetXQFMappingType(c.m_mapping));
    }
    EXPECT_EQ(XQFEM_RESMAPPING_UNKNOWN, XQDataXQFInterface::GetFEMMappingType(2));
    EXPECT_EQ(XQFEM_RESMAPPING_UNKNOWN, XQDataXQFInterface::GetFEMMappingType(-1));
}

} // namespace
