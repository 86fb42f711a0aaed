/*
 * Serves a small computed model in place of a real file, so that expected values can come from the
 * same static functions that produce the delivered ones. initializeDirectory publishes parts,
 * states and results, and the read methods fill the geometry or result object handed to them, part
 * by part. They all walk the list from testReaderParts, which keeps directory, geometry and
 * results aligned by part index. Public switches select the calls that fail, and the read counters
 * go up before a switch is tested, so failed reads count too. No method checks that open was
 * called first.
 */
#include "TestDataReader.h"

#include "OrvUnstructGrid/DataElements.h"
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataNodes.h"
#include "OrvUnstructGrid/DataPart.h"
#include "OrvUnstructGrid/DataPartDisplacement.h"
#include "OrvUnstructGrid/DataPartScalar.h"
#include "OrvUnstructGrid/DataPartSymmetricTensor.h"
#include "OrvUnstructGrid/DataPartVector.h"
#include "OrvUnstructGrid/DataResultDisplacement.h"
#include "OrvUnstructGrid/DataResultScalar.h"
#include "OrvUnstructGrid/DataResultSymmetricTensor.h"
#include "OrvUnstructGrid/DataResultTransformation.h"
#include "OrvUnstructGrid/DataResultVector.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/Element.h"
#include "OrvUnstructGrid/PartInfo.h"

#include "OrvCore/Mat4d.h"
#include "OrvCore/PtrRef.h"

#include <algorithm>

using orv::PtrRef;
using orv::Str;
using orv::SymmetricTensor;
using orv::Vec3d;
using namespace orv::ug;

namespace {

struct TestReaderPart
{
    int id;
    const char* name;
    size_t nodeCount;
    size_t elementCount;
};

// Part lists of the two geometry indexes.
std::vector<TestReaderPart> testReaderParts(size_t geometryIndex)
{
    // Any index other than 0 gets the moving cube, so a geometry count raised above 2 repeats part
    // 5 instead of running out of parts.
    if (geometryIndex == 0) return {{1, "Bar", 12, 2}, {2, "Cube", 8, 1}};
    return {{5, "Moving cube", 8, 1}};
}

size_t testReaderItemCount(const TestReaderPart& part, ResultMapping mapping)
{
    // Every mapping except PER_ELEMENT counts nodes. For the bar that means 2 values per element
    // and 12 otherwise.
    return mapping == PER_ELEMENT ? part.elementCount : part.nodeCount;
}

// The first eight entries are the corners of a unit cube, and the two one-element parts reuse them
// with an offset. The last four add the face at x = 2 that the bar's second element needs, so
// reordering the table breaks the connectivity in readGeometry.
const Vec3d TEST_READER_BAR_NODES[12] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1},
                                         {1, 1, 1}, {0, 1, 1}, {2, 0, 0}, {2, 1, 0}, {2, 0, 1}, {2, 1, 1}};

} // namespace

// These lists are only what initializeDirectory announces. The read methods do not consult them,
// so a test that removes an entry changes the directory but does not make a read of that id fail.
TestDataReader::TestDataReader()
    : m_states{StateInfo(1, Str("Step 1"), 0.1), StateInfo(2, Str("Step 2"), 0.2), StateInfo(3, Str("Step 3"), 0.3)},
      m_scalars{ResultInfo(SCALAR, 1, Str("Temperature"), PER_NODE), ResultInfo(SCALAR, 7, Str("Pressure"), PER_ELEMENT)},
      m_vectors{ResultInfo(VECTOR, 3, Str("Velocity"), PER_NODE)},
      m_displacements{ResultInfo(DISPLACEMENT, 4, Str("Displacement"), PER_NODE)},
      m_tensors{ResultInfo(SYMMETRIC_TENSOR, 2, Str("Stress"), PER_ELEMENT)}
{
}

bool TestDataReader::fail(Error* error) const
{
    // With NO_ERROR the caller's error object is left untouched, which lets a test see a failure
    // that carries no code.
    if (m_failCode != Error::NO_ERROR) Error::safeSetErrorCode(error, m_failCode);
    return false;
}

// Counts the read and tells whether it is to fail. The result is the reverse of fail: true means
// the caller must stop and return false, with the error already set.
bool TestDataReader::failsResult(ResultType type, int id, Error* error)
{
    ++m_resultReads[std::make_pair(static_cast<int>(type), id)];
    if (m_failingResults.count(std::make_pair(static_cast<int>(type), id)) == 0) return false;
    fail(error);
    return true;
}

int TestDataReader::reads(ResultType type, int id) const
{
    // A lookup with find works in a const method and adds no zero entry for a result that was not
    // read.
    const auto it = m_resultReads.find(std::make_pair(static_cast<int>(type), id));
    return it == m_resultReads.end() ? 0 : it->second;
}

int TestDataReader::totalResultReads() const
{
    int total = 0;
    // Transformation reads have their own counter and are not part of this sum.
    for (const auto& entry : m_resultReads) total += entry.second;
    return total;
}

