/*
 * Writes one binary model file with six small parts and results of known values, then opens it as
 * a case or a model for tests to compare against. reportParts describes the geometry, and
 * reportWriteBlocks turns it into node, element, geometry and result blocks. reportFile writes the
 * file once per process and shares its path. reportCase opens it and applies the options before it
 * computes the visualization; reportModel hands on only the model. reportContainerModel goes
 * further and saves such a model as a container, which it opens again.
 */
#include "ReportTestFiles.h"

#include "cmxFileCollection.h"

#include "OrvCore/Str.h"
#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/Isosurface.h"
#include "OrvUnstructGrid/Isovolume.h"
#include "OrvUnstructGrid/ModelSpec.h"

#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFElementBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqDisplacementBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqGeometryBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqScalarBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqTransformationBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqVectorBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFTransformationResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"

#include <array>
#include <cstdint>
#include <vector>

namespace reportfile {

// Must stay equal to the wide literal that names the beam in reportParts. It holds angle brackets,
// an ampersand and quotes, which HTML output has to escape.
const char* const BEAM_PART_NAME = "Beam <b>&</b> \"A\"";

namespace {

// Elements of one type. The connectivity length must be a multiple of nodesPerElement, since the
// counts divide by it and would drop a remainder.
struct ReportElementGroup
{
    XQFEMElementType type;
    int nodesPerElement;
    int facesPerElement;
    std::vector<int> connectivity; // node indices of the part's node block
};

// One part, filled by aggregate initialisation in reportParts, so the order of the fields matters.
// The counts are derived from the groups and give the lengths of the result arrays. For the solid
// they are 19 nodes, 5 elements, 36 element nodes and 28 faces.
struct ReportPartSpec
{
    int partId;
    std::wstring name;
    std::vector<std::array<double, 3>> nodes;
    int nodeIdBase;    // node i has id nodeIdBase + i; 0 without ids
    int elementIdBase; // element e has id elementIdBase + e; 0 without ids
    std::vector<ReportElementGroup> groups;

