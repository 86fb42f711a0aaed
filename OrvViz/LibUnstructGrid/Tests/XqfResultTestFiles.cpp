/*
 * Writes files with known results for the reader tests and provides short ways to load them again.
 * Writing goes in layers: the two-part geometry comes from XqfTestFiles, AppendResults reopens
 * that file and adds value blocks, the step blocks that refer to them by ID, sets and states, and
 * WriteEveryKindFile appends further kinds of block. On the reading side the parser may deliver
 * result blocks as XQF_UNKNOWN, and AdoptResultBlocks replaces them with typed ones. That has to
 * happen after parsing and before the step information is computed.
 */
#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"

#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Data/XQFEMGeometrySpec.h"
#include "LibUnstructGrid/Data/XQFEMResultSpec.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyIDs.h"
#include "LibUnstructGrid/Tests/XQFTestSupport.h"
#include "LibUnstructGrid/Xqf/XQFInternalStringBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqDisplacementBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqPositionResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqScalarBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqStateInfoBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqTransformationBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqVectorBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFPositionResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFPropertiesBlock.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFResultBlockFactory.h"
#include "LibUnstructGrid/Xqf/XQFSetBlock.h"
#include "LibUnstructGrid/Xqf/XQFTransformationResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFUnknownBlock.h"

#include <cfloat>
#include <vector>