bool TestDataReader::open(const Str& path, Error* error)
{
    // The call and its path are recorded before the failure switch is tested, so a failed open
    // leaves its trace as well.
    ++m_opens;
    m_openedPath = path;
    return m_failOpen ? fail(error) : true;
}

void TestDataReader::close()
{
    ++m_closes;
}

bool TestDataReader::initializeDirectory(DataSourceDirectory* directory, Error* error)
{
    // Tested before anything is written, so a failing call leaves the directory as it was.
    if (m_failInitialize) return fail(error);
    for (size_t g = 0; g < m_geometryCount; ++g)
    {
        for (const TestReaderPart& part : testReaderParts(g)) directory->setPartInfo(g, PartInfo(part.id, Str(part.name)));
    }
    for (const StateInfo& state : m_states) directory->setStateInfo(state);
    for (const ResultInfo& info : m_scalars) directory->setScalarResultInfo(info);
    for (const ResultInfo& info : m_vectors) directory->setVectorResultInfo(info);
    for (const ResultInfo& info : m_displacements) directory->setDisplacementResultInfo(info);
    for (const ResultInfo& info : m_tensors) directory->setSymmetricTensorResultInfo(info);
    directory->setTransformationResult(m_transformation);
    return true;
}

// Gives the position without displacement. The index must stay below 12 for the bar and below 8
// for the cubes. The state matters only outside geometry 0: node 6 of the moving cube, corner (1,
// 1, 1), lies at (3, 4, 1) in state 2.
Vec3d TestDataReader::nodePosition(int stateId, size_t geometryIndex, size_t partIndex, size_t i)
{
    if (geometryIndex == 0 && partIndex == 0) return TEST_READER_BAR_NODES[i];
    const Vec3d corner = TEST_READER_BAR_NODES[i];
    if (geometryIndex == 0) return Vec3d(corner.x(), corner.y(), corner.z() + 5.0);
    return Vec3d(corner.x() + stateId, corner.y() + 3.0, corner.z());
}

bool TestDataReader::readGeometry(int stateId, size_t geometryIndex, DataGeometry* geometry, Error* error)
{
    // The counter array has two entries, so larger indexes are served but not counted.
    if (geometryIndex < 2) ++m_geometryReads[geometryIndex];
    // The default of -1 matches none of the states 1 to 3, so no geometry read of those fails
    // unless a test picks one.
    if (stateId == m_failGeometryState) return fail(error);
    const std::vector<TestReaderPart> parts = testReaderParts(geometryIndex);
    for (size_t p = 0; p < parts.size(); ++p)
    {
        PtrRef<DataNodes> nodes = new DataNodes(false);
        std::vector<Vec3d> positions;
        for (size_t i = 0; i < parts[p].nodeCount; ++i) positions.push_back(nodePosition(stateId, geometryIndex, p, i));
        nodes->setNodes(positions);
        PtrRef<DataElements> elements = new DataElements(false, 0);
        elements->addElement(Element::HEXAHEDRONS, std::vector<unsigned int>{0, 1, 2, 3, 4, 5, 6, 7});
        // The second hexahedron uses nodes 1, 2, 5 and 6 of the first, so the two share the face
        // at x = 1. This is why the bar needs 12 nodes and not 16.
        if (parts[p].elementCount == 2)
            elements->addElement(Element::HEXAHEDRONS, std::vector<unsigned int>{1, 8, 9, 2, 5, 10, 11, 6});
        PtrRef<DataPart> part = new DataPart(parts[p].id);
        part->setNodes(nodes.get());
        part->setElements(elements.get());
        geometry->addPart(part.get());
    }
    return true;
}

double TestDataReader::scalarValue(int resultId, int stateId, size_t geometryIndex, size_t partIndex, size_t i)
{
    // Result, state, geometry and part sit at different decimal places, which makes a mixed-up
    // argument visible. Pressure (7) in state 2 on geometry 0, part 1, item 0 gives 7000 + 200 + 1
    // = 7201.
    return resultId * 1000.0 + stateId * 100.0 + static_cast<double>(geometryIndex * 10 + partIndex) + 0.5 * i;
}

Vec3d TestDataReader::vectorValue(int stateId, size_t i)
{
    // Does not depend on geometry or part. Item 3 in state 2 gives (5, 6, -1).
    return Vec3d(stateId + static_cast<double>(i), 2.0 * i, -1.0);
}

Vec3d TestDataReader::displacementOffset(int stateId)
{
    return Vec3d(0.5 * stateId, 0.25, 0.0);
}

SymmetricTensor TestDataReader::tensorValue(int stateId, size_t i)
{
    // Only the first component varies: item 1 in state 3 gives 4.
    return SymmetricTensor(stateId + static_cast<double>(i), 2.0, 3.0, 0.5, 0.25, -1.0);
}

