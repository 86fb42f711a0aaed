#pragma once

// A grid model over a made-up file read by a reader of the tests' own, for the case and highlight tests.
//
// Geometry 0, the same in every state:
// - part 1 "Bar": 24 nodes in 6 layers, 5 hexahedra along x; node n at (i / 3, 2 + j, 3 + k) with i = n / 4,
//   j = (n / 2) % 2, k = n % 2, so node 12 lies at (1, 2, 3);
// - part 2 "Lines": a Beam (nodes 0, 1), a Beam_3 (nodes 0, 1, 2) and a Point (node 3) around (11, 1, 0);
// - part 3 "Plate": one Quad at x 20 to 21.
// States 1 and 2. Results: scalar 1 per node (node n: n / 24 + state - 1), scalar 2 per element (10 + element
// index), scalar 3 per element node (100 + connectivity position), vector 5 per node ((1, 0, 0)), displacement
// 4 (node moved by (0.5, 0, 0) per state after the first), and a transformation moving every part by
// (0, 0, 10). With ids, node n has id 100 + n and element e id 500 + e.

#include "cmxCase.h"

#include "OrvUnstructGrid/Element.h"
#include "OrvUnstructGrid/HitItem.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvCore/PtrRef.h"
#include "OrvCore/Vec3d.h"

#include <cstddef>
#include <vector>

namespace cmxtest {

const int CASE_NODE_SCALAR = 1;
const int CASE_ELEMENT_SCALAR = 2;
const int CASE_ELEMENT_NODE_SCALAR = 3;
const int CASE_DISPLACEMENT = 4;
const int CASE_VECTOR = 5;

const int CASE_BAR = 1;
const int CASE_LINES = 2;
const int CASE_PLATE = 3;
const int CASE_CELL = 4;

// A grid model that records the update actions asked of it.
class CaseTestGridModel : public orv::ug::UnstructGridModel
{
public:
    bool updateVisualization(UpdateAction action, orv::ug::Progress* progress, orv::ug::Error* error) override;

    std::vector<int> actions;
};

// What the file offers and what the model shows.
struct CaseTestOptions
{
    bool withIds = false;
    bool transformation = false;
    // The transformation result holds matrices for this many parts at most, the first ones.
    size_t transformationParts = static_cast<size_t>(-1);
    int fringesResultId = CASE_NODE_SCALAR;
    int displacementResultId = -1;
    std::vector<int> stateIds{1, 2};
    // A cutting plane through the bar at z = 3.5, mapping the vector when set.
    bool cuttingPlane = false;
    int cuttingPlaneVectorId = -1;
    // Part 4 "Cell": one polyhedron, a unit cube at x 30 to 31 with the nodes in hexahedron order and six
    // four-node faces, as a file's element block gives it.
    bool polyhedron = false;
};

// The undisplaced, untransformed position of node n of the bar.
orv::Vec3d caseBarNode(size_t n);

// The model built with a full update, its first frame shown (null when building failed).
orv::PtrRef<CaseTestGridModel> buildCaseTestModel(const CaseTestOptions& options = CaseTestOptions());

// A case over a new model of the options.
orv::PtrRef<cmx::Case> buildTestCase(const CaseTestOptions& options = CaseTestOptions());

// A hit on a part in the frame the model shows.
orv::ug::HitItem caseTestHit(const orv::ug::UnstructGridModel& model, int partId, size_t elementIndex, size_t nodeIndex,
                             size_t localNodeIndex);

} // namespace cmxtest