namespace
{

using R = XqfResultTestFiles::ResultModel;
using M = XqfTestFiles::TwoPartModel;

bool AddAndWrite(XQFParser& parser, XQFBlock* block)
{
    return XqfTestFiles::AddAndWrite(parser, block);
}

// A step record with its block IDs.
XQFResultStepInfo* MakeStep(int number, char const* name, float time, std::vector<int> const& ids)
{
    // Allocated with new and not deleted here; the callers below pass the record straight to
    // AddStep.
    auto* step = new XQFResultStepInfo;
    // One number serves as step and state, so step 5 belongs to state 5. The state records written
    // by WriteResults use the same pairs.
    step->m_stepNumber = number;
    step->m_stateNumber = number;
    step->m_name = XQString(name);
    step->m_time = time;
    for (int id : ids)
    {
        step->m_resultBlockIDs.AddGrow(id);
    }
    return step;
}

// Builds one scalar per node of the fixture's node block. With withIDs each value carries its
// node's ID; otherwise -1 is passed and value i belongs to node i by its position. WriteResults
// uses the first form for step 1 and the second for step 5, so both get written.
XQFResultBlock* NodeScalars(XQFParser& parser, int id, int step, bool withIDs)
{
    auto* block = new XQFResultBlock(&parser, id);
    block->SetMappingType(XQF_RESULT_PER_NODE);
    block->SetMapToBlockID(M::NODE_BLOCK_ID);
    block->Allocate(M::NUM_NODES, withIDs, false);
    for (int i = 0; i < M::NUM_NODES; ++i)
    {
        block->AddResult(R::NodeScalar(step, i), withIDs ? M::NodeID(i) : -1);
    }
    return block;
}

// Builds one vector per node, growing with the node index so that a value can be traced to its
// node: with perNode (0, 0, 0.25), node 0 gets the zero vector and node 3 gets (0, 0, 0.75). No
// IDs are stored, so the order of the nodes is what links values to them.
XQFResultBlock* NodeVectors(XQFParser& parser, int id, XQVector const& perNode)
{
    auto* block = new XQFResultBlock(&parser, id);
    block->SetDimension(3);
    block->SetMappingType(XQF_RESULT_PER_NODE);
    block->SetMapToBlockID(M::NODE_BLOCK_ID);
    block->Allocate(M::NUM_NODES, false, false);
    for (int i = 0; i < M::NUM_NODES; ++i)
    {
        block->AddResult(XQVector(perNode.x * i, perNode.y * i, perNode.z * i), -1);
    }
    return block;
}

// Builds one value per element, matched to the fixture's element IDs. The one count passed on is
// taken from values, so values must not hold more entries than M::ElementIDs() returns.
XQFResultBlock* ElementValues(XQFParser& parser, int id, std::vector<float> const& values)
{
    auto* block = new XQFResultBlock(&parser, id);
    block->SetMappingType(XQF_RESULT_PER_ELEMENT);
    block->SetMapToBlockID(M::ELEMENT_BLOCK_ID);
    std::vector<int> const ids = M::ElementIDs();
    block->SetResults(values.data(), static_cast<int>(values.size()), ids.data());
    return block;
}

// Builds a pure translation for one target. The caller names either an element block or a face set
// and passes -1 for the other.
XQFTransformationResultBlock* Translation(XQFParser& parser, int id, int elementBlockID, int faceSetID, XQVector const& t)
{
    auto* block = new XQFTransformationResultBlock(&parser, id);
    // A new matrix is the identity, so setting the last column is enough.
    XQMatrix4 matrix;
    matrix.Set(0, 3, t.x);
    matrix.Set(1, 3, t.y);
    matrix.Set(2, 3, t.z);
    block->SetMatrix(matrix);
    block->SetElementBlockID(elementBlockID);
    block->SetIFSBlockID(faceSetID);
    return block;
}

// The read-only visibility block, encoded in the output's form.
bool WriteVisibility(XQFParser& parser)
{
    int const id = R::VISIBILITY_BLOCK_ID;
    // In both forms step 1 lists one visibility block and step 5 lists none.
    if (parser.IsAsciiFile())
    {
        return parser.WriteLineForm(L"*LUMARQVISIBILITY %d", id) && parser.WriteLine(XQString(L"%NAME \"Hidden parts\"")) &&
               parser.WriteLine(XQString(L"%DEFAULTVISIBLE")) && parser.WriteLine(XQString(L"%STEP 1")) &&
               parser.WriteLine(XQString(L"%STEPNAME \"Initial\"")) && parser.WriteLine(XQString(L"%STEPTIME 0")) &&
               parser.WriteLineForm(L"%d", R::ELEMENT_VISIBILITY) && parser.WriteLine(XQString(L"%STEP 5")) &&
               parser.WriteLine(XQString(L"%STEPTIME 4.5")) && parser.WriteLine(XQString(L""));
    }
    int dataSize = 0;
    // The size is that of the two step records: number 4, name 80, time 4 and block count 4 make
    // 92 bytes each, and the single block ID of step 1 adds 4, giving 188. A change to the steps
    // must change this sum too.
    bool ok = parser.StartWriteDataBlock(2 * 92 + 4) && parser.Write(1) && parser.WriteC80(XQString(L"Initial")) &&
              parser.Write(0.0f) && parser.Write(1) && parser.Write(R::ELEMENT_VISIBILITY) && parser.Write(5) &&
              parser.WriteC80(XQString(L"")) && parser.Write(4.5f) && parser.Write(0);
    // Stands left of ok so that the data block is finished even when a write into it failed. It
    // also supplies dataSize, which is why the header can only be written afterwards.
    ok = parser.FinishWriteDataBlock(&dataSize) && ok;
    // The header repeats what the text form says in its keywords; its last value, 2, is the number
    // of steps.
    ok = ok && parser.Write(XQFBlockTypeToBinaryBlockTypeID(XQF_LUMARQVISIBILITY)) && parser.Write(id) && parser.Write(96) &&
         parser.Write(dataSize) && parser.WriteC80(XQString(L"Hidden parts")) && parser.Write(1) && parser.Write(2);
    // The collected data goes out after the header, and the end mark follows only if everything
    // before it succeeded.
    return parser.WriteDataBlock() && ok && parser.WriteEOB();
}

// The read-only transformations block, encoded in the output's form.
bool WriteTransformations(XQFParser& parser)
{
    int const id = R::TRANSFORMATIONS_BLOCK_ID;
    // Each transformation is written as four lines of three numbers: three for the rotation, here
    // the identity, and one for the translation. Step 1 moves the element block by 1 in z, step 5
    // the face set by 2.
    if (parser.IsAsciiFile())
    {
        return parser.WriteLineForm(L"*TRANSFORMATIONS %d", id) && parser.WriteLine(XQString(L"%NAME \"Rigid\"")) &&
               parser.WriteLine(XQString(L"%WITH_ID")) && parser.WriteLine(XQString(L"%STEP 1")) &&
               parser.WriteLine(XQString(L"%STEPNAME \"Initial\"")) && parser.WriteLine(XQString(L"%STEPTIME 0")) &&
               parser.WriteLine(XQString(L"%ELEMENTS")) && parser.WriteLineForm(L"%d", M::ELEMENT_BLOCK_ID) &&
               parser.WriteLine(XQString(L"1 0 0")) && parser.WriteLine(XQString(L"0 1 0")) &&
               parser.WriteLine(XQString(L"0 0 1")) && parser.WriteLine(XQString(L"0 0 1")) &&
               parser.WriteLine(XQString(L"%STEP 5")) && parser.WriteLine(XQString(L"%STEPTIME 4.5")) &&
               parser.WriteLine(XQString(L"%INDEXEDFACESET")) && parser.WriteLineForm(L"%d", M::FACE_SET_ID) &&
               parser.WriteLine(XQString(L"1 0 0")) && parser.WriteLine(XQString(L"0 1 0")) &&
               parser.WriteLine(XQString(L"0 0 1")) && parser.WriteLine(XQString(L"0 0 2")) && parser.WriteLine(XQString(L""));
    }
    // Stored plainly after the header, also in compressed files.
    float const first[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1};
    // The same layout as the text form, flattened: nine rotation values, then the translation in
    // the last three.
    float const second[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 2};
    // A step takes 96 bytes: number 4, name 80, time 4 and two counts of 4, for element blocks and
    // for face sets. A transformation takes 52: its target ID and 12 floats. Together that is 192
    // + 104 = 296.
    int const dataSize = 2 * 96 + 2 * 52;
    // The two counts tell the targets apart: step 1 writes 1 and 0 before an element block ID,
    // step 5 writes 0 and 1 before a face set ID.
    return parser.Write(XQFBlockTypeToBinaryBlockTypeID(XQF_TRANSFORMATIONS)) && parser.Write(id) && parser.Write(96) &&
           parser.Write(dataSize) && parser.WriteC80(XQString(L"Rigid")) && parser.Write(1) && parser.Write(2) &&
           parser.Write(1) && parser.WriteC80(XQString(L"Initial")) && parser.Write(0.0f) && parser.Write(1) &&
           parser.Write(0) && parser.Write(M::ELEMENT_BLOCK_ID) && parser.WriteFloats(first, 12) && parser.Write(5) &&
           parser.WriteC80(XQString(L"")) && parser.Write(4.5f) && parser.Write(0) && parser.Write(1) &&
           parser.Write(M::FACE_SET_ID) && parser.WriteFloats(second, 12) && parser.WriteEOB();
}

// Writes the whole result model into a parser that is open for output. Each call stands left of
// "&& ok", so the remaining blocks are still written after a failure; the other way round, the
// first failure would skip them. Value blocks come before the step blocks that list their IDs.
bool WriteResults(XQFParser& parser)
{
    bool ok = true;
    // Result blocks.
    ok = AddAndWrite(parser, NodeScalars(parser, R::NODE_SCALARS_STEP1, 1, true)) && ok;
    ok = AddAndWrite(parser, NodeScalars(parser, R::NODE_SCALARS_STEP5, 5, false)) && ok;
    ok = AddAndWrite(parser, ElementValues(parser, R::ELEMENT_SCALARS, R::ElementScalars())) && ok;
    ok = AddAndWrite(parser, NodeVectors(parser, R::NODE_VECTORS_STEP1, XQVector(1, 0, 0))) && ok;
    ok = AddAndWrite(parser, NodeVectors(parser, R::NODE_VECTORS_STEP5, XQVector(0, 1, 0))) && ok;
    ok = AddAndWrite(parser, NodeVectors(parser, R::NODE_DISPLACEMENTS_STEP1, XQVector(0, 0, 0.25))) && ok;
    ok = AddAndWrite(parser, NodeVectors(parser, R::NODE_DISPLACEMENTS_STEP5, XQVector(0, 0, 0.5))) && ok;
    // One value per element, alternating, so that neighbours in the element order differ.
    ok = AddAndWrite(parser, ElementValues(parser, R::ELEMENT_VISIBILITY, {0.0f, 1.0f, 0.0f, 1.0f})) && ok;

    // Step blocks.
    auto* scalar = new XQFLumarqScalarBlock(&parser, R::SCALAR_BLOCK_ID);
    scalar->SetName(XQString(L"Temperature"));
    scalar->SetResultID(R::SCALAR_RESULT_ID);
    // Both steps list the same element scalars beside their own node scalars, so one block serves
    // several steps. The step numbers 1 and 5 leave a gap, which shows up code that takes a step
    // number for an index.
    scalar->AddStep(MakeStep(1, "Initial", 0.0f, {R::NODE_SCALARS_STEP1, R::ELEMENT_SCALARS}));
    scalar->AddStep(MakeStep(5, "Remeshed", 4.5f, {R::NODE_SCALARS_STEP5, R::ELEMENT_SCALARS}));
    ok = AddAndWrite(parser, scalar) && ok;

    auto* vector = new XQFLumarqVectorBlock(&parser, R::VECTOR_BLOCK_ID);
    vector->SetName(XQString(L"Velocity"));
    vector->AddStep(MakeStep(1, "Initial", 0.0f, {R::NODE_VECTORS_STEP1}));
    vector->AddStep(MakeStep(5, "Remeshed", 4.5f, {R::NODE_VECTORS_STEP5}));
    ok = AddAndWrite(parser, vector) && ok;

    auto* displacement = new XQFLumarqDisplacementBlock(&parser, R::DISPLACEMENT_BLOCK_ID);
    displacement->SetName(XQString(L"Displacement"));
    displacement->SetDefaultScaleFactor(R::DEFAULT_SCALE_FACTOR);
    displacement->SetRelativeDisplacementResults(true);
    displacement->AddStep(MakeStep(1, "Initial", 0.0f, {R::NODE_DISPLACEMENTS_STEP1}));
    displacement->AddStep(MakeStep(5, "Remeshed", 4.5f, {R::NODE_DISPLACEMENTS_STEP5}));
    ok = AddAndWrite(parser, displacement) && ok;

    ok = WriteVisibility(parser) && ok;

    // Transformations in both forms.
    ok = AddAndWrite(parser, Translation(parser, R::ELEMENT_TRANSFORMATION, M::ELEMENT_BLOCK_ID, -1, XQVector(1, 0, 0))) && ok;
    ok = AddAndWrite(parser, Translation(parser, R::FACE_SET_TRANSFORMATION, -1, M::FACE_SET_ID, XQVector(0, 1, 0))) && ok;
    auto* motion = new XQFLumarqTransformationBlock(&parser, R::TRANSFORMATION_STEP_BLOCK_ID);
    motion->SetName(XQString(L"Motion"));
    motion->AddStep(MakeStep(1, "Initial", 0.0f, {R::ELEMENT_TRANSFORMATION, R::FACE_SET_TRANSFORMATION}));
    // Step 5 leaves out the face set, so the two steps transform different sets of parts.
    motion->AddStep(MakeStep(5, "Remeshed", 4.5f, {R::ELEMENT_TRANSFORMATION}));
    ok = AddAndWrite(parser, motion) && ok;
    ok = WriteTransformations(parser) && ok;

    // Sets.
    auto* byIDs = new XQFSetBlock(&parser, R::ID_SET_ID);
    byIDs->SetSetID(R::ID_SET_ID);
    byIDs->SetName(XQString(L"Hexahedra"));
    // Tells the reader to take the items as element IDs. The second set leaves this unset, and its
    // 2 and 3 are positions in the element block.
    byIDs->SetItemsSpecifiedAsIDs(true);
    std::vector<int> const elementIDs = M::ElementIDs();
    byIDs->AddItems(elementIDs.data(), 2, M::ELEMENT_BLOCK_ID);
    ok = AddAndWrite(parser, byIDs) && ok;
    auto* byPositions = new XQFSetBlock(&parser, R::POSITION_SET_ID);
    byPositions->SetSetID(R::POSITION_SET_ID);
    byPositions->SetName(XQString(L"Quads"));
    int const positions[2] = {2, 3};
    byPositions->AddItems(positions, 2, M::ELEMENT_BLOCK_ID);
    ok = AddAndWrite(parser, byPositions) && ok;

    // States.
    auto* states = new XQFLumarqStateInfoBlock(&parser, R::STATE_INFO_BLOCK_ID);
    auto* start = new XQFLumarqStateInfo;
    // IDs, step numbers and reference values repeat the numbers and times given to MakeStep above;
    // change them together.
    start->m_stateID = 1;
    start->m_stepNumber = 1;
    start->m_name = XQString(L"Start");
    start->m_referenceValue = 0.0f;
    auto* end = new XQFLumarqStateInfo;
    end->m_stateID = 5;
    end->m_stepNumber = 5;
    end->m_name = XQString(L"End");
    end->m_referenceValue = 4.5f;
    states->AddStateInfo(start);
    states->AddStateInfo(end);
    ok = AddAndWrite(parser, states) && ok;

    // Element position results.
    auto* vectors = new XQFPositionResultBlock(&parser, R::POSITION_VECTORS);
    vectors->SetDimension(3);
    vectors->SetMapToBlockType(1);
    vectors->SetMapToBlockID(M::ELEMENT_BLOCK_ID);
    vectors->SetMappingType(1);
    vectors->SetVectorColor(XQByteColor(255, 0, 0));
    vectors->SetScalingFactor(2.0f);
    // Allocate makes room for two entries, which are then filled by index, unlike the node results
    // above that are appended. Position and value of an entry are set by separate calls, so both
    // are needed for each index.
    vectors->Allocate(2, true, true);
    vectors->SetPosition(0, XQVector(0.5, 0.5, 0.5));
    vectors->Set3DResult(0, XQVector(1, 0, 0), elementIDs[0]);
    vectors->SetPosition(1, XQVector(0.5, 0.5, 1.0));
    vectors->Set3DResult(1, XQVector(0, 1, 0), elementIDs[2]);
    // Only entry 1 gets a type of its own; entry 0 keeps the default.
    vectors->SetVectorType(1, XQ_VECTOR_DOUBLE_ARROW);
    ok = AddAndWrite(parser, vectors) && ok;
    auto* scalars = new XQFPositionResultBlock(&parser, R::POSITION_SCALARS);
    scalars->SetMapToBlockType(1);
    scalars->SetMapToBlockID(M::ELEMENT_BLOCK_ID);
    scalars->SetMappingType(1);
    scalars->Allocate(1, true, true);
    scalars->SetPosition(0, XQVector(1.5, 0.5, 0.5));
    // The dimension isn't set for this block, and its single entry takes one value where the
    // vectors above take three.
    scalars->Set1DResult(0, 7.0f, elementIDs[1]);
    ok = AddAndWrite(parser, scalars) && ok;
    auto* hotSpots = new XQFLumarqPositionResultBlock(&parser, R::POSITION_STEP_BLOCK_ID);
    hotSpots->SetName(XQString(L"Hot spots"));
    hotSpots->SetResultID(R::POSITION_RESULT_ID);
    hotSpots->AddStep(MakeStep(1, "Initial", 0.0f, {R::POSITION_VECTORS}));
    // The result refers to vectors in step 1 and to scalars in step 5, so a reader can't carry the
    // dimension over from one step to the next.
    hotSpots->AddStep(MakeStep(5, "Remeshed", 4.5f, {R::POSITION_SCALARS}));
    ok = AddAndWrite(parser, hotSpots) && ok;
    return ok;
}

// The kinds a text file keeps as their text, one block each: their lines as they stand.
constexpr wchar_t const* TEXT_KIND_LINES[] = {
    L"*COLORS 1", L"%WITH_ID", L"4 255 128 0", L"",
    L"*MATERIALS 1", L"%DIFFUSE 1 0 0", L"",
    L"*DESCRIPTION 1", L"%BEGIN here", L"first line", L"%END", L"",
    L"*VIEWPOINTS 1", L"1 2 3", L"4 5 6", L"7 8 9", L"",
    L"*LUMARQCOMMANDS 1", L"%NAME \"cmds\"", L"%STEP 1", L"zoom 2", L"",
    L"*PARTATTRIBUTES 0", L"1", L"*SETTINGS 1002", L"1", L"*ITEMS 1001", L"1", L"",
    L"*USER 3", L"%ANY", L"free content", L"",
    L"*INTERNALSTRING 1", L"%CUTPLANE 1", L"%PLANE 0 0 1 0", L"values 1 2 3", L"%END", L"",
};

// A legacy properties block of a class type with its context items; the writer files class types from 125 on
// under the newer keyword. Part attributes name the fixture's texture, a text the block holds with its length.
bool AddLegacyProperties(XQFParser& parser, int id, int classType)
{
    zrf::ref<XQLegacyPropertyGroupAPI> group = new XQLegacyPropertyGroupAPI();
    group->SetClassType(classType);
    group->SetID(1);
    // The number of context items depends on the class type, so it is asked for, and each item
    // gets the value 1.
    for (int i = 0; i < XQLegacyPropertyGroupAPI::GetNumContextItems(classType); ++i)
    {
        group->SetContext(i, 1);
    }
    // Done before the block is created, so the early return leaves no block behind.
    if (classType == XQ_CT_PART_ATTRIBUTES &&
        !group->AddString(XQ_PS_PA_TX_TEXTURE_IMAGE_NAME, XQString(L"grain"), false))
    {
        return false;
    }
    auto* block = new XQFPropertiesBlock(&parser, id);
    block->SetPropertyGroup(group.p());
    return XqfTestFiles::AddAndWrite(parser, block);
}

} // namespace