bool TestDataReader::readScalarResult(int stateId, size_t geometryIndex, int resultId, DataResultScalar* result,
                                      Error* error)
{
    if (failsResult(SCALAR, resultId, error)) return false;
    const std::vector<TestReaderPart> parts = testReaderParts(geometryIndex);
    for (size_t p = 0; p < parts.size(); ++p)
    {
        PtrRef<DataPartScalar> part = new DataPartScalar;
        std::vector<double> values;
        // The number of values follows the mapping of the result object passed in, not the one
        // listed in m_scalars.
        for (size_t i = 0; i < testReaderItemCount(parts[p], result->resultMapping()); ++i)
            values.push_back(scalarValue(resultId, stateId, geometryIndex, p, i));
        part->setValues(values);
        result->addPart(part.get());
    }
    return true;
}

bool TestDataReader::readVectorResult(int stateId, size_t geometryIndex, int resultId, DataResultVector* result,
                                      Error* error)
{
    if (failsResult(VECTOR, resultId, error)) return false;
    const std::vector<TestReaderPart> parts = testReaderParts(geometryIndex);
    for (size_t p = 0; p < parts.size(); ++p)
    {
        // The null entry holds the place of the cube, so the position of a part in the result
        // still equals its index in the geometry.
        if (geometryIndex == 0 && p == 1)
        {
            result->addPart(nullptr);
            continue;
        }
        PtrRef<DataPartVector> part = new DataPartVector;
        std::vector<Vec3d> values;
        for (size_t i = 0; i < testReaderItemCount(parts[p], result->resultMapping()); ++i)
            values.push_back(vectorValue(stateId, i));
        part->setValues(values);
        result->addPart(part.get());
    }
    return true;
}

bool TestDataReader::readDisplacementResult(int stateId, size_t geometryIndex, int resultId,
                                            DataResultDisplacement* result, Error* error)
{
    if (failsResult(DISPLACEMENT, resultId, error)) return false;
    std::vector<TestReaderPart> parts = testReaderParts(geometryIndex);
    // The surplus part is a copy of the cube's entry and becomes index 2, one past the parts of
    // the geometry.
    if (geometryIndex == 0 && m_displacementExtraPart) parts.push_back(parts.back());
    for (size_t p = 0; p < parts.size(); ++p)
    {
        const bool first = geometryIndex == 0 && p == 0;
        // Takes precedence over m_displacementItemDelta, which has no effect once the first part
        // is null.
        if (first && m_displacementNullFirstPart)
        {
            result->addPart(nullptr);
            continue;
        }
        // The sum is formed as int so that a negative delta can shorten the part: 12 - 2 gives 10
        // positions. The delta must not go below -12, since a negative sum would turn into a huge
        // size_t.
        const size_t count = first ? static_cast<size_t>(static_cast<int>(parts[p].nodeCount) + m_displacementItemDelta)
                                   : parts[p].nodeCount;
        std::vector<Vec3d> positions;
        for (size_t i = 0; i < count; ++i)
        {
            // The surplus part takes the cube's positions through the limit of 1. The modulo keeps
            // the node index in range when the delta lengthens the bar: with 13 positions, item 12
            // repeats node 0.
            const Vec3d node = nodePosition(stateId, geometryIndex, std::min<size_t>(p, 1), i % parts[p].nodeCount);
            const Vec3d offset = displacementOffset(stateId);
            // The delivered values are displaced positions, not offsets. Node 0 of the cube in
            // state 2 becomes (0, 0, 5) + (1, 0.25, 0) = (1, 0.25, 5).
            positions.emplace_back(node.x() + offset.x(), node.y() + offset.y(), node.z() + offset.z());
        }
        PtrRef<DataPartDisplacement> part = new DataPartDisplacement;
        part->setValues(positions);
        result->addPart(part.get());
    }
    return true;
}

bool TestDataReader::readSymmetricTensorResult(int stateId, size_t geometryIndex, int resultId,
                                               DataResultSymmetricTensor* result, Error* error)
{
    if (failsResult(SYMMETRIC_TENSOR, resultId, error)) return false;
    for (const TestReaderPart& source : testReaderParts(geometryIndex))
    {
        PtrRef<DataPartSymmetricTensor> part = new DataPartSymmetricTensor;
        std::vector<SymmetricTensor> values;
        // Values restart at item 0 for each part, so with one value per element the bar gets two
        // tensors and each cube one.
        for (size_t i = 0; i < testReaderItemCount(source, result->resultMapping()); ++i)
            values.push_back(tensorValue(stateId, i));
        part->setValues(values);
        result->addPart(part.get());
    }
    return true;
}

bool TestDataReader::readTransformationResult(int /*stateId*/, size_t geometryIndex, DataResultTransformation* result,
                                              Error* error)
{
    ++m_transformationReads;
    if (m_failTransformation) return fail(error);
    // One default-constructed matrix per part, the same for all states.
    for (size_t p = 0; p < testReaderParts(geometryIndex).size(); ++p) result->addPart(orv::Mat4d());
    return true;
}
