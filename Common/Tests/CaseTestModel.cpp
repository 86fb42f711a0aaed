/*
 * Builds a small simulation model in memory, so that tests can run a real grid model and case
 * without a file. A reader produces the geometry and results from a fixed list of parts, with the
 * options deciding on ids, states, transformations and an extra polyhedron. The model builder
 * opens a data source on that reader, fills in the model spec, runs a full update and then empties
 * the list of recorded actions; the case builder wraps the outcome in a case. Results are matched
 * to parts by position, so the read methods walk the same part list in the same order.
 */
#include "CaseTestModel.h"

#include "cmxCaseInfo.h"

#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/DataElements.h"
#include "OrvUnstructGrid/DataElements_p.h"
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataNodes.h"
#include "OrvUnstructGrid/DataPart.h"
#include "OrvUnstructGrid/DataPartDisplacement.h"
#include "OrvUnstructGrid/DataPartScalar.h"
#include "OrvUnstructGrid/DataPartVector.h"
#include "OrvUnstructGrid/DataReader.h"
#include "OrvUnstructGrid/DataResultDisplacement.h"
#include "OrvUnstructGrid/DataResultScalar.h"
#include "OrvUnstructGrid/DataResultTransformation.h"
#include "OrvUnstructGrid/DataResultVector.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceReader.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/PartInfo.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/StateInfo.h"

#include "OrvCore/Mat4d.h"
#include "OrvCore/Str.h"

#include "LibUnstructGrid/Fem/XQDataFEMElements.h"

#include <string>

using orv::PtrRef;
using orv::Str;
using orv::Vec3d;
using namespace orv::ug;