// Writes the result model, closes it, and reopens the file to append the remaining kinds of block:
// as raw lines in a text file, as block objects in a binary one. Returns true only if each write
// and the final close succeeded.
bool XqfResultTestFiles::WriteEveryKindFile(std::string const& path, XqfTestFiles::Format format)
{
    XQFParser parser;
    // The order matters: the model writer must have closed the file before this parser opens it
    // for appending.
    if (!WriteResultModel(path, format) || !parser.AppendFile(XQString(path.c_str())))
    {
        return false;
    }
    bool ok = XqfTestFiles::AddElementDataAndPlotBlocks(parser);
    if (parser.IsAsciiFile())
    {
        for (wchar_t const* line : TEXT_KIND_LINES)
        {
            // Unlike in WriteResults, ok stands first here, so nothing more is written after the
            // first failure.
            ok = ok && parser.WriteLine(XQString(line));
        }
    }
    else
    {
        ok = ok && AddLegacyProperties(parser, 1, XQ_CT_PART_ATTRIBUTES) && AddLegacyProperties(parser, 2, 125);
        // The internal string of the text form, here the whole of its block's section.
        auto* text = new XQFInternalStringBlock(&parser, 1);
        text->SetString(XQString(L"%CUTPLANE 1\n%PLANE 0 0 1 0\nvalues 1 2 3\n%END\n"));
        ok = ok && XqfTestFiles::AddAndWrite(parser, text);
    }
    // Closing comes first so that the file is closed even when ok is already false.
    return parser.CloseOutputFile() && ok;
}

