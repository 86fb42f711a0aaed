#pragma once

#include "OrvUnstructGrid/DataReader.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/StateInfo.h"

#include "OrvCore/Str.h"
#include "OrvCore/SymmetricTensor.h"
#include "OrvCore/Vec3d.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

// A reader of a made-up file with two geometries, for the tests of the reader data source.
// - Geometry 0, shared by every state: part 1 (two hexahedra on 12 nodes) and part 2 (one hexahedron on
//   8 nodes). Geometry 1, transient: part 5, one hexahedron moved by the state id along x.
// - States 1, 2 and 3. Results on every geometry: scalars 1 "Temperature" (per node) and 7 "Pressure"
//   (per element), vector 3 "Velocity" (per node, no values on part 2), displacement 4 "Displacement"
//   (nodes moved by (0.5 * state, 0.25, 0)), symmetric tensor 2 "Stress" (per element), transformations.
// Tests change the description and the failure switches between opens; the counters record every call.
class TestDataReader : public orv::ug::DataReader
{
public:
    TestDataReader();

    bool open(const orv::Str& path, orv::ug::Error* error) override;
    void close() override;
    size_t geometryCount() override { return m_geometryCount; }
    bool initializeDirectory(orv::ug::DataSourceDirectory* directory, orv::ug::Error* error) override;
    bool isTransientGeometry(size_t geometryIndex) override { return geometryIndex == 1; }
    bool readGeometry(int stateId, size_t geometryIndex, orv::ug::DataGeometry* geometry,
                      orv::ug::Error* error) override;
    bool readScalarResult(int stateId, size_t geometryIndex, int resultId, orv::ug::DataResultScalar* result,
                          orv::ug::Error* error) override;
    bool readVectorResult(int stateId, size_t geometryIndex, int resultId, orv::ug::DataResultVector* result,
                          orv::ug::Error* error) override;
    bool readDisplacementResult(int stateId, size_t geometryIndex, int resultId,
                                orv::ug::DataResultDisplacement* result, orv::ug::Error* error) override;
    bool readSymmetricTensorResult(int stateId, size_t geometryIndex, int resultId,
                                   orv::ug::DataResultSymmetricTensor* result, orv::ug::Error* error) override;
    bool readTransformationResult(int stateId, size_t geometryIndex, orv::ug::DataResultTransformation* result,
                                  orv::ug::Error* error) override;

    // The values the reader delivers for item i of a part.
    static double scalarValue(int resultId, int stateId, size_t geometryIndex, size_t partIndex, size_t i);
    static orv::Vec3d vectorValue(int stateId, size_t i);
    static orv::Vec3d displacementOffset(int stateId);
    static orv::SymmetricTensor tensorValue(int stateId, size_t i);
    // The undisplaced node i of a part.
    static orv::Vec3d nodePosition(int stateId, size_t geometryIndex, size_t partIndex, size_t i);

    // Reads of the result (type, id), geometries by index, and all result reads together.
    int reads(orv::ug::ResultType type, int id) const;
    int totalResultReads() const;

    // The file's description.
    size_t m_geometryCount = 2;
    std::vector<orv::ug::StateInfo> m_states;
    std::vector<orv::ug::ResultInfo> m_scalars;
    std::vector<orv::ug::ResultInfo> m_vectors;
    std::vector<orv::ug::ResultInfo> m_displacements;
    std::vector<orv::ug::ResultInfo> m_tensors;
    bool m_transformation = true;

    // Failures: open, directory, the geometry reads of one state, the results (type, id) listed; each
    // sets m_failCode (none for NO_ERROR).
    bool m_failOpen = false;
    bool m_failInitialize = false;
    int m_failGeometryState = -1;
    std::set<std::pair<int, int>> m_failingResults;
    bool m_failTransformation = false;
    orv::ug::Error::Code m_failCode = orv::ug::Error::NO_ERROR;
    // Displacements of geometry 0: positions added to (or taken from) part 0, part 0 without values, one
    // part more than the geometry has.
    int m_displacementItemDelta = 0;
    bool m_displacementNullFirstPart = false;
    bool m_displacementExtraPart = false;

    // Calls.
    int m_opens = 0;
    int m_closes = 0;
    orv::Str m_openedPath;
    int m_geometryReads[2] = {0, 0};
    int m_transformationReads = 0;
    std::map<std::pair<int, int>, int> m_resultReads;

private:
    bool fail(orv::ug::Error* error) const;
    bool failsResult(orv::ug::ResultType type, int id, orv::ug::Error* error);
};
