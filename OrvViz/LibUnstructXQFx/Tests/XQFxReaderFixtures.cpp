/*
 * Builds complete XQFx containers in memory as test data and returns their bytes. Small helpers
 * fill and write one block each; functions for mesh, results, extras and cases combine them into
 * fixture A, fixture B, containers with one unusual trait each, and a listing with a chosen number
 * of states. Blocks refer to one another by plain integer IDs, so the numbers passed to the
 * helpers have to agree across functions. A failed step travels upwards as false and turns into an
 * empty vector, and FixtureReader opens finished bytes for a test.
 */
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"

#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructXQFx/Tests/XQFxTestDatabaseWriter.h"
#include "LibUnstructXQFx/Xqfx/XQFx2DPlotDataBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxCrossSectionsBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxElementBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryInfoBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxIndexedFaceSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPositionResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedCuttingPlaneBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedParticleTraceGroupBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxStateInfoBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxTransformationResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxTransformationResultsBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipRawData.h"

#include <cfloat>
#include <climits>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

namespace xqfxfixture {

// Used on both sides: fixtureWriterOptions sets it when protection is asked for, and FixtureReader
// hands it to its reader. A container written with one value opens with the same one.
char const* const kFixturePassword = "Fixture-Secret-42";

namespace {

// Nodes of the first block, addressed by index. 0 to 5 form a strip of 3 by 2 points at z = 0, 6
// to 8 lie at z = 1, and 9 at (3, 0, 0) is the point where the two beams meet.
const float kFixtureNodes1[A_NUM_NODES1][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                               {2, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {3, 0, 0}};
// Lies at x = 10 and 11, apart from the first block. Elements refer to these nodes by ID, which
// ANode2ID gives for an index.
const float kFixtureNodes2[A_NUM_NODES2][3] = {{10, 0, 0}, {11, 0, 0}, {10, 1, 0}, {10, 0, 1}, {11, 1, 1}};

template <class Block>
zrf::ref<Block> fixtureBlock(XQFxDatabase* db, int id)
{
    // The ref takes hold of the new block at once, so the early returns in the callers need no
    // clean-up for it.
    return zrf::ref<Block>(new Block(db, id));
}

XQIntArray fixtureInts(std::initializer_list<int> values)
{
    XQIntArray out;
    for (int v : values) out.AddGrow(v);
    return out;
}

XQFloatArray fixtureFloats(std::initializer_list<float> values)
{
    XQFloatArray out;
    for (float v : values) out.AddGrow(v);
    return out;
}

// Writes one node block. Null ids goes with elements that address nodes by index, as on
// A_NODES1_BLOCK; a list of IDs, one per coordinate and in the same order, goes with elements
// whose ID mapping is on, as on A_NODES2_BLOCK.
bool fixtureNodes(XQFxDatabase* db, int id, std::vector<XQVectorFloat> const& coords, XQIntArray const* ids)
{
    zrf::ref<XQFxNodeBlock> block = fixtureBlock<XQFxNodeBlock>(db, id);
    XQVectorFloatArray nodes;
    for (XQVectorFloat const& c : coords) nodes.AddGrow(c);
    return block->SetNodes(nodes, ids) && block->WriteBlock();
}

// The caller owns the new group until it hands it to fixtureElements. The connects are one flat
// list over the elements, so two quads need eight entries.
XQFxElementBlockGroup* fixtureGroup(XQFEMElementType type, int count, std::initializer_list<int> connects, std::initializer_list<int> ids)
{
    auto* group = new XQFxElementBlockGroup;
    group->m_elementType = type;
    group->m_numElements = count;
    group->m_connects = fixtureInts(connects);
    group->m_ids = fixtureInts(ids);
    return group;
}

// Takes over the groups: each one ends up in the block or is deleted here, whatever fails. Callers
// must not touch a group after the call.
bool fixtureElements(XQFxDatabase* db, int id, int nodeBlock, bool idMapping, std::vector<XQFxElementBlockGroup*> groups,
                     int crossSections = -1, int eccentricities = -1, XQIntArray const& properties = XQIntArray())
{
    zrf::ref<XQFxElementBlock> block = fixtureBlock<XQFxElementBlock>(db, id);
    // Runs before a group has been handed over, so on failure the groups are still owned here and
    // have to be freed before returning.
    if (properties.GetNumItems() > 0 && !block->AddElementProperties(properties))
    {
        for (XQFxElementBlockGroup* group : groups) delete group;
        return false;
    }
    block->SetNodeBlockID(nodeBlock);
    block->SetElementNodeIDMapping(idMapping);
    block->SetCrossSectionsBlockID(crossSections);
    block->SetNumEccentricitiesPerElement(eccentricities);
    bool ok = true;
    for (XQFxElementBlockGroup* group : groups)
    {
        // The loop goes on after a failure. Once ok is false, the remaining groups are not offered
        // to the block any more but still deleted, and the block is not written.
        if (!ok || !block->AddElementGroup(group))
        {
            delete group;
            ok = false;
        }
    }
    return ok && block->WriteBlock();
}

// A values block of dimension 1 (floats) or 3 (vectors, three floats each) or 6, with optional item IDs.
bool fixtureValues(XQFxDatabase* db, int id, int mapTo, int dimension, std::vector<float> const& values, XQIntArray const* ids)
{
    zrf::ref<XQFxResultValuesBlock> block = fixtureBlock<XQFxResultValuesBlock>(db, id);
    block->SetMapToBlockID(mapTo);
    block->SetDimension(dimension);
    // The count passed is that of the floats, not of the items: five vectors give 15. The IDs go
    // by item, so for those five vectors the list holds five entries.
    return block->SetResults(values.data(), static_cast<int>(values.size()), ids ? ids->GetData() : nullptr) && block->WriteBlock();
}

// Yields the sequence x, y, z that fixtureValues takes for dimension 3; the vector at index i
// starts at position 3 * i.
std::vector<float> fixtureFlatten(std::vector<XQVectorFloat> const& vectors)
{
    std::vector<float> out;
    for (XQVectorFloat const& v : vectors)
    {
        out.push_back(v.x);
        out.push_back(v.y);
        out.push_back(v.z);
    }
    return out;
}

// Adds the states (state ID, value block IDs) to a result-family block.
template <class BLOCK>
void fixtureAddStates(BLOCK* block, std::vector<std::pair<int, std::vector<int>>> const& states)
{
    for (auto const& s : states)
    {
        // A state ID of -1 marks values that serve every state. Fixture A uses it for its element
        // node scalar, which has the single values block 300.
        auto* state = new XQFxResultState(s.first);
        for (int v : s.second) state->m_valueBlockIDs.AddGrow(v);
        // The block gets the raw pointer and nothing here deletes the state afterwards.
        block->AddState(state);
    }
}

// A result block; states lists (state ID, value block IDs).
bool fixtureResult(XQFxDatabase* db, int id, char const* name, XQFEMResultType type, XQFEMResultMappingType mapping, XQResultID resultID,
                   std::vector<std::pair<int, std::vector<int>>> const& states, bool relative = false,
                   XQFEMStrainType strain = XQ_STRAIN_NONE)
{
    zrf::ref<XQFxResultBlock> block = fixtureBlock<XQFxResultBlock>(db, id);
    block->SetName(name);
    block->SetResultType(type);
    block->SetResultMapping(mapping);
    block->SetResultID(resultID);
    // True goes with offsets from the node coordinates and false with absolute positions; fixture
    // A has one displacement of each form.
    block->SetRelativeDisplacementResults(relative);
    block->SetStrainType(strain);
    fixtureAddStates(block.p(), states);
    return block->WriteBlock();
}

bool fixtureTransformationValues(XQFxDatabase* db, int id, int mapTo, XQFxBlockType mapType, XQVectorFloat const& move)
{
    zrf::ref<XQFxTransformationResultValuesBlock> block = fixtureBlock<XQFxTransformationResultValuesBlock>(db, id);
    XQMatrix4 matrix;
    // Starting from the identity makes the result a pure shift by move.
    matrix.LoadIdentity();
    matrix.Translate(move.x, move.y, move.z);
    block->SetMatrix(matrix);
    // The target is named by ID and type together, because IDs repeat between block types: fixture
    // B has a node block 1 and also an element block 1.
    block->SetMapToBlockID(mapTo);
    block->SetMapToBlockType(mapType);
    return block->WriteBlock();
}

// The states list blocks written beforehand by fixtureTransformationValues. The block ID and the
// result ID are separate numbers, even where a caller passes equal ones.
bool fixtureTransformation(XQFxDatabase* db, int id, int resultID, char const* name, std::vector<std::pair<int, std::vector<int>>> const& states)
{
    zrf::ref<XQFxTransformationResultsBlock> block = fixtureBlock<XQFxTransformationResultsBlock>(db, id);
    block->SetName(name);
    block->SetResultID(resultID);
    fixtureAddStates(block.p(), states);
    return block->WriteBlock();
}

XQRGBImage fixtureImage(int width, int height, int seed)
{
    XQRGBImage image;
    image.Alloc(width, height, true);
    // The colour depends on pixel and seed, so images and pixels can be told apart. Pixel (1, 1)
    // with seed 10 gets 40 + 10 = 50, 60 + 10 = 70 and 10. The casts would wrap above 255; the
    // largest value in use is 200, from row 3 of the 4 by 4 image with seed 20.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, XQByteColor(static_cast<unsigned char>(40 * x + seed), static_cast<unsigned char>(60 * y + seed), static_cast<unsigned char>(seed)));
    return image;
}

bool fixtureWriteImage(XQFxAccess* access, char const* name, int width, int height, int seed)
{
    return access->WriteImage(XQString(name), fixtureImage(width, height, seed));
}

// Returns the document with its Case root, to which callers add further attributes and children
// before they pass it to AddCase. databaseID ties the case to a database in the same container,
// and folder is the directory that the case's files are written to.
zrf::ref<zrf::XmlDocument> fixtureCaseDocument(int id, char const* name, int databaseID, char const* folder, bool full)
{
    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    zrf::XmlElement* root = document->createRootElement("Case", id, XQString(XQFX_NAMESPACE_URI));
    root->setAttributeString("Name", name);
    root->setAttributeInt("DatabaseID", databaseID);
    root->setAttributeString("Folder", folder);
    root->setAttributeString("FullDatabase", full ? "true" : "false");
    return document;
}

bool fixtureStateInfo(XQFxDatabase* db, std::vector<std::pair<char const*, float>> const& states)
{
    zrf::ref<XQFxStateInfoBlock> block = fixtureBlock<XQFxStateInfoBlock>(db, 1);
    int id = 1;
    for (auto const& s : states)
    {
        auto* info = new XQFxStateInfo;
        // States are numbered from 1 in the order of the list. Geometry and result blocks name
        // their states by these same numbers, so the order of the list matters to them.
        info->m_stateID = id++;
        info->m_name = s.first;
        info->m_refValue = s.second;
        info->m_polygonModel = false;
        block->AddStateInfo(info);
    }
    return block->WriteBlock();
}

bool fixtureGeometryInfo(XQFxDatabase* db, std::vector<std::pair<int, char const*>> const& parts)
{
    zrf::ref<XQFxGeometryInfoBlock> block = fixtureBlock<XQFxGeometryInfoBlock>(db, 1);
    // One geometry per state, hence the index 0 below. The part IDs given here have to be those of
    // the geometry block, as the names are attached to them.
    block->SetGeometryCountPerState(1);
    XQFxGeometryInfo info;
    for (auto const& p : parts) info.AddPartInfo(p.first, -1, p.second, false);
    block->SetGeometryInfo(0, info);
    return block->WriteBlock();
}

// Geometry of fixture A, current form or (hand-written XML through the database) the older form.
bool fixtureGeometryA(XQFxDatabase* db, bool older, bool everyField)
{
    // The four parts of each state. Only part 4 changes, from A_ELEMENTS_SOLID1 to
    // A_ELEMENTS_SOLID2, so the same part ID stands for different elements in states 1 and 2. Part
    // 3 is a face set and not an element block.
    const XQFxGeometryPart parts[2][4] = {
        {{1, A_ELEMENTS_SHELLS, XQFX_BLOCK_ELEMENTS}, {2, A_ELEMENTS_BEAMS, XQFX_BLOCK_ELEMENTS}, {3, A_FACES_BLOCK, XQFX_BLOCK_INDEXED_FACE_SET}, {4, A_ELEMENTS_SOLID1, XQFX_BLOCK_ELEMENTS}},
        {{1, A_ELEMENTS_SHELLS, XQFX_BLOCK_ELEMENTS}, {2, A_ELEMENTS_BEAMS, XQFX_BLOCK_ELEMENTS}, {3, A_FACES_BLOCK, XQFX_BLOCK_INDEXED_FACE_SET}, {4, A_ELEMENTS_SOLID2, XQFX_BLOCK_ELEMENTS}}};
    if (!older)
    {
        zrf::ref<XQFxGeometryBlock> block = fixtureBlock<XQFxGeometryBlock>(db, 1);
        block->SetGeometryCountPerState(1);
        for (int s = 0; s < 2; ++s)
        {
            // State IDs count from 1, the loop from 0. The second argument agrees with the
            // geometry count set on the block, and so the one geometry has index 0.
            auto* state = new XQFxGeometryState(s + 1, 1);
            if (everyField) state->SetAPIGeometryID(0, 0);
            for (XQFxGeometryPart const& part : parts[s]) state->AddGeometryPart(0, part);
            block->AddState(state);
        }
        return block->WriteBlock();
    }
    // The block object serves for its root element and its place in the database; the content
    // below it is put together by hand. In this form the parts stand directly below State, with no
    // Geometry element in between.
    zrf::ref<XQFxGeometryBlock> named = fixtureBlock<XQFxGeometryBlock>(db, 1);
    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    zrf::XmlElement* root = named->CreateRootElement(document.p());
    for (int s = 0; s < 2; ++s)
    {
        zrf::XmlElement* state = root->addChildElement("State");
        state->setAttributeInt("ID", s + 1);
        state->addChildElement("LumarqAPIGeometryIDs");
        for (XQFxGeometryPart const& part : parts[s])
        {
            // The element's name carries the type of the block, so the attributes need to hold no
            // more than the IDs.
            zrf::XmlElement* element = state->addChildElement(zrf::String(XQFxDatabase::GetBlockElementName(part.m_blockType)));
            element->setAttributeInt("BlockID", part.m_blockID);
            element->setAttributeInt("PartID", part.m_partID);
        }
    }
    return named->WriteBlockXml(*document);
}

// Covers the options that concern the writer as a whole. The form of the geometry, the extra
// fields, the callback and the table of contents are handled by the Write functions themselves.
xqfxtest::DatabaseWriterOptions fixtureWriterOptions(FixtureOptions const& options, int databaseID)
{
    xqfxtest::DatabaseWriterOptions out;
    out.databaseId = databaseID;
    out.ascii = options.ascii;
    if (options.protect) out.password = kFixturePassword;
    return out;
}

// Closes the writer's container and takes its bytes; empty when the container does not parse back.
// The main document says which model the container holds, as the exporter writes it.
bool fixtureExportType(XQFxAccess* access)
{
    // Reads the main document back, adds one element below FileInfo and writes it again, so this
    // must run before fixtureFinish closes the container. A missing document, root or FileInfo
    // leaves info null and the result false.
    zrf::ref<zrf::XmlDocument> main = access->ReadXmlDocument(XQString("XQF.xml"), XQFxAccess::LOG_ERRORS);
    zrf::XmlElement* info = main.isNull() || !main->getRootElement("XQF") ? nullptr : main->getRootElement("XQF")->firstChildElement("FileInfo");
    return info && info->addChildElement("ExportType", "FullElementModel") && access->WriteMainDocumentFile(main.p());
}

std::vector<unsigned char> fixtureFinish(xqfxtest::DatabaseWriter* writer, bool writeToc)
{
    std::vector<unsigned char> bytes;
    // Returning no bytes is how a failure reaches the tests; FixtureReader treats an empty vector
    // as not opened.
    if (!writer->Reopen(writeToc)) return bytes;
    XQUbyteArray data;
    writer->MemFile()->GetData(&data);
    // The bytes are copied into the vector, which outlives both data and the writer.
    bytes.assign(data.GetData(), data.GetData() + data.GetNumItems());
    return bytes;
}

// The mesh, geometry and information blocks of fixture A.
bool fixtureMeshA(XQFxDatabase* db, bool olderGeometry, bool everyField)
{
    std::vector<XQVectorFloat> nodes1, nodes2;
    XQIntArray ids2;
    for (int i = 0; i < A_NUM_NODES1; ++i) nodes1.push_back(ANode1(i));
    for (int i = 0; i < A_NUM_NODES2; ++i)
    {
        nodes2.push_back(ANode2(i));
        // The ID goes in at the same index as the coordinate above; the two lists are matched by
        // position.
        ids2.AddGrow(ANode2ID(i));
    }
    if (!fixtureNodes(db, A_NODES1_BLOCK, nodes1, nullptr) || !fixtureNodes(db, A_NODES2_BLOCK, nodes2, &ids2)) return false;

    zrf::ref<XQFxCrossSectionsBlock> sections = fixtureBlock<XQFxCrossSectionsBlock>(db, 1);
    auto* pipe = new XQFxCrossSectionData;
    pipe->m_type = XQ_CROSSSECTION_PIPE;
    // Names and values go into two parallel lists, so a parameter is one index in both. make_pair
    // turns the literals into char const*, which gives names of different length one pair type, as
    // the braced list requires.
    for (auto const& p : {std::make_pair("OffsetY", 0.0f), std::make_pair("OffsetZ", 0.0f), std::make_pair("OuterDiameter", 0.2f), std::make_pair("Thickness", 0.02f)})
    {
        pipe->m_parameterNames.AddGrow(XQString(p.first));
        pipe->m_parameterValues.AddGrow(p.second);
    }
    // The order of adding counts: the beams below refer to the pipe as 0 and to the box as 1.
    sections->Add(pipe);
    auto* box = new XQFxCrossSectionData;
    box->m_type = XQ_CROSSSECTION_BOX;
    for (auto const& p : {std::make_pair("OffsetY", 0.0f), std::make_pair("OffsetZ", 0.0f), std::make_pair("Height", 0.3f), std::make_pair("Width", 0.2f),
                          std::make_pair("ThicknessTop", 0.01f), std::make_pair("ThicknessWebs", 0.01f), std::make_pair("ThicknessBottom", 0.01f)})
    {
        box->m_parameterNames.AddGrow(XQString(p.first));
        box->m_parameterValues.AddGrow(p.second);
    }
    sections->Add(box);
    if (!sections->WriteBlock()) return false;

    // Quads 0-1-4-3 and 1-2-5-4 share the edge 1-4. The numbers are node indices because ID
    // mapping is off for this block. 101 and 102 are element IDs, which value and set blocks use
    // later.
    XQFxElementBlockGroup* shells = fixtureGroup(XQFEM_QUADS, 2, {0, 1, 4, 3, 1, 2, 5, 4}, {101, 102});
    if (everyField) shells->m_elementIndices = fixtureInts({0, 1});
    if (!fixtureElements(db, A_ELEMENTS_SHELLS, A_NODES1_BLOCK, false, {shells}, -1, -1, everyField ? fixtureInts({7, 8}) : XQIntArray()))
        return false;
    // Beams 2-9 and 9-5 meet in node 9. Each has its own section, direction and eccentricity, so
    // the lists below hold two entries each.
    XQFxElementBlockGroup* beams = fixtureGroup(XQFEM_BEAMS, 2, {2, 9, 9, 5}, {201, 202});
    beams->m_crossSectionMapping = fixtureInts({0, 1});
    beams->m_directions.AddGrow(XQVectorFloat(0, 0, 1));
    beams->m_directions.AddGrow(XQVectorFloat(0, 1, 0));
    beams->m_eccentricities.AddGrow(XQVectorFloat(0.1f, 0, 0));
    beams->m_eccentricities.AddGrow(XQVectorFloat(0.2f, 0, 0));
    // The first 1 is the ID of the cross-sections block written above, the second the number of
    // eccentricities per element.
    if (!fixtureElements(db, A_ELEMENTS_BEAMS, A_NODES1_BLOCK, false, {beams}, 1, 1)) return false;
    // A tetrahedron in the form of a polyhedron: four nodes and four faces with three nodes each,
    // hence 12 face entries. Those are positions in the element's own node list, so the face 0, 1,
    // 3 means the nodes 503, 505 and 509.
    XQFxElementBlockGroup* poly = fixtureGroup(XQFEM_POLYHEDRONS, 1, {503, 505, 507, 509}, {402});
    poly->m_polyhedronElementNodeCounts = fixtureInts({4});
    poly->m_polyhedronFaceCounts = fixtureInts({4});
    poly->m_polyhedronFaceLocalNodes = fixtureInts({0, 1, 2, 0, 1, 3, 1, 2, 3, 0, 2, 3});
    poly->m_polyhedronFaceNodeCounts = fixtureInts({3, 3, 3, 3});
    // With ID mapping on, 501 to 509 are node IDs and must be among those written with the second
    // node block.
    if (!fixtureElements(db, A_ELEMENTS_SOLID1, A_NODES2_BLOCK, true, {fixtureGroup(XQFEM_TETRAHEDRONS, 1, {501, 503, 505, 507}, {401}), poly})) return false;
    // The solid of state 2 is a single tetrahedron with the ID 411, in place of 401 and 402 in
    // state 1.
    if (!fixtureElements(db, A_ELEMENTS_SOLID2, A_NODES2_BLOCK, true, {fixtureGroup(XQFEM_TETRAHEDRONS, 1, {501, 503, 505, 509}, {411})})) return false;

    zrf::ref<XQFxIndexedFaceSetBlock> faces = fixtureBlock<XQFxIndexedFaceSetBlock>(db, A_FACES_BLOCK);
    faces->SetNodeBlockID(A_NODES1_BLOCK);
    const int triangle[] = {6, 7, 8};
    const int quad[] = {0, 1, 7, 6};
    // Two polygons with 3 + 4 = 7 node references. The flag for Allocate and the IDs depend on the
    // same condition: without everyField the polygons are added with -1.
    if (!faces->Allocate(2, 7, everyField) || !faces->AddPolygon(triangle, 3, everyField ? 301 : -1) ||
        !faces->AddPolygon(quad, 4, everyField ? 302 : -1) || !faces->WriteBlock())
        return false;

    // The part IDs 1 to 4 are those in the geometry's table, and the two states get the IDs 1 and
    // 2 by their order. FLT_MAX, the largest finite float, is the reference value of state 2.
    return fixtureGeometryA(db, olderGeometry, everyField) && fixtureGeometryInfo(db, {{1, "Shells"}, {2, "Beams"}, {3, "Faces"}, {4, "Solid"}}) &&
           fixtureStateInfo(db, {{"Step 1", 0.5f}, {"Step 2", FLT_MAX}});
}

// The results of fixture A. Values block IDs: 100 * result block + 10 * state + item.
bool fixtureResultsA(XQFxDatabase* db)
{
    // One list per result block except for the two results without a loop. An entry pairs a state
    // with the value blocks just written for it, and fixtureResult gets the lists at the end.
    std::vector<std::pair<int, std::vector<int>>> t1, t2, t4, t5a, t5b, v1, d1, d2, te, vis, el;
    for (int s = 1; s <= A_NUM_STATES; ++s)
    {
        // Scalar 1 per node.
        std::vector<float> node1, node2;
        for (int i = 0; i < A_NUM_NODES1; ++i) node1.push_back(AScalarNode1(s, i));
        // The IDs are out of order and leave out 507, so one node has no value. The values are
        // computed in this same order and have to be matched by ID, not by position in the node
        // block.
        XQIntArray ids = fixtureInts({509, 501, 505, 503});
        for (int k = 0; k < ids.GetNumItems(); ++k) node2.push_back(AScalarNode2(s, ids[k]));
        if (!fixtureValues(db, 100 + 10 * s, A_NODES1_BLOCK, 1, node1, nullptr) || !fixtureValues(db, 101 + 10 * s, A_NODES2_BLOCK, 1, node2, &ids)) return false;
        // For state 2 these are the value blocks 120 and 121, one per node block.
        t1.push_back({s, {100 + 10 * s, 101 + 10 * s}});
        // Scalar 2 per element.
        XQIntArray shellIDs = fixtureInts({102, 101});
        // The shell values come as 102, 101 with their IDs, against the order 101, 102 in the
        // element block. The beams go without IDs, so their values are matched by order.
        if (!fixtureValues(db, 200 + 10 * s, A_ELEMENTS_SHELLS, 1, {AScalarElement(s, 102), AScalarElement(s, 101)}, &shellIDs) ||
            !fixtureValues(db, 201 + 10 * s, A_ELEMENTS_BEAMS, 1, {AScalarElement(s, 201), AScalarElement(s, 202)}, nullptr))
            return false;
        t2.push_back({s, {200 + 10 * s, 201 + 10 * s}});
        // Scalar 5, sections 0 and 1.
        if (!fixtureValues(db, 500 + 10 * s, A_ELEMENTS_SHELLS, 1, {AScalarSection(s, 0, 0), AScalarSection(s, 0, 1)}, nullptr) ||
            !fixtureValues(db, 501 + 10 * s, A_ELEMENTS_SHELLS, 1, {AScalarSection(s, 1, 0), AScalarSection(s, 1, 1)}, nullptr))
            return false;
        // The sections map to the same shells but belong to separate result blocks, 5 and 6, which
        // share the result ID 5 and differ in the section, 0 or 1.
        t5a.push_back({s, {500 + 10 * s}});
        t5b.push_back({s, {501 + 10 * s}});
        // Vector 1 per node.
        std::vector<XQVectorFloat> vec1, vec2;
        XQIntArray nodeIDs;
        for (int i = 0; i < A_NUM_NODES1; ++i) vec1.push_back(AVectorNode1(s, i));
        for (int j = 0; j < A_NUM_NODES2; ++j)
        {
            vec2.push_back(AVectorNode2(s, j));
            // Kept for the displacement values below, which cover the same nodes in the same
            // order.
            nodeIDs.AddGrow(ANode2ID(j));
        }
        if (!fixtureValues(db, 600 + 10 * s, A_NODES1_BLOCK, 3, fixtureFlatten(vec1), nullptr) || !fixtureValues(db, 601 + 10 * s, A_NODES2_BLOCK, 3, fixtureFlatten(vec2), &nodeIDs))
            return false;
        v1.push_back({s, {600 + 10 * s, 601 + 10 * s}});
        // Displacement 1 (relative) and 2 (positions).
        std::vector<XQVectorFloat> dis1, dis2, pos1;
        for (int i = 0; i < A_NUM_NODES1; ++i)
        {
            dis1.push_back(ADisplacementNode1(s, i));
            pos1.push_back(APositionNode1(s, i));
        }
        for (int j = 0; j < A_NUM_NODES2; ++j) dis2.push_back(ADisplacementNode2(s, j));
        if (!fixtureValues(db, 700 + 10 * s, A_NODES1_BLOCK, 3, fixtureFlatten(dis1), nullptr) || !fixtureValues(db, 701 + 10 * s, A_NODES2_BLOCK, 3, fixtureFlatten(dis2), &nodeIDs) ||
            !fixtureValues(db, 800 + 10 * s, A_NODES1_BLOCK, 3, fixtureFlatten(pos1), nullptr))
            return false;
        d1.push_back({s, {700 + 10 * s, 701 + 10 * s}});
        // The absolute positions cover the first node block alone, whereas the relative
        // displacement has values for both.
        d2.push_back({s, {800 + 10 * s}});
        // Tensor 1 per element.
        std::vector<float> tensor;
        // Element by element with six components each: component c of element e stands at 6 * e +
        // c, which makes 12 floats for the two shells.
        for (int e = 0; e < 2; ++e)
            for (int c = 0; c < 6; ++c) tensor.push_back(ATensor(s, e, c));
        if (!fixtureValues(db, 900 + 10 * s, A_ELEMENTS_SHELLS, 6, tensor, nullptr)) return false;
        te.push_back({s, {900 + 10 * s}});
        // Visibility 1 per element.
        if (!fixtureValues(db, 1000 + 10 * s, A_ELEMENTS_SHELLS, 1, {AVisibility(s, 0), AVisibility(s, 1)}, nullptr)) return false;
        vis.push_back({s, {1000 + 10 * s}});
        // Element result 1.
        zrf::ref<XQFxPositionResultValuesBlock> positions = fixtureBlock<XQFxPositionResultValuesBlock>(db, 1100 + 10 * s);
        positions->SetMapToBlockID(A_ELEMENTS_SHELLS);
        positions->SetDimension(1);
        positions->SetVectorColor(XQByteColor(255, 0, 0));
        positions->SetScalingFactor(2.0f);
        // Makes room for the two items that the loop then fills by index, each with a position and
        // a value.
        positions->Allocate(2);
        for (int e = 0; e < 2; ++e)
            if (!positions->SetPosition(e, AElementResultPosition(e), e) || !positions->Set1DResult(e, AElementResultValue(s, e), e)) return false;
        if (!positions->WriteBlock()) return false;
        el.push_back({s, {1100 + 10 * s}});
    }
    // Scalar 3 per element node (every state), scalar 4 per face (state 1).
    std::vector<float> elementNodes;
    // Two quads with four nodes each give eight values, element after element. A node shared by
    // both quads has two of them, one for each element.
    for (int k = 0; k < 8; ++k) elementNodes.push_back(AScalarElementNode(k));
    if (!fixtureValues(db, 300, A_ELEMENTS_SHELLS, 1, elementNodes, nullptr) || !fixtureValues(db, 400, A_ELEMENTS_SHELLS, 1, {AScalarFace(0), AScalarFace(1)}, nullptr))
        return false;
    // Result IDs count within a type: ID 1 occurs for a scalar, a vector, a displacement, a tensor
    // and others, so a result is named by type and ID. The block IDs run through from 1 to 12.
    // From block 7 on, the value blocks start one hundred lower than the block ID suggests: 600
    // for block 7 and 1100 for block 12.
    return fixtureResult(db, 1, "Temperature", XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_NODES, XQResultID(1, -1), t1) &&
           fixtureResult(db, 2, "Element scalar", XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_ELEMENT, XQResultID(2, -1), t2) &&
           fixtureResult(db, 3, "Element node scalar", XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_ELEMENT_NODES, XQResultID(3, -1), {{-1, {300}}}) &&
           fixtureResult(db, 4, "Face scalar", XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_ELEMENT_FACE, XQResultID(4, -1), {{1, {400}}}) &&
           fixtureResult(db, 5, "Sectioned", XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_ELEMENT, XQResultID(5, 0), t5a) &&
           fixtureResult(db, 6, "Sectioned", XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_ELEMENT, XQResultID(5, 1), t5b) &&
           fixtureResult(db, 7, "Velocity", XQ_RESTYPE_VECTOR, XQFEM_RESMAPPING_NODES, XQResultID(1, -1), v1) &&
           fixtureResult(db, 8, "Displacement", XQ_RESTYPE_DISPLACEMENT, XQFEM_RESMAPPING_NODES, XQResultID(1, -1), d1, true) &&
           fixtureResult(db, 9, "Positions", XQ_RESTYPE_DISPLACEMENT, XQFEM_RESMAPPING_NODES, XQResultID(2, -1), d2, false) &&
           fixtureResult(db, 10, "Strain", XQ_RESTYPE_TENSOR, XQFEM_RESMAPPING_ELEMENT, XQResultID(1, -1), te, false, XQ_STRAIN_ENGINEERING) &&
           fixtureResult(db, 11, "Visibility", XQ_RESTYPE_VISIBILITY, XQFEM_RESMAPPING_ELEMENT, XQResultID(1, -1), vis) &&
           fixtureResult(db, 12, "Element result", XQ_RESTYPE_ELEMENT, XQFEM_RESMAPPING_ELEMENT, XQResultID(1, -1), el);
}

// Transformations, sets, plots and particle traces of fixture A.
bool fixtureExtrasA(XQFxDatabase* db, bool everyField)
{
    // The shells move in both states, the faces in state 1 only: the second entry of state 2 is
    // value block 4, which points at element block 99 and not at the faces. Transformation 2 lists
    // nothing but that block.
    if (!fixtureTransformationValues(db, 1, A_ELEMENTS_SHELLS, XQFX_BLOCK_ELEMENTS, ATranslationShells(1)) ||
        !fixtureTransformationValues(db, 2, A_FACES_BLOCK, XQFX_BLOCK_INDEXED_FACE_SET, ATranslationFaces(1)) ||
        !fixtureTransformationValues(db, 3, A_ELEMENTS_SHELLS, XQFX_BLOCK_ELEMENTS, ATranslationShells(2)) ||
        !fixtureTransformationValues(db, 4, 99, XQFX_BLOCK_ELEMENTS, XQVectorFloat(9, 9, 9)) ||
        !fixtureTransformation(db, 1, 1, "Transform", {{1, {1, 2}}, {2, {3, 4}}}) || !fixtureTransformation(db, 2, 2, "Unused", {{1, {4}}, {2, {4}}}))
        return false;

    // Two sets in the two ways of naming items. Index 1 in the shells is the element with ID 102,
    // so both sets contain that element.
    zrf::ref<XQFxSetBlock> byIndex = fixtureBlock<XQFxSetBlock>(db, 1);
    byIndex->SetSetID(1);
    byIndex->SetName("By indices");
    byIndex->AddItem(1, A_ELEMENTS_SHELLS);
    byIndex->AddItem(0, A_ELEMENTS_BEAMS);
    byIndex->AddItem(1, A_ELEMENTS_BEAMS);
    zrf::ref<XQFxSetBlock> byID = fixtureBlock<XQFxSetBlock>(db, 2);
    byID->SetSetID(2);
    byID->SetName("By IDs");
    // Changes how the first argument of AddItem is to be read for the whole set; the other set
    // leaves it unset and uses indices.
    byID->SetItemsSpecifiedAsIDs(true);
    byID->AddItem(102, A_ELEMENTS_SHELLS);
    byID->AddItem(201, A_ELEMENTS_BEAMS);
    if (!byIndex->WriteBlock() || !byID->WriteBlock()) return false;

    // One entry per plot, holding its variables by name with their values. Within a plot the
    // variables have the same length, three in the first and two in the second. The IDs given
    // below count from 1, while p and v count from 0.
    const std::vector<std::vector<std::pair<char const*, XQFloatArray>>> plots = {
        {{"Time", fixtureFloats({0, 1, 2})}, {"Force", fixtureFloats({0, 10, 20})}, {"Energy", fixtureFloats({5, 4, 3})}},
        {{"X", fixtureFloats({0, 1})}, {"Y", fixtureFloats({1, 0})}}};
    for (size_t p = 0; p < plots.size(); ++p)
    {
        zrf::ref<XQFx2DPlotDataBlock> plot = fixtureBlock<XQFx2DPlotDataBlock>(db, static_cast<int>(p) + 1);
        plot->SetName(p == 0 ? "Plot A" : "Plot B");
        for (size_t v = 0; v < plots[p].size(); ++v)
        {
            auto* variable = new XQFx2DPlotVariable;
            variable->m_id = static_cast<int>(v) + 1;
            variable->m_name = plots[p][v].first;
            variable->m_values = plots[p][v].second;
            plot->AddVariable(variable);
        }
        if (!plot->WriteBlock()) return false;
    }

    // Trace positions are stored as node blocks: 10 and 11 for the two traces of the group, 12 for
    // the single item. Value blocks 20, 22 and 23 hold times, 21 and 24 scalars, one value per
    // position. Their IDs stay below 110, where the values of the results begin. The last scalar
    // of block 21 lies just under the largest float.
    if (!fixtureNodes(db, 10, {XQVectorFloat(0, 0, 0), XQVectorFloat(1, 0, 0), XQVectorFloat(2, 0, 0)}, nullptr) ||
        !fixtureNodes(db, 11, {XQVectorFloat(0, 1, 0), XQVectorFloat(0, 2, 0)}, nullptr) ||
        !fixtureNodes(db, 12, {XQVectorFloat(5, 5, 5), XQVectorFloat(6, 5, 5)}, nullptr) || !fixtureValues(db, 20, 10, 1, {0.0f, 0.5f, 1.0f}, nullptr) ||
        !fixtureValues(db, 21, 10, 1, {1.0f, 2.0f, 3.4e38f}, nullptr) || !fixtureValues(db, 22, 11, 1, {0.0f, 1.0f}, nullptr) ||
        !fixtureValues(db, 23, 12, 1, {0.0f, 2.0f}, nullptr) || !fixtureValues(db, 24, 12, 1, {5.0f, 6.0f}, nullptr))
        return false;
    zrf::ref<XQFxPrecomputedParticleTraceGroupBlock> group = fixtureBlock<XQFxPrecomputedParticleTraceGroupBlock>(db, 1);
    group->SetCaseID(A_CASE_ID);
    group->SetGroupID(A_TRACE_GROUP_ID);
    // These are result IDs and not block IDs: vector 1 is Velocity in result block 7, scalar 1 is
    // Temperature in result block 1.
    group->SetVectorResultId(1);
    group->SetMapScalarResultId(1);
    auto* first = new XQFxPrecomputedParticleTraceGroupTrace;
    first->m_positionsBlockID = 10;
    first->m_timeStampsBlockID = 20;
    first->m_mapScalarsBlockID = 21;
    group->AddTrace(first);
    // This trace has no scalars; m_mapScalarsBlockID keeps the value it was constructed with.
    auto* second = new XQFxPrecomputedParticleTraceGroupTrace;
    second->m_positionsBlockID = 11;
    second->m_timeStampsBlockID = 22;
    group->AddTrace(second);
    if (!group->WriteBlock()) return false;
    // A trace in another form, which keeps its block IDs per state instead of per trace of a
    // group.
    zrf::ref<XQFxPrecomputedItemBlock> item = fixtureBlock<XQFxPrecomputedItemBlock>(db, 1);
    item->SetItemType(XQFX_PRECOMPUTED_PARTICLETRACE);
    item->SetItemID(A_LEGACY_TRACE_ID);
    item->SetCaseID(A_CASE_ID);
    auto* withAll = new XQFxPrecomputedItemState;
    withAll->m_stateID = 1;
    withAll->m_tracePositionNodeBlockID = 12;
    withAll->m_traceTimeBlockID = 23;
    withAll->m_traceScalarBlockID = 24;
    if (everyField)
    {
        // Two vectors, (1, 0, 0) and (0, 1, 0), one for each position in node block 12.
        if (!fixtureValues(db, 25, 12, 3, {1, 0, 0, 0, 1, 0}, nullptr)) return false;
        withAll->m_traceVectorBlockID = 25;
    }
    item->AddState(withAll);
    // State 2 uses the same positions as state 1 but names no block for times or scalars.
    auto* positionsOnly = new XQFxPrecomputedItemState;
    positionsOnly->m_stateID = 2;
    positionsOnly->m_tracePositionNodeBlockID = 12;
    item->AddState(positionsOnly);
    return item->WriteBlock();
}

bool fixtureCaseA(XQFxAccess* access, std::string const& legacyProperties, bool everyField)
{
    zrf::ref<zrf::XmlDocument> document = fixtureCaseDocument(A_CASE_ID, "Case A", A_DATABASE_ID, "Case001", true);
    zrf::XmlElement* root = document->getRootElement("Case");
    // The name has no folder, while the file is written below as Case001\XQFxProperties.xml, so it
    // is relative to the case folder. The same holds for the snapshot and the description. The
    // logo is named with its folder.
    root->setAttributeString("XQFxProperties", "XQFxProperties.xml");
    // Sets the reference alone. The content of the named file is not written here, so a test that
    // needs it can add it through the extra callback.
    if (!legacyProperties.empty()) root->setAttributeString("Properties", legacyProperties.c_str());
    root->addChildElement("Snapshot", "Snapshot.raw");
    root->addChildElement("Description", "Description.html");
    if (everyField)
    {
        zrf::XmlElement* logo = root->addChildElement("Logo");
        logo->setAttributeString("ImageFilename", "Case001\\Logo.raw");
        logo->setAttributeInt("Position", 3);
        logo->setAttributeString("ScaleX", "0.5");
        logo->setAttributeString("ScaleY", "0.25");
        logo->setAttributeInt("OffsetX", 7);
        logo->setAttributeInt("OffsetY", 9);
        if (!fixtureWriteImage(access, "Case001\\Logo.raw", 3, 1, 70)) return false;
    }
    // The document has to be complete by now, as nothing is added to it after this call.
    if (!access->AddCase(document.p(), false)) return false;
    zrf::PropertySetCollection properties;
    // The texture wood occurs in two sets, while the container gets one image for it. The two
    // images also differ in kind, raw for wood and jpg for stone.
    for (char const* texture : {"wood", "wood", "stone"})
    {
        zrf::ref<zrf::PropertySet> set = new zrf::PropertySet("part_settings");
        set->setValue("texture_image_name", zrf::Variant(texture));
        properties.addPropertySet(set.p());
    }
    if (everyField)
    {
        // An overlay image of a picture the container holds, so that its blending is read.
        zrf::ref<zrf::PropertySet> overlay = new zrf::PropertySet("overlay_image");
        overlay->setValue("image_name", zrf::Variant("wood"));
        overlay->setValue("image_scale_width", zrf::Variant(0.5));
        overlay->setValue("image_scale_height", zrf::Variant(0.5));
        overlay->setValue("layout_corner", zrf::Variant("bottom_right"));
        overlay->setValue("layout_direction", zrf::Variant("vertical"));
        overlay->setValue("blending_mode", zrf::Variant("global_alpha"));
        // The suffix matters: the two scales are doubles and this is a float, and the validation
        // of properties does not convert between kinds.
        overlay->setValue("global_alpha", zrf::Variant(0.5f));
        properties.addPropertySet(overlay.p());
    }
    return access->WriteProperties("Case001\\XQFxProperties.xml", properties) && fixtureWriteImage(access, "Case001\\Snapshot.raw", 2, 1, 5) &&
           access->WriteDataString("Case001\\Description.html", XQString(L"<p>Fixture A</p>")) &&
           fixtureWriteImage(access, "Case001\\Textures\\PartTexture_wood.raw", 2, 2, 10) &&
           fixtureWriteImage(access, "Case001\\Textures\\PartTexture_stone.jpg", 4, 4, 20);
}

// The second database of fixture B, written beside the writer's first one.
bool fixtureSecondDatabaseB(XQFxAccess* access, bool ascii)
{
    // Works on the same access as the writer's own database, so both end up in one container. The
    // ID must differ from the first one, as the cases choose their database by it.
    XQFxDatabase db(access);
    db.SetWriteASCIIDataFiles(ascii);
    if (!db.Create("Second", B_SECOND_DATABASE_ID, "unit test", XQ_SIMULATION_STRUCTURAL, XQ_SOLUTION_TRANSIENT, "Second database")) return false;
    std::vector<XQVectorFloat> nodes;
    // The nodes go in pairs along x: index 2 * x has y = 0 and 2 * x + 1 has y = 1. The quads
    // 0-2-3-1 and 2-4-5-3 therefore lie side by side and share the edge 2-3.
    for (int x = 0; x < 3; ++x)
    {
        nodes.push_back(XQVectorFloat(static_cast<float>(x), 0, 0));
        nodes.push_back(XQVectorFloat(static_cast<float>(x), 1, 0));
    }
    if (!fixtureNodes(&db, 1, nodes, nullptr) || !fixtureElements(&db, 1, 1, false, {fixtureGroup(XQFEM_QUADS, 2, {0, 2, 3, 1, 2, 4, 5, 3}, {})})) return false;
    zrf::ref<XQFxGeometryBlock> geometry = fixtureBlock<XQFxGeometryBlock>(&db, 1);
    // The geometry has an entry for state 1 alone, although two states with results follow.
    auto* state = new XQFxGeometryState(1, 1);
    state->AddGeometryPart(0, XQFxGeometryPart(1, 1, XQFX_BLOCK_ELEMENTS));
    geometry->AddState(state);
    if (!geometry->WriteBlock() || !fixtureGeometryInfo(&db, {{1, "Strip"}}) || !fixtureStateInfo(&db, {{"First", 1.0f}, {"Second", 2.0f}})) return false;
    std::vector<std::pair<int, std::vector<int>>> states;
    for (int s = 1; s <= 2; ++s)
    {
        // Here the ID of a value block equals the state's number. The target 1 is the element
        // block, and each state has one value per quad.
        if (!fixtureValues(&db, s, 1, 1, {BSecondPressure(s, 0), BSecondPressure(s, 1)}, nullptr)) return false;
        states.push_back({s, {s}});
    }
    // This database is local to the function, so its table of contents is written here, before the
    // object goes away.
    return fixtureResult(&db, 1, "Pressure", XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_ELEMENT, XQResultID(1, -1), states) && db.WriteTOC();
}

// Adds one group to a property document of the older form, in which every value is text and stands
// in an attribute. Without a context the Contextlist element is left out altogether.
void fixtureLegacyGroup(zrf::XmlElement* root, char const* classType, int id, std::vector<int> const& context,
                        std::vector<std::pair<char const*, std::string>> const& properties)
{
    zrf::XmlElement* group = root->addChildElement("XQPropertyGroupAPI");
    group->setAttributeString("XQClassType", classType);
    group->setAttributeInt("ID", id);
    if (!context.empty())
    {
        XQIntArray values;
        for (int v : context) values.AddGrow(v);
        XQFxAccess::SetIntArray(group->addChildElement("Contextlist"), values);
    }
    for (auto const& p : properties)
    {
        zrf::XmlElement* property = group->addChildElement("Property");
        property->setAttributeString("ID", p.first);
        property->setAttributeString("Value", p.second.c_str());
    }
}

bool fixtureCasesB(XQFxAccess* access)
{
    // The two cases point at different databases: this one at the writer's own, the next at the
    // one from fixtureSecondDatabaseB.
    if (!access->AddCase(fixtureCaseDocument(B_FIRST_CASE_ID, "Case B1", B_FIRST_DATABASE_ID, "Case001", true).p(), false)) return false;
    zrf::ref<zrf::XmlDocument> document = fixtureCaseDocument(B_SECOND_CASE_ID, "Case B2", B_SECOND_DATABASE_ID, "Case002", false);
    zrf::XmlElement* root = document->getRootElement("Case");
    // As in fixture A the name is relative to the case folder; the file is written at the end of
    // this function under Case002.
    root->setAttributeString("Properties", "Properties.xml");
    zrf::XmlElement* logo = root->addChildElement("Logo");
    logo->setAttributeString("ImageFilename", "Case002\\Logo.raw");
    logo->setAttributeInt("Position", 3);
    logo->setAttributeString("ScaleX", "0.5");
    logo->setAttributeString("ScaleY", "0.25");
    logo->setAttributeInt("OffsetX", 7);
    logo->setAttributeInt("OffsetY", 9);
    if (!access->AddCase(document.p(), false)) return false;

    zrf::ref<zrf::XmlDocument> legacy = zrf::XmlDocument::create();
    zrf::XmlElement* collection = legacy->createRootElement("XQPropertyGroupAPICollection", -1, XQString(XQFX_NAMESPACE_URI));
    fixtureLegacyGroup(collection, "XQ_CT_PART_ATTRIBUTES", 1, {4, 1, 3, 2},
                       {{"XQ_PS_PA_TX_TEXTURE_IMAGE_NAME", "Case002\\Tex.raw"}, {"XQ_PC_PA_DIFFUSE_FRONT", "10 20 30"}});
    fixtureLegacyGroup(collection, "XQ_CT_FRAME_GENERATOR_SETTINGS", 2, {}, {{"XQ_PI_FG_FEM_MODEL_IDS", "3"}});
    static char const* const faces[6][2] = {{"XQ_PG_NC_POS_X_IMAGE", "PosX"}, {"XQ_PG_NC_NEG_X_IMAGE", "NegX"}, {"XQ_PG_NC_POS_Y_IMAGE", "PosY"},
                                            {"XQ_PG_NC_NEG_Y_IMAGE", "NegY"}, {"XQ_PG_NC_POS_Z_IMAGE", "PosZ"}, {"XQ_PG_NC_NEG_Z_IMAGE", "NegZ"}};
    std::vector<std::pair<char const*, std::string>> cube;
    for (int f = 0; f < 6; ++f)
    {
        // The same name goes into the property and to the image, so reference and file agree, for
        // example Case002\Cube\PosX.raw for the first face. The seeds run from 30 to 35, which
        // makes the six images different.
        const std::string entry = std::string("Case002\\Cube\\") + faces[f][1] + ".raw";
        cube.push_back({faces[f][0], entry});
        if (!fixtureWriteImage(access, entry.c_str(), 2, 2, 30 + f)) return false;
    }
    fixtureLegacyGroup(collection, "XQ_CT_NAVIGATION_CUBE", 3, {}, cube);
    return access->WriteXmlFile("Case002\\Properties.xml", legacy.p(), true) && fixtureWriteImage(access, "Case002\\Tex.raw", 2, 2, 60) &&
           fixtureWriteImage(access, "Case002\\Logo.raw", 3, 1, 70);
}

} // namespace

// Gives tests the coordinates from the same table that the writer uses. The index has to lie
// between 0 and A_NUM_NODES1 - 1.
XQVectorFloat ANode1(int index)
{
    return XQVectorFloat(kFixtureNodes1[index][0], kFixtureNodes1[index][1], kFixtureNodes1[index][2]);
}

// Takes an index, not a node ID; ANode2ID yields the ID that belongs to the same index.
XQVectorFloat ANode2(int index)
{
    return XQVectorFloat(kFixtureNodes2[index][0], kFixtureNodes2[index][1], kFixtureNodes2[index][2]);
}

// The absolute positions of the second displacement result: a node rises by 0.5 per state, so node
// 6 at z = 1 stands at z = 2 in state 2.
XQVectorFloat APositionNode1(int state, int i)
{
    XQVectorFloat p = ANode1(i);
    p.z += 0.5f * static_cast<float>(state);
    return p;
}

std::vector<unsigned char> WriteFixtureA(FixtureOptions const& options)
{
    xqfxtest::DatabaseWriter writer(fixtureWriterOptions(options, A_DATABASE_ID));
    XQFxDatabase* db = writer.Writer();
    if (!fixtureMeshA(db, options.olderGeometry, options.everyField) || !fixtureResultsA(db) || !fixtureExtrasA(db, options.everyField) ||
        !fixtureCaseA(writer.Access(), options.legacyProperties, options.everyField))
        return {};
    // Runs when the fixture's own blocks and its case are in place, so the callback can build on
    // them, and before the container is closed. A false from it discards the fixture.
    if (options.extra && !options.extra(db, writer.Access())) return {};
    // Comes after the callback and works on the main document in the form the callback left it.
    if (options.everyField && !fixtureExportType(writer.Access())) return {};
    return fixtureFinish(&writer, options.writeToc);
}

// Two databases and two cases in one container. The first database is a single quad with one
// state, the second a strip with two states.
std::vector<unsigned char> WriteFixtureB(FixtureOptions const& options)
{
    xqfxtest::DatabaseWriter writer(fixtureWriterOptions(options, B_FIRST_DATABASE_ID));
    XQFxDatabase* db = writer.Writer();
    std::vector<XQVectorFloat> nodes = {XQVectorFloat(0, 0, 0), XQVectorFloat(1, 0, 0), XQVectorFloat(1, 1, 0), XQVectorFloat(0, 1, 0)};
    if (!fixtureNodes(db, 1, nodes, nullptr) || !fixtureElements(db, 1, 1, false, {fixtureGroup(XQFEM_QUADS, 1, {0, 1, 2, 3}, {})})) return {};
    zrf::ref<XQFxGeometryBlock> geometry = fixtureBlock<XQFxGeometryBlock>(db, 1);
    auto* state = new XQFxGeometryState(1, 1);
    state->AddGeometryPart(0, XQFxGeometryPart(1, 1, XQFX_BLOCK_ELEMENTS));
    geometry->AddState(state);
    // Four values for the four nodes, valid in every state through the ID -1. The second database
    // has a result with the same name and result ID, but per element and per state, so a mix-up of
    // the databases would show.
    if (!geometry->WriteBlock() || !fixtureGeometryInfo(db, {{1, "Plate"}}) || !fixtureStateInfo(db, {{"Only", 1.0f}}) ||
        !fixtureValues(db, 1, 1, 1, {1, 2, 3, 4}, nullptr) ||
        !fixtureResult(db, 1, "Pressure", XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_NODES, XQResultID(1, -1), {{-1, {1}}}))
        return {};
    if (!fixtureSecondDatabaseB(writer.Access(), options.ascii) || !fixtureCasesB(writer.Access())) return {};
    if (options.extra && !options.extra(db, writer.Access())) return {};
    return fixtureFinish(&writer, options.writeToc);
}

namespace {

// Inserts text right after the name of the main document's root start tag; false without one.
bool fixtureMainDocumentInsert(XQFxAccess* access, std::string const& text)
{
    // The document is edited as bytes and not through an XML tree, so the inserted text is written
    // as it stands.
    XQFxZipRawData raw;
    if (!access->ReadDataRaw("XQF.xml", &raw)) return false;
    std::string document(reinterpret_cast<char const*>(raw.DataPtr()), raw.NumBytes());
    const size_t root = document.find("<XQF");
    if (root == std::string::npos) return false;
    // 4 is the length of '<XQF', so the text lands right behind the name. It has to begin with a
    // blank to be read as an attribute, as both callers see to.
    document.insert(root + 4, text);
    return access->WriteDataRaw("XQF.xml", document.data(), static_cast<unsigned int>(document.size()), true);
}

// Adds the one trait that sets a container apart to the ordinary content which WriteHostileFixture
// has written before. The result tells whether writing succeeded.
bool fixtureHostileFault(HostileFixture fault, XQFxDatabase* db, XQFxAccess* access)
{
    switch (fault)
    {
    case H_GEOMETRY_COUNT:
    {
        zrf::ref<XQFxGeometryBlock> named = fixtureBlock<XQFxGeometryBlock>(db, 1);
        zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
        zrf::XmlElement* root = named->CreateRootElement(document.p());
        // The attribute states H_ID_AT_INT_MAX geometries per state, while the document goes on to
        // hold a single one at index 0.
        root->setAttributeInt("GeometryCountPerState", H_ID_AT_INT_MAX);
        zrf::XmlElement* state = root->addChildElement("State");
        state->setAttributeInt("ID", 1);
        zrf::XmlElement* geometry = state->addChildElement("Geometry");
        geometry->setAttributeInt("Index", 0);
        zrf::XmlElement* part = geometry->addChildElement("Elements");
        part->setAttributeInt("BlockID", 1);
        part->setAttributeInt("PartID", 1);
        return named->WriteBlockXml(*document);
    }
    case H_FACE_SET_END:
    {
        // The nodes get the ID 100, apart from node block 1, which the plate uses.
        if (!fixtureNodes(db, 100, {XQVectorFloat(0, 0, 0), XQVectorFloat(1, 0, 0), XQVectorFloat(0, 1, 0)}, nullptr)) return false;
        zrf::ref<XQFxIndexedFaceSetBlock> faces = fixtureBlock<XQFxIndexedFaceSetBlock>(db, 100);
        zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
        zrf::XmlElement* root = faces->CreateRootElement(document.p());
        root->setAttributeInt("NodeBlock", 100);
        root->setAttributeBool("MapToNodeIDs", false);
        root->setAttributeBool("WithID", false);
        root->setAttributeInt("NumPolygons", 1);
        const XQString base = faces->GetBaseFilename();
        // The data is written directly and not through AddPolygon, so the last entry stays
        // INT_MIN, a number whose negation does not fit into an int. The file is entered below
        // root with its three items under the same base name.
        if (!db->WriteDataInt(base, fixtureInts({1, 2, INT_MIN}), 1) || !db->AddFile(root, base, 3, XQString())) return false;
        if (!faces->WriteBlockXml(*document)) return false;
        // The geometry of the case does not list the face set. It is reached through this plane,
        // whose part names face set 100 and node block 100.
        zrf::ref<XQFxPrecomputedCuttingPlaneBlock> plane = fixtureBlock<XQFxPrecomputedCuttingPlaneBlock>(db, 1);
        plane->SetCaseID(1);
        plane->SetCuttingPlaneID(H_PLANE_ID);
        auto* state = new XQFxPrecomputedCuttingPlaneState;
        state->m_stateID = 1;
        auto* part = new XQFxPrecomputedItemPart;
        part->m_ifsBlockID = 100;
        part->m_nodeBlockID = 100;
        state->m_parts.Add(part);
        plane->AddState(state);
        return plane->WriteBlock();
    }
    case H_RESULT_ID_AT_INT_MAX:
    {
        const XQResultID peak(H_ID_AT_INT_MAX, -1);
        // Twelve floats, three for each of the four nodes. Flow and Shift share this block, while
        // Peak uses the scalar values of block 1. The same ID may serve all three results because
        // their types differ.
        return fixtureValues(db, 2, 1, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1}, nullptr) &&
               fixtureResult(db, 2, "Peak", XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_NODES, peak, {{-1, {1}}}) &&
               fixtureResult(db, 3, "Flow", XQ_RESTYPE_VECTOR, XQFEM_RESMAPPING_NODES, peak, {{-1, {2}}}) &&
               fixtureResult(db, 4, "Shift", XQ_RESTYPE_DISPLACEMENT, XQFEM_RESMAPPING_NODES, peak, {{-1, {2}}}, true);
    }
    case H_VALUES_LISTED_OFTEN:
        // One state that names value block 1 H_VALUES_LISTINGS times, so the list is long while
        // the values exist once. The round brackets matter: with braces the vector would hold just
        // two numbers.
        return fixtureResult(db, 1, "Pressure", XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_NODES, XQResultID(1, -1),
                             {{-1, std::vector<int>(H_VALUES_LISTINGS, 1)}});
    case H_MANY_ATTRIBUTES:
    {
        std::string attributes;
        // Attributes a0 to a12499. The names have to differ, as XML does not allow the same
        // attribute twice in one element.
        for (int i = 0; i < 12500; ++i) attributes += " a" + std::to_string(i) + "=\"1\"";
        return fixtureMainDocumentInsert(access, attributes);
    }
    case H_HUGE_ATTRIBUTE:
        // 16 << 20 is 16777216, so a single attribute value takes 16 MiB.
        return fixtureMainDocumentInsert(access, " Note=\"" + std::string(size_t(16) << 20, 'n') + "\"");
    case H_DAMAGED_MAIN_DOCUMENT:
    {
        XQFxZipRawData raw;
        // Writes back the first half of the bytes, so the document breaks off before the closing
        // tag of its root.
        return access->ReadDataRaw("XQF.xml", &raw) && access->WriteDataRaw("XQF.xml", raw.DataPtr(), raw.NumBytes() / 2, true);
    }
    }
    // Each case above returns by itself, so this line is for a value outside the enumeration.
    return false;
}

} // namespace

std::vector<unsigned char> WriteHostileFixture(HostileFixture fault)
{
    xqfxtest::DatabaseWriter writer(fixtureWriterOptions(FixtureOptions(), 1));
    XQFxDatabase* db = writer.Writer();
    std::vector<XQVectorFloat> nodes = {XQVectorFloat(0, 0, 0), XQVectorFloat(1, 0, 0), XQVectorFloat(1, 1, 0), XQVectorFloat(0, 1, 0)};
    if (!fixtureNodes(db, 1, nodes, nullptr) || !fixtureElements(db, 1, 1, false, {fixtureGroup(XQFEM_QUADS, 1, {0, 1, 2, 3}, {})}) ||
        !fixtureGeometryInfo(db, {{1, "Plate"}}) || !fixtureStateInfo(db, {{"Only", 1.0f}}) || !fixtureValues(db, 1, 1, 1, {1, 2, 3, 4}, nullptr))
        return {};
    // For that value fixtureHostileFault writes geometry block 1 itself. The result block further
    // down is left out in the same way for H_VALUES_LISTED_OFTEN.
    if (fault != H_GEOMETRY_COUNT)
    {
        zrf::ref<XQFxGeometryBlock> geometry = fixtureBlock<XQFxGeometryBlock>(db, 1);
        auto* state = new XQFxGeometryState(1, 1);
        state->AddGeometryPart(0, XQFxGeometryPart(1, 1, XQFX_BLOCK_ELEMENTS));
        geometry->AddState(state);
        if (!geometry->WriteBlock()) return {};
    }
    if (fault != H_VALUES_LISTED_OFTEN &&
        !fixtureResult(db, 1, "Pressure", XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_NODES, XQResultID(1, -1), {{-1, {1}}}))
        return {};
    if (!writer.Access()->AddCase(fixtureCaseDocument(1, "Case H", 1, "Case001", true).p(), false)) return {};
    // Placed behind the ordinary content because some of the traits alter the main document as it
    // stands by now.
    if (!fixtureHostileFault(fault, db, writer.Access())) return {};
    // The damaged ones do not parse back: their bytes are taken as written.
    writer.Reopen(true);
    XQUbyteArray data;
    writer.MemFile()->GetData(&data);
    return std::vector<unsigned char>(data.GetData(), data.GetData() + data.GetNumItems());
}

// Writes one quad that appears in numStates states, with IDs from 1 up. The states share one
// element block and one values block, so the container grows with its listing and not with its
// mesh. descriptionBytes of 0 leaves the database descriptor as it was written.
std::vector<unsigned char> WriteListingFixture(int numStates, size_t descriptionBytes)
{
    xqfxtest::DatabaseWriter writer(fixtureWriterOptions(FixtureOptions(), 1));
    XQFxDatabase* db = writer.Writer();
    std::vector<XQVectorFloat> nodes = {XQVectorFloat(0, 0, 0), XQVectorFloat(1, 0, 0), XQVectorFloat(1, 1, 0), XQVectorFloat(0, 1, 0)};
    if (!fixtureNodes(db, 1, nodes, nullptr) || !fixtureElements(db, 1, 1, false, {fixtureGroup(XQFEM_QUADS, 1, {0, 1, 2, 3}, {})}) ||
        !fixtureGeometryInfo(db, {{1, "Plate"}}) || !fixtureValues(db, 1, 1, 1, {1, 2, 3, 4}, nullptr))
        return {};
    zrf::ref<XQFxGeometryBlock> geometry = fixtureBlock<XQFxGeometryBlock>(db, 1);
    std::vector<std::string> names;
    std::vector<std::pair<char const*, float>> stateInfos;
    std::vector<std::pair<int, std::vector<int>>> resultStates;
    for (int s = 1; s <= numStates; ++s)
    {
        names.push_back("Step " + std::to_string(s));
        auto* state = new XQFxGeometryState(s, 1);
        state->AddGeometryPart(0, XQFxGeometryPart(1, 1, XQFX_BLOCK_ELEMENTS));
        geometry->AddState(state);
        // Each state refers to the same value block 1.
        resultStates.push_back({s, {1}});
    }
    // A loop of its own, because stateInfos keeps raw pointers into names. While names still
    // grows, push_back can move the strings, and the characters of a short string move with it.
    // names must also outlive the call of fixtureStateInfo.
    for (int s = 1; s <= numStates; ++s) stateInfos.emplace_back(names[static_cast<size_t>(s - 1)].c_str(), static_cast<float>(s));
    if (!fixtureStateInfo(db, stateInfos) || !geometry->WriteBlock() ||
        !fixtureResult(db, 1, "Pressure", XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_NODES, XQResultID(1, -1), resultStates))
        return {};
    if (descriptionBytes > 0)
    {
        // The descriptor again, its description a text of that length.
        XQString const path = db->GetFolder() + XQFxAccess::GetPathSeparator() + XQString(L"Database.xml");
        zrf::ref<zrf::XmlDocument> descriptor = zrf::XmlDocument::create();
        // If the descriptor cannot be read, or has no Database root, root is null and the function
        // returns no bytes.
        zrf::XmlElement* root = writer.Access()->ReadXmlFile(path, descriptor.p()) ? descriptor->getRootElement("Database") : nullptr;
        if (!root) return {};
        std::string text;
        text.reserve(descriptionBytes);
        while (text.size() < descriptionBytes) text += "Load case of the listing. ";
        // The loop appends whole phrases of 26 bytes and can overshoot; for 30 bytes it builds 52,
        // which this cuts to 30. The text is plain ASCII, so the cut cannot split a character.
        text.resize(descriptionBytes);
        zrf::XmlElement* description = root->firstChildElement("Description");
        // An existing element gets the new text in place of its own; a descriptor without one gets
        // the element added.
        if (description) description->setValueText(zrf::String::fromUtf8(text));
        else root->addChildElement("Description", zrf::String::fromUtf8(text));
        if (!writer.Access()->WriteXmlFile(path, descriptor.p(), true)) return {};
    }
    if (!writer.Access()->AddCase(fixtureCaseDocument(1, "Case L", 1, "Case001", true).p(), false)) return {};
    // A descriptor beyond what the container can hold does not parse back: the bytes are taken as written.
    writer.Reopen(true);
    XQUbyteArray data;
    writer.MemFile()->GetData(&data);
    return std::vector<unsigned char>(data.GetData(), data.GetData() + data.GetNumItems());
}

// Returns literals, so the pointers stay valid without an owner, and a value outside the
// enumeration yields a text and not null.
char const* HostileFixtureName(HostileFixture fault)
{
    switch (fault)
    {
    case H_GEOMETRY_COUNT: return "geometry-count";
    case H_FACE_SET_END: return "face-set-end";
    case H_RESULT_ID_AT_INT_MAX: return "result-id-at-int-max";
    case H_VALUES_LISTED_OFTEN: return "values-listed-often";
    case H_MANY_ATTRIBUTES: return "many-attributes";
    case H_HUGE_ATTRIBUTE: return "huge-attribute";
    case H_DAMAGED_MAIN_DOCUMENT: return "damaged-main-document";
    }
    return "unknown";
}

// m_mem comes with a reference that this object owns and gives back in its destructor.
FixtureReader::FixtureReader(std::vector<unsigned char> const& bytes, int caseID, bool protect) : m_mem(NewFixtureMemFile(bytes))
{
    // Set before Open, which needs the password to read a protected container.
    if (protect) m_reader.SetPassword(kFixturePassword);
    // An empty vector, the sign of a failed Write function, skips Open and leaves m_opened false.
    // In that case m_error holds no text from the reader.
    m_opened = !bytes.empty() && m_reader.Open(m_mem, caseID, nullptr, &m_error);
}

FixtureReader::~FixtureReader()
{
    // The reader is closed while the file it was opened on still has its reference; the release
    // follows.
    m_reader.Close();
    m_mem->release();
}

// Returns the file with one reference added for the caller, who has to release it. FixtureReader
// does so in its destructor.
XQFxZipMemFile* NewFixtureMemFile(std::vector<unsigned char> const& bytes)
{
    auto* mem = new XQFxZipMemFile;
    mem->addRef();
    XQUbyteArray data;
    // Sizes are int here, so the bytes have to fit into that range.
    data.Alloc(static_cast<int>(bytes.size()), -1, true);
    // Copies byte by byte, so the result does not refer to the vector, which may go away
    // afterwards.
    for (size_t i = 0; i < bytes.size(); ++i) data[static_cast<int>(i)] = bytes[i];
    mem->CopyData(data);
    return mem;
}

bool SaveFixture(std::vector<unsigned char> const& bytes, std::string const& path)
{
    // Binary mode keeps bytes that look like line ends unchanged on Windows. An existing file of
    // that path is replaced.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed after a short write too. Its result counts,
    // since buffered bytes may reach the disk as late as this and fail there.
    return std::fclose(file) == 0 && ok;
}

} // namespace xqfxfixture