// Writes geometry and results in two passes over the same path. byteSwapped goes to both, because
// the appended blocks must have the byte order of the blocks already in the file.
bool XqfResultTestFiles::WriteResultModel(std::string const& path, XqfTestFiles::Format format, bool byteSwapped)
{
    return XqfTestFiles::WriteTwoPartModel(path, format, byteSwapped) && AppendResults(path, byteSwapped);
}

// Adds the result model to an existing file and leaves the blocks in it alone. The caller must
// pass the byteSwapped value the file was written with.
bool XqfResultTestFiles::AppendResults(std::string const& path, bool byteSwapped)
{
    XQFParser parser;
    if (!parser.AppendFile(XQString(path.c_str())))
    {
        return false;
    }
    // Byte order has no meaning in a text file, so the request is dropped there. This has to
    // follow AppendFile, since the kind of file is known only once it is open.
    parser.SetWriteByteSwapped(byteSwapped && parser.IsBinaryFile());
    // Kept in a variable so that the file is closed whatever the outcome.
    bool const ok = WriteResults(parser);
    return parser.CloseOutputFile() && ok;
}

// Replaces the unknown blocks of the result family with typed ones, using the subtype to choose
// the class. A failure is remembered but doesn't stop the remaining blocks, and without such
// blocks the result is true.
bool XqfResultTestFiles::AdoptResultBlocks(XQFParser& parser)
{
    // Collected first: adding blocks changes the database while it is walked.
    std::vector<XQFBlock*> unknown;
    for (int i = 0; i < parser.GetNumBlocks(XQF_UNKNOWN); ++i)
    {
        XQFBlock* block = parser.GetBlockByIndex(XQF_UNKNOWN, i);
        // Unknown blocks of other kinds are left as they are.
        if (block && XQFIsResultFamilyType(block->GetSubType()))
        {
            unknown.push_back(block);
        }
    }
    bool ok = true;
    for (XQFBlock* block : unknown)
    {
        XQFBlock* adopted =
            XQFCreateResultFamilyBlock(&parser, static_cast<XQFBlockType>(block->GetSubType()), block->GetID());
        // Holds the block through Clone and AddBlock. If either fails, the Release below gives up
        // this reference, so a rejected block isn't left behind.
        adopted->AddRef();
        // A block whose content can't be taken over isn't added to the parser.
        bool const parsed = adopted->Clone(block) && parser.AddBlock(adopted);
        adopted->Release();
        ok = parsed && ok;
    }
    return ok;
}