    int nodeCount() const { return static_cast<int>(nodes.size()); }
    int elementCount() const
    {
        int count = 0;
        for (const ReportElementGroup& group : groups) count += static_cast<int>(group.connectivity.size()) / group.nodesPerElement;
        return count;
    }
    // Counts a node once for every element that uses it: the solid has 4 * 8 + 4 = 36.
    int elementNodeCount() const
    {
        int count = 0;
        for (const ReportElementGroup& group : groups) count += static_cast<int>(group.connectivity.size());
        return count;
    }
    // Beams and points have no faces and add 0. The solid has 4 * 6 + 1 * 4 = 28.
    int faceCount() const
    {
        int count = 0;
        for (const ReportElementGroup& group : groups)
            count += static_cast<int>(group.connectivity.size()) / group.nodesPerElement * group.facesPerElement;
        return count;
    }
};

// Nodes are one unit apart, with x running fastest, then y, then z. reportHexahedra computes its
// indices from this same order, so the two must change together.
std::vector<std::array<double, 3>> reportGrid(int nx, int ny, int nz, const std::array<double, 3>& origin)
{
    std::vector<std::array<double, 3>> nodes;
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x) nodes.push_back({origin[0] + x, origin[1] + y, origin[2] + z});
    return nodes;
}

// Takes node counts, not cell counts: 3, 3, 2 gives 2 * 2 * 1 = 4 hexahedra, and a count of 1 in
// one direction gives none. Each lists its lower face around and then the upper face in the same
// sense. The first one of that grid is 0, 1, 4, 3, 9, 10, 13, 12.
std::vector<int> reportHexahedra(int nx, int ny, int nz)
{
    auto id = [nx, ny](int x, int y, int z) { return x + nx * (y + ny * z); };
    std::vector<int> hexahedra;
    for (int z = 0; z + 1 < nz; ++z)
        for (int y = 0; y + 1 < ny; ++y)
            for (int x = 0; x + 1 < nx; ++x)
                hexahedra.insert(hexahedra.end(), {id(x, y, z), id(x + 1, y, z), id(x + 1, y + 1, z), id(x, y + 1, z),
                                                   id(x, y, z + 1), id(x + 1, y, z + 1), id(x + 1, y + 1, z + 1),
                                                   id(x, y + 1, z + 1)});
    return hexahedra;
}

// The position in this list sets the block ids, so the order must not change by itself. The parts
// lie apart from each other in z or, for the bricks, in x. Triangles, points and bricks carry no
// ids, while the other three do.
std::vector<ReportPartSpec> reportParts()
{
    std::vector<ReportPartSpec> parts;
    ReportPartSpec solid{SOLID_PART, L"Solid", reportGrid(3, 3, 2, {0, 0, 0}), 101, 1001, {}};
    // Appended after the grid, so that the grid keeps indices 0 to 17 and this node becomes 18.
    solid.nodes.push_back({3, 0, 0});
    solid.groups.push_back({XQFEM_HEXAHEDRONS, 8, 6, reportHexahedra(3, 3, 2)});
    // Nodes 2, 5 and 11 lie on the side x = 2 of the hexahedra, and node 18 at (3, 0, 0) is the
    // tip. The tetrahedron is thus attached to the hexahedra.
    solid.groups.push_back({XQFEM_TETRAHEDRONS, 4, 4, {2, 18, 5, 11}});
    parts.push_back(solid);
    parts.push_back({PLATE_PART, L"Plate", reportGrid(3, 2, 1, {0, 0, 5}), 201, 2001,
                     {{XQFEM_QUADS, 4, 1, {0, 1, 4, 3, 1, 2, 5, 4}}}});
    parts.push_back({BEAM_PART, L"Beam <b>&</b> \"A\"", {{0, 0, 8}, {1, 0, 8}}, 301, 3001, {{XQFEM_BEAMS, 2, 0, {0, 1}}}});
    parts.push_back({TRIANGLES_PART, L"Triangles", reportGrid(2, 2, 1, {0, 0, 7}), 0, 0,
                     {{XQFEM_TRIANGLES, 3, 1, {0, 1, 3, 0, 3, 2}}}});
    parts.push_back({POINTS_PART, L"Points", {{0, 0, 9}, {1, 0, 9}}, 0, 0, {{XQFEM_POINT, 1, 0, {0, 1}}}});
    parts.push_back({BRICKS_PART, L"Bricks", reportGrid(3, 2, 2, {10, 0, 0}), 0, 0,
                     {{XQFEM_HEXAHEDRONS, 8, 6, reportHexahedra(3, 2, 2)}}});
    return parts;
}

// Block ids: node block p, element block p for part number p (1-based); result blocks from 100 on.
bool reportWriteBlocks(XQFParser& parser)
{
    const std::vector<ReportPartSpec> parts = reportParts();
    // In the steps below the call stands before "&& ok", so each block is still written after an
    // earlier failure, while the failure is remembered.
    bool ok = true;
    auto* geometry = new XQFLumarqGeometryBlock(&parser, 1);
    auto* geometryStep = new XQFLumarqGeometryStep();
    geometryStep->m_stepNumber = STATE;
    geometryStep->m_stateNumber = STATE;
    for (size_t p = 0; p < parts.size(); ++p)
    {
        const ReportPartSpec& spec = parts[p];
        const int blockId = static_cast<int>(p) + 1;
        auto* nodes = new XQFNodeBlock(&parser, blockId);
        nodes->Allocate(spec.nodeCount(), spec.nodeIdBase != 0);
        for (int i = 0; i < spec.nodeCount(); ++i)
        {
            const std::array<double, 3>& position = spec.nodes[static_cast<size_t>(i)];
            ok = nodes->AddNode(XQVector(position[0], position[1], position[2]), spec.nodeIdBase != 0 ? spec.nodeIdBase + i : -1) && ok;
        }
        ok = XqfTestFiles::AddAndWrite(parser, nodes) && ok;

        auto* elements = new XQFElementBlock(&parser, blockId);
        elements->SetNodeBlockID(blockId);
        // With the mapping on, element references are node ids; without it they are indices into
        // the node block. The shift of the references below has to follow the same condition.
        elements->SetElementNodeIDMapping(spec.nodeIdBase != 0 ? zrf::TS_TRUE : zrf::TS_FALSE);
        elements->SetPartID(spec.partId);
        elements->SetName(XQString(spec.name.c_str()));
        int firstElement = 0;
        for (const ReportElementGroup& group : spec.groups)
        {
            // For the solid the tetrahedron 2, 18, 5, 11 becomes 103, 119, 106, 112.
            std::vector<int> references = group.connectivity;
            if (spec.nodeIdBase != 0)
                for (int& reference : references) reference += spec.nodeIdBase;
            const int count = static_cast<int>(references.size()) / group.nodesPerElement;
            std::vector<int> ids;
            // firstElement carries the numbering across groups: the solid's hexahedra get 1001 to
            // 1004 and its tetrahedron 1005. For a part without ids the list is filled but not
            // passed on.
            for (int e = 0; e < count; ++e) ids.push_back(spec.elementIdBase + firstElement + e);
            ok = elements->AddElements(group.type, references.data(), count, spec.elementIdBase != 0 ? ids.data() : nullptr,
                                       -1, -1) &&
                 ok;
            firstElement += count;
        }
        ok = XqfTestFiles::AddAndWrite(parser, elements) && ok;
        geometryStep->m_elementBlockIDs.AddGrow(blockId);
    }
    ok = geometry->AddStep(geometryStep) && ok;
    ok = XqfTestFiles::AddAndWrite(parser, geometry) && ok;

    int nextResultBlock = 100;
    // Writes one result block for one element or node block and returns its id for the step that
    // will list it. The length of values must be a multiple of dimension. Ids are handed out in
    // call order.
    auto resultBlock = [&parser, &nextResultBlock, &ok](int mapping, int mapTo, int dimension, const std::vector<float>& values) {
        auto* result = new XQFResultBlock(&parser, nextResultBlock);
        result->SetDimension(dimension);
        result->SetMappingType(mapping);
        result->SetMapToBlockID(mapTo);
        const int count = static_cast<int>(values.size()) / dimension;
        const bool set = result->SetResults(values.data(), count, nullptr);
        ok = XqfTestFiles::AddAndWrite(parser, result) && set && ok;
        return nextResultBlock++;
    };
    // Makes a new step on each call, so no two result blocks share one. Its state number is the
    // same as that of the geometry step, which ties the results to that geometry.
    auto step = [](const std::vector<int>& blockIds) {
        auto* info = new XQFResultStepInfo;
        info->m_stepNumber = STATE;
        info->m_stateNumber = STATE;
        info->m_name = XQString(L"State 1");
        info->m_time = 1.0f;
        for (int id : blockIds) info->m_resultBlockIDs.AddGrow(id);
        return info;
    };

    // Each list gathers the ids of one result's blocks, one per part, except that faceScalars gets
    // a block for the solid alone.
    std::vector<int> nodeScalars, elementScalars, elementNodeScalars, faceScalars, nodeVectors, elementVectors, displacements;
    for (size_t p = 0; p < parts.size(); ++p)
    {
        const ReportPartSpec& spec = parts[p];
        const int blockId = static_cast<int>(p) + 1;
        std::vector<float> perNode;
        for (int i = 0; i < spec.nodeCount(); ++i) perNode.push_back(10.0f + static_cast<float>(i));
        // The solid's first hexahedron gets 1 to 8 in the order of its corners, so node 4, its
        // third corner, has 3 and not 14. All other nodes keep 10 plus their index. This relies on
        // the hexahedra being the solid's first group.
        if (spec.partId == SOLID_PART)
            for (int k = 0; k < 8; ++k) perNode[static_cast<size_t>(spec.groups[0].connectivity[static_cast<size_t>(k)])] = 1.0f + k;
        nodeScalars.push_back(resultBlock(XQF_RESULT_PER_NODE, blockId, 1, perNode));

        // The first element of each part has a value with more digits than a float keeps, for
        // checks of number formatting. The others are 20 plus their index, so the solid ends with
        // 24.
        std::vector<float> perElement{12.3456789f};
        for (int e = 1; e < spec.elementCount(); ++e) perElement.push_back(20.0f + static_cast<float>(e));
        elementScalars.push_back(resultBlock(XQF_RESULT_PER_ELEMENT, blockId, 1, perElement));

        std::vector<float> perElementNode;
        // k runs on through all elements of the part, group after group: the solid's tetrahedron
        // has 132 to 135.
        for (int k = 0; k < spec.elementNodeCount(); ++k) perElementNode.push_back(100.0f + static_cast<float>(k));
        elementNodeScalars.push_back(resultBlock(XQF_RESULT_PER_ELEMENT_NODE, blockId, 1, perElementNode));

        if (spec.partId == SOLID_PART)
        {
            std::vector<float> perFace;
            // Faces are numbered through the part in element order, so the tetrahedron has the
            // last four, 24 to 27.
            for (int f = 0; f < spec.faceCount(); ++f) perFace.push_back(static_cast<float>(f));
            faceScalars.push_back(resultBlock(XQF_RESULT_PER_ELEMENT_FACE, blockId, 1, perFace));
        }

        std::vector<float> nodeVector;
        for (int i = 0; i < spec.nodeCount(); ++i) nodeVector.insert(nodeVector.end(), {1.0f + static_cast<float>(i), 2.0f, 3.0f});
        nodeVectors.push_back(resultBlock(XQF_RESULT_PER_NODE, blockId, 3, nodeVector));

        std::vector<float> elementVector;
        for (int e = 0; e < spec.elementCount(); ++e) elementVector.insert(elementVector.end(), {static_cast<float>(e), 1.0f, 0.0f});
        elementVectors.push_back(resultBlock(XQF_RESULT_PER_ELEMENT, blockId, 3, elementVector));

        std::vector<float> offsets;
        // The same small offset for every node, stored as a displacement relative to the node's
        // position; the block below is marked accordingly.
        for (int i = 0; i < spec.nodeCount(); ++i) offsets.insert(offsets.end(), {0.001f, 0.0f, -0.0025f});
        displacements.push_back(resultBlock(XQF_RESULT_PER_NODE, blockId, 3, offsets));
    }

    // Names the new scalar or vector result block, gives it the one step and writes it.
    auto addResult = [&parser, &ok, &step](auto* block, int resultId, const wchar_t* name, const std::vector<int>& blocks) {
        block->SetName(XQString(name));
        block->SetResultID(resultId);
        block->AddStep(step(blocks));
        ok = XqfTestFiles::AddAndWrite(parser, block) && ok;
    };
    // Block numbers start again at 1 for each kind of block. The result id, not the block number,
    // is what reportCase selects by.
    addResult(new XQFLumarqScalarBlock(&parser, 1), NODE_SCALAR, L"Temperature", nodeScalars);
    addResult(new XQFLumarqScalarBlock(&parser, 2), ELEMENT_SCALAR, L"Stress", elementScalars);
    addResult(new XQFLumarqScalarBlock(&parser, 3), ELEMENT_NODE_SCALAR, L"Strain", elementNodeScalars);
    addResult(new XQFLumarqScalarBlock(&parser, 4), ELEMENT_FACE_SCALAR, L"Flux", faceScalars);
    addResult(new XQFLumarqVectorBlock(&parser, 1), NODE_VECTOR, L"Velocity", nodeVectors);
    addResult(new XQFLumarqVectorBlock(&parser, 2), ELEMENT_VECTOR, L"Force", elementVectors);
    auto* displacement = new XQFLumarqDisplacementBlock(&parser, 1);
    displacement->SetName(XQString(L"Displacement"));
    displacement->SetResultID(DISPLACEMENT);
    displacement->SetRelativeDisplacementResults(true);
    displacement->AddStep(step(displacements));
    ok = XqfTestFiles::AddAndWrite(parser, displacement) && ok;

    // Takes the next free number without advancing the counter, since the motion's step below must
    // name the same one. The solid used 7 result blocks and the other five parts 6 each, so it is
    // 137.
    auto* translation = new XQFTransformationResultBlock(&parser, nextResultBlock);
    XQMatrix4 matrix;
    matrix.Set(2, 3, 10.0);
    translation->SetMatrix(matrix);
    // Names an element block through a part constant. This holds only while BRICKS_PART equals the
    // bricks' place in reportParts, the sixth.
    translation->SetElementBlockID(static_cast<int>(BRICKS_PART));
    translation->SetIFSBlockID(-1);
    ok = XqfTestFiles::AddAndWrite(parser, translation) && ok;
    auto* motion = new XQFLumarqTransformationBlock(&parser, 1);
    motion->SetName(XQString(L"Motion"));
    motion->AddStep(step({nextResultBlock}));
    ok = XqfTestFiles::AddAndWrite(parser, motion) && ok;
    return ok;
}

} // namespace