namespace cmxtest {

namespace {

// A polyhedron has no fixed face list: its faces come with the element block, as a file gives them.
const std::vector<unsigned char> caseCellFaceLocalNodes{0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 1, 2, 6, 5, 2, 3, 7, 6, 0, 4, 7, 3};

// Works on the element block beneath DataElements, because the faces have to be supplied along
// with the nodes. A false result makes readGeometry fail, and with it the reading of the model.
bool caseAddPolyhedronCube(DataElements* elements)
{
    XQDataFEMElements* block = DataElementsPrivate::get(elements)->xqElements();
    const int nodes[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    if (!block->AddElement(XQFEM_POLYHEDRONS, nodes, 8)) return false;
    block->SetNumPolyhedrons(1);
    block->SetPolyhedronFaceCounts({6});
    // The polyhedron data belongs to the element just added, which is the last one in the block,
    // so AddElement has to come first.
    block->SetElementPolyhedronIndex(block->GetNumElements() - 1, 0);
    block->SetPolyhedronFaceLocalNodes(caseCellFaceLocalNodes);
    // Six faces of four nodes use up the 24 entries of the face node list. The three calls have to
    // agree on these counts if the list or the shape changes.
    block->SetPolyhedronFaceNodeCounts(std::vector<unsigned char>(6, 4));
    // Comes last because it derives its data from the counts and lists set above.
    return block->ComputeDerivedPolyhedronData();
}

// The node numbers are positions in the node list of the same part and start again at 0 in the
// next part.
struct CaseTestElement
{
    Element::Type type;
    std::vector<unsigned int> nodes;
};

struct CaseTestPart
{
    int id;
    const char* name;
    std::vector<Vec3d> nodes;
    std::vector<CaseTestElement> elements;

    size_t connectivityLength() const
    {
        size_t length = 0;
        for (const CaseTestElement& element : elements) length += element.nodes.size();
        return length;
    }
};

std::vector<CaseTestPart> caseTestParts(bool polyhedron)
{
    CaseTestPart bar{CASE_BAR, "Bar", {}, {}};
    for (size_t n = 0; n < 24; ++n) bar.nodes.push_back(caseBarNode(n));
    for (unsigned int e = 0; e < 5; ++e)
    {
        const unsigned int a = 4 * e;
        const unsigned int b = 4 * (e + 1);
        // For e = 0 this gives 0, 4, 6, 2 and then 1, 5, 7, 3: the face at z = 3 followed by the
        // one above it at z = 4. Neighbouring elements share the four nodes between them.
        bar.elements.push_back({Element::HEXAHEDRONS, {a, b, b + 2, a + 2, a + 1, b + 1, b + 3, a + 3}});
    }
    // The parts lie apart along x: the bar ends at 5/3, the lines cover 10 to 12, the plate 20 to
    // 21 and the cell 30 to 31. A ray along z can therefore meet no more than one of them.
    CaseTestPart lines{CASE_LINES, "Lines", {Vec3d(10, 0, 0), Vec3d(12, 0, 0), Vec3d(11, 1, 0), Vec3d(10, 2, 0)}, {}};
    lines.elements = {{Element::BEAMS, {0, 1}}, {Element::BEAMS_3, {0, 1, 2}}, {Element::POINTS, {3}}};
    CaseTestPart plate{CASE_PLATE, "Plate", {Vec3d(20, 0, 0), Vec3d(21, 0, 0), Vec3d(21, 1, 0), Vec3d(20, 1, 0)}, {}};
    plate.elements = {{Element::QUADS, {0, 1, 2, 3}}};
    if (!polyhedron) return {bar, lines, plate};
    CaseTestPart cell{CASE_CELL,
                      "Cell",
                      {Vec3d(30, 0, 0), Vec3d(31, 0, 0), Vec3d(31, 1, 0), Vec3d(30, 1, 0), Vec3d(30, 0, 1), Vec3d(31, 0, 1),
                       Vec3d(31, 1, 1), Vec3d(30, 1, 1)},
                      {{Element::POLYHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}}};
    // The cell goes last, so that the positions of the other parts are the same with and without
    // it.
    return {bar, lines, plate, cell};
}

// Serves the file described above.
class CaseTestReader : public DataReader
{
public:
    explicit CaseTestReader(const CaseTestOptions& options) : m_options(options), m_parts(caseTestParts(options.polyhedron)) {}

    // The name is ignored and opening succeeds, as the data was already made in the constructor.
    bool open(const Str&, Error*) override { return true; }
    void close() override {}
    size_t geometryCount() override { return 1; }
    // One geometry serves all states; movement between states comes from the displacement result
    // alone.
    bool isTransientGeometry(size_t) override { return false; }

    bool initializeDirectory(DataSourceDirectory* directory, Error*) override
    {
        for (const CaseTestPart& part : m_parts) directory->setPartInfo(0, PartInfo(part.id, Str(part.name)));
        // State 4 is named "State 4" and has its id as its third value too.
        for (int id : m_options.stateIds) directory->setStateInfo(StateInfo(id, Str("State ") + Str::number(id), id));
        directory->setScalarResultInfo(ResultInfo(SCALAR, CASE_NODE_SCALAR, Str("Node scalar"), PER_NODE));
        directory->setScalarResultInfo(ResultInfo(SCALAR, CASE_ELEMENT_SCALAR, Str("Element scalar"), PER_ELEMENT));
        directory->setScalarResultInfo(ResultInfo(SCALAR, CASE_ELEMENT_NODE_SCALAR, Str("Element-node scalar"), PER_ELEMENT_NODE));
        directory->setVectorResultInfo(ResultInfo(VECTOR, CASE_VECTOR, Str("Vector"), PER_NODE));
        directory->setDisplacementResultInfo(ResultInfo(DISPLACEMENT, CASE_DISPLACEMENT, Str("Displacement"), PER_NODE));
        directory->setTransformationResult(m_options.transformation);
        return true;
    }

    bool readGeometry(int, size_t, DataGeometry* geometry, Error*) override
    {
        for (const CaseTestPart& source : m_parts)
        {
            PtrRef<DataNodes> nodes = new DataNodes(m_options.withIds);
            nodes->setNodes(source.nodes);
            PtrRef<DataElements> elements = new DataElements(m_options.withIds, 0);
            for (const CaseTestElement& element : source.elements)
            {
                // Ordinary elements are described fully by type and nodes. A polyhedron also needs
                // its faces, so it takes the other route.
                if (element.type != Element::POLYHEDRONS)
                    elements->addElement(element.type, element.nodes);
                else if (!caseAddPolyhedronCube(elements.get()))
                    return false;
            }
            if (m_options.withIds)
            {
                // Node ids start at 100 and element ids at 500, so an id mistaken for an index
                // stands out. They start again in each part and are unique just within it.
                for (size_t n = 0; n < source.nodes.size(); ++n) nodes->setNodeId(n, 100 + static_cast<int>(n));
                for (size_t e = 0; e < source.elements.size(); ++e) elements->setElementId(e, 500 + static_cast<int>(e));
            }
            PtrRef<DataPart> part = new DataPart(source.id);
            part->setNodes(nodes.get());
            part->setElements(elements.get());
            geometry->addPart(part.get());
        }
        return true;
    }

    bool readScalarResult(int stateId, size_t, int resultId, DataResultScalar* result, Error*) override
    {
        for (const CaseTestPart& source : m_parts)
        {
            // Node values are n / 24 plus the state id minus 1: node 12 gives 0.5 in state 1 and
            // 1.5 in state 2, so the bar's ranges in successive states do not overlap. Element
            // values start at 10, and those per element node at 100, in every state.
            std::vector<double> values;
            if (resultId == CASE_NODE_SCALAR)
                for (size_t n = 0; n < source.nodes.size(); ++n) values.push_back(static_cast<double>(n) / 24.0 + stateId - 1);
            else if (resultId == CASE_ELEMENT_SCALAR)
                for (size_t e = 0; e < source.elements.size(); ++e) values.push_back(10.0 + static_cast<double>(e));
            else
                for (size_t k = 0; k < source.connectivityLength(); ++k) values.push_back(100.0 + static_cast<double>(k));
            // The part id is not passed on here, so the order of the addPart calls is what ties
            // the values to their part.
            PtrRef<DataPartScalar> part = new DataPartScalar;
            part->setValues(values);
            result->addPart(part.get());
        }
        return true;
    }

    bool readVectorResult(int, size_t, int, DataResultVector* result, Error*) override
    {
        for (const CaseTestPart& source : m_parts)
        {
            PtrRef<DataPartVector> part = new DataPartVector;
            part->setValues(std::vector<Vec3d>(source.nodes.size(), Vec3d(1, 0, 0)));
            result->addPart(part.get());
        }
        return true;
    }

    bool readDisplacementResult(int stateId, size_t, int, DataResultDisplacement* result, Error*) override
    {
        const Vec3d offset(0.5 * (stateId - 1), 0, 0);
        for (const CaseTestPart& source : m_parts)
        {
            std::vector<Vec3d> positions;
            // The values are displaced positions, not offsets. State 1 leaves the nodes in place,
            // and state 3 moves them by 0.5 * 2 = 1 along x.
            for (const Vec3d& node : source.nodes) positions.push_back(node + offset);
            PtrRef<DataPartDisplacement> part = new DataPartDisplacement;
            part->setValues(positions);
            result->addPart(part.get());
        }
        return true;
    }

    // The directory announces no tensor result, so there is nothing to deliver.
    bool readSymmetricTensorResult(int, size_t, int, DataResultSymmetricTensor*, Error*) override { return false; }

    bool readTransformationResult(int, size_t, DataResultTransformation* result, Error*) override
    {
        // Stops at the smaller of the two counts. With transformationParts below the number of
        // parts, the later parts get no matrix; the others are moved up by 10 along z.
        for (size_t p = 0; p < m_parts.size() && p < m_options.transformationParts; ++p)
            result->addPart(orv::Mat4d::fromTranslation(Vec3d(0, 0, 10)));
        return true;
    }

private:
    CaseTestOptions m_options;
    std::vector<CaseTestPart> m_parts;
};

} // namespace

bool CaseTestGridModel::updateVisualization(UpdateAction action, Progress* progress, Error* error)
{
    // Recorded before the call is passed on, so an update that fails appears in the list as well.
    actions.push_back(action);
    return UnstructGridModel::updateVisualization(action, progress, error);
}

// The z index changes fastest, then y, then x, with four nodes to a cross-section. Node 7 has i =
// 1, j = 1, k = 1 and lies at (1/3, 3, 4).
Vec3d caseBarNode(size_t n)
{
    const size_t i = n / 4;
    const size_t j = (n / 2) % 2;
    const size_t k = n % 2;
    return Vec3d(static_cast<double>(i) / 3.0, 2.0 + static_cast<double>(j), 3.0 + static_cast<double>(k));
}

PtrRef<CaseTestGridModel> buildCaseTestModel(const CaseTestOptions& options)
{
    // Grows with each build, so that models living side by side in one test process do not share a
    // source id.
    static int nextSourceId = 1000;
    PtrRef<DataSourceReader> source = new DataSourceReader(nextSourceId++, new CaseTestReader(options));
    if (!source->open(Str("case-test.model"), nullptr)) return nullptr;
    PtrRef<CaseTestGridModel> model = new CaseTestGridModel;
    model->setDataSource(source.get());
    ModelSpec& spec = model->modelSpec();
    spec.setStateIds(options.stateIds);
    spec.setFringesResultId(options.fringesResultId);
    spec.setDisplacementResultId(options.displacementResultId);
    spec.setTransformationResult(options.transformation);
    if (options.cuttingPlane)
    {
        PtrRef<CuttingPlane> plane = new CuttingPlane;
        // The plane lies at half the height of the bar, which reaches from z = 3 to 4. Tests rely
        // on this to start a ray inside the bar but above the plane.
        plane->setPoint(Vec3d(0.5, 2.5, 3.5));
        plane->setNormal(Vec3d(0, 0, 1));
        plane->setMapVectorResultId(options.cuttingPlaneVectorId);
        model->addCuttingPlane(plane.get());
    }
    if (!model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr)) return nullptr;
    // Set after the full update, which builds the frames that the index refers to.
    model->setCurrentFrameIndex(0);
    // Removes the action recorded by the full update, so that a test finds only what it triggers
    // itself.
    model->actions.clear();
    return model;
}

PtrRef<cmx::Case> buildTestCase(const CaseTestOptions& options)
{
    PtrRef<CaseTestGridModel> model = buildCaseTestModel(options);
    // A failed build is passed on as null, so callers check the result before they use it.
    if (model.isNull()) return nullptr;
    PtrRef<cmx::Case> result = new cmx::Case(new cmx::CaseInfo);
    result->setModel(model.get());
    return result;
}

// Makes up a hit without casting a ray. State and frame are taken from the model, so it has to be
// built and set to the wanted frame beforehand.
HitItem caseTestHit(const UnstructGridModel& model, int partId, size_t elementIndex, size_t nodeIndex, size_t localNodeIndex)
{
    HitItem hit;
    hit.setItemType(HitItem::PART);
    hit.setStateId(model.currentStateId());
    hit.setFrameIndex(model.currentFrameIndex());
    hit.setGeometryIndex(0);
    hit.setPartId(partId);
    hit.setItemId(partId);
    // Derives the position from the id, which fits as long as the part ids count up from 1 in the
    // order the parts are added.
    hit.setItemIndex(static_cast<size_t>(partId - 1));
    hit.setElementIndex(elementIndex);
    hit.setNodeIndex(nodeIndex);
    hit.setElementLocalNodeIndex(localNodeIndex);
    return hit;
}

} // namespace cmxtest