// Parses and then adopts, so callers find typed result blocks. Adoption is skipped when parsing
// fails.
bool XqfResultTestFiles::ParseFile(XQFParser& parser)
{
    return parser.ParseFile() && AdoptResultBlocks(parser);
}

// Opens the file and loads geometry 1 of state 1. The reader stays open, so LoadScalarOfState1 can
// follow with the same reader and the geometry filled here.
bool XqfResultTestFiles::LoadGeometryOfState1(XQDataXQFInterface& reader, std::string const& path,
                                              XQDataFEMGeometry* geometry, XQError* error)
{
    if (!reader.Open(XQFTestSupport::FileList(path), nullptr, error))
    {
        return false;
    }
    XQFEMGeometrySpec spec;
    spec.m_stateID = 1;
    spec.m_geometryID = 1;
    return reader.GetGeometry(spec, geometry, nullptr, error);
}

// Loads a scalar result of state 1. It doesn't open anything: the reader must be open already, and
// the geometry is the one the values are to be loaded for.
bool XqfResultTestFiles::LoadScalarOfState1(XQDataXQFInterface& reader, XQDataFEMGeometry* geometry, int resultID,
                                            XQDataScalarResult* result, XQError* error)
{
    XQFEMResultSpec spec;
    spec.SetFEMGeometry(geometry);
    spec.m_stateID = 1;
    spec.m_resultID = resultID;
    return reader.GetScalar(spec, result, nullptr, error);
}

// Opens the files as the base class does, then adopts result blocks that were left unknown. The
// step information is computed after that, because the steps of those blocks can be read only from
// their typed form. Without unknown blocks both steps are skipped, and a failure in either makes
// Open fail.
bool XqfResultTestFiles::Reader::Open(const XQStringArray& fileNames, XQProgress* progress, XQError* error)
{
    if (!XQDataXQFInterface::Open(fileNames, progress, error))
    {
        return false;
    }
    return GetParser()->GetNumBlocks(XQF_UNKNOWN) == 0 || (AdoptResultBlocks(*GetParser()) && ComputeStepInfo(error));
}