// A failed write stores "unwritten", which is not empty, so it is not tried again. Opening that
// path then fails in reportCase, which returns null.
const std::string& reportFile()
{
    static std::string path;
    if (path.empty())
    {
        path = XqfTestFiles::TempPath("viewer-report");
        if (!XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, reportWriteBlocks)) path = "unwritten";
    }
    return path;
}

// Each call opens the file in a new collection, so options of one call do not reach another. The
// result is null if opening, finding the model or computing it fails.
orv::PtrRef<cmx::Case> reportCase(const ReportModelOptions& options)
{
    orv::PtrRef<cmx::FileCollection> files = new cmx::FileCollection;
    uint64_t fileId = 0;
    if (!files->open(orv::Str(reportFile()), orv::Str(), nullptr, &fileId)) return nullptr;
    orv::PtrRef<orv::ug::UnstructGridModel> model = files->caseModel(0, fileId);
    if (model.isNull()) return nullptr;
    orv::ug::ModelSpec& spec = model->modelSpec();
    // The choice of state, results and derived objects must be complete before
    // updateVisualization, which computes the model from it.
    spec.setStateIds({STATE});
    spec.setFringesResultId(options.fringesResultId);
    spec.setVectorResultIds(options.vectorResultIds);
    spec.setDisplacementResultId(options.displacementResultId);
    spec.setTransformationResult(options.transformation);
    if (options.derivedObjects)
    {
        // Cuts halfway through the solid, whose nodes lie at z = 0 and z = 1, and colours the cut
        // by the node scalar.
        auto* plane = new orv::ug::CuttingPlane;
        plane->setPoint(orv::Vec3d(1, 1, 0.5));
        plane->setNormal(orv::Vec3d(0, 0, 1));
        plane->setMapScalarResultId(NODE_SCALAR);
        model->addCuttingPlane(plane);
        // No part is written above z = 9, so this plane meets nothing and gives an object without
        // geometry.
        auto* empty = new orv::ug::CuttingPlane;
        empty->setPoint(orv::Vec3d(0, 0, 100));
        empty->setNormal(orv::Vec3d(0, 0, 1));
        model->addCuttingPlane(empty);
        // The value 15 runs through the solid's tetrahedron, whose nodes have 12, 28, 15 and 21.
        auto* surface = new orv::ug::Isosurface;
        surface->setIsoScalarResultId(NODE_SCALAR);
        surface->setIsoValue(15.0);
        model->addIsosurface(surface);
        // Among all nodes only two of the solid's first hexahedron, with 1 and 2, lie between 0.5
        // and 2.25; its next corner has 3. The volume is therefore a small piece of that element.
        auto* volume = new orv::ug::Isovolume;
        volume->setIsoScalarResultId(NODE_SCALAR);
        volume->setMinimumIsoValue(0.5);
        volume->setMaximumIsoValue(2.25);
        model->addIsovolume(volume);
    }
    if (!model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr)) return nullptr;
    orv::PtrRef<cmx::Case> result = new cmx::Case(files->caseInfo(0, fileId));
    result->setModel(model.get());
    return result;
}

// The case is released on return, so a caller that needs the case's own information has to use
// reportCase.
orv::PtrRef<orv::ug::UnstructGridModel> reportModel(const ReportModelOptions& options)
{
    orv::PtrRef<cmx::Case> reportCaseObject = reportCase(options);
    if (reportCaseObject.isNull()) return nullptr;
    return reportCaseObject->model();
}

// Needs the derived objects computed first, because the frames exported are those of the
// visualized source model. Every failing step ends in null.
orv::PtrRef<orv::ug::UnstructGridModel> reportContainerModel()
{
    ReportModelOptions options;
    options.fringesResultId = NODE_SCALAR;
    options.derivedObjects = true;
    orv::PtrRef<orv::ug::UnstructGridModel> source = reportModel(options);
    if (source.isNull()) return nullptr;
    // The container writer of the data library stores the frames with their computed planes, isosurfaces and
    // isovolumes, which the container's data source offers again as precomputed objects.
    zrf::ref<XQFxZipMemFile> file = new XQFxZipMemFile;
    XQFxExport exporter;
    if (!exporter.Create(file.p())) return nullptr;
    // AddCase must answer 1 here, for the first case of a new container.
    if (exporter.AddCase(source->internal_xqFrameSet(), nullptr, nullptr, nullptr, nullptr) != 1) return nullptr;
    // The export is closed before the memory file is saved, so that the container is complete on
    // disk.
    if (!exporter.Close()) return nullptr;
    const std::string path = XqfTestFiles::TempPath("viewer-report-container", ".xqfx");
    if (!file->Save(XQString(path.c_str()))) return nullptr;

    orv::PtrRef<cmx::FileCollection> files = new cmx::FileCollection;
    uint64_t fileId = 0;
    if (!files->open(orv::Str(path), orv::Str(), nullptr, &fileId)) return nullptr;
    orv::PtrRef<orv::ug::UnstructGridModel> model = files->caseModel(0, fileId);
    if (model.isNull()) return nullptr;
    // Only the state is chosen. Fringes and the derived objects of the source are not set up again
    // in this model's specification.
    model->modelSpec().setStateIds({STATE});
    if (!model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr)) return nullptr;
    return model;
}

} // namespace reportfile
