#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Derived/XQBasicParticle.h"
#include "LibUnstructGrid/Derived/XQElementStepParticle.h"
#include "LibUnstructGrid/Derived/XQParticleComputeStatus.h"
#include "LibUnstructGrid/Derived/XQParticlePartParams.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace
{

// A hexahedron block with neighbour information and one velocity per node, wired into part parameters
// the way the display part fills them (the display part and the data state are opaque stand-ins).
class ParticleFixturePart
{
public:
    ParticleFixturePart(int nx, int ny, int nz, XQVector const& velocity)
        : m_part(FemTestModels::CreateHexahedronBlockPart(nx, ny, nz))
    {
        Wire(velocity);
    }
    explicit ParticleFixturePart(zrf::ref<XQDataFEMPart> part, XQVector const& velocity) : m_part(std::move(part))
    {
        Wire(velocity);
    }

    XQParticlePartParams const& Params() const { return m_params; }
    XQParticlePartParams& Params() { return m_params; }
    std::vector<XQVector>& Velocities() { return m_velocities; }
    XQDataFEMElements const* Elements() const { return m_part->GetElements(); }

private:
    void Wire(XQVector const& velocity)
    {
        m_part->GetElements()->ComputeNeighbourInformation();
        const int n = m_part->GetNumNodes();
        m_velocities.assign(static_cast<size_t>(n), velocity);
        m_params.m_part = reinterpret_cast<XQPart*>(&m_standIn);
        m_params.m_dataState = reinterpret_cast<XQDataState*>(&m_standIn);
        m_params.m_elements = m_part->GetElements();
        m_params.m_nodes = m_part->GetNodes();
        m_params.m_nodePositions = m_part->GetNodes()->GetNodePtr();
        m_params.m_nodeVelocities = m_velocities.data();
    }

    zrf::ref<XQDataFEMPart> m_part;
    std::vector<XQVector> m_velocities;
    XQParticlePartParams m_params;
    int m_standIn = 0;
};

XQParticleComputeStatus ParticleStartStatus(XQVector const& position, int element, double time)
{
    XQParticleComputeStatus status;
    status.m_position = position;
    status.SetLocation(0, element, -1);
    status.SetStatus(time, XQPARTICLE_IN_PART);
    return status;
}

// The per-part loop of the display part: steps until a status other than 0, a step that does not move,
// or the point budget; the start is the first point.
std::vector<XQParticleComputeStatus> RunPartLoop(XQParticleTraceMethod const& method, XQParticlePartParams const& params,
                                                 XQParticleComputeStatus const& start, bool backward, int maxPoints)
{
    std::vector<XQParticleComputeStatus> points{start};
    XQParticleComputeStatus current = start;
    while (static_cast<int>(points.size()) < maxPoints)
    {
        XQParticleComputeStatus next;
        XQVector velocity;
        EXPECT_TRUE(method.ComputePoint(params, backward, current, &next, &velocity));
        if (next.m_position == current.m_position)
        {
            points.back().m_status = XQPARTICLE_STOPPED;
            break;
        }
        points.push_back(next);
        if (next.m_status != XQPARTICLE_IN_PART)
            break;
        current = next;
    }
    return points;
}

} // namespace

TEST(XQParticleMethod, ZeroAndUndefinedVelocitiesStopTheParticle)
{
    XQBasicParticle method;
    struct Case
    {
        char const* name;
        XQVector velocity;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (Case const& c : {Case{"zero", XQVector()}, Case{"undefined", XQVector(DBL_MAX, DBL_MAX, DBL_MAX)},
                          Case{"nan", XQVector(nan, 0, 0)}, Case{"overflowing", XQVector(1e308, 1e308, 0)}})
    {
        ParticleFixturePart part(1, 1, 1, c.velocity);
        const XQParticleComputeStatus start = ParticleStartStatus(XQVector(0.5, 0.5, 0.5), 0, 2.0);
        XQParticleComputeStatus next;
        XQVector velocity(9, 9, 9);
        ASSERT_TRUE(method.ComputePoint(part.Params(), false, start, &next, &velocity)) << c.name;
        EXPECT_EQ(next.m_status, XQPARTICLE_STOPPED) << c.name;
        EXPECT_EQ(next.m_position, start.m_position) << c.name;
        EXPECT_EQ(next.m_time, 2.0) << c.name;
        EXPECT_EQ(velocity, XQVector()) << c.name;
    }
}

TEST(XQParticleMethod, BasicMethodCrossesARowOfHexahedra)
{
    XQBasicParticle method;
    ParticleFixturePart part(4, 1, 1, XQVector(2, 0, 0));

    // Forward: each step ends on the next shared face and continues in the neighbour on its entry face.
    std::vector<XQParticleComputeStatus> trace =
        RunPartLoop(method, part.Params(), ParticleStartStatus(XQVector(0.5, 0.5, 0.5), 0, 0.0), false, 100);
    ASSERT_EQ(trace.size(), 5u);
    for (int k = 1; k <= 4; ++k)
    {
        XQParticleComputeStatus const& s = trace[static_cast<size_t>(k)];
        EXPECT_NEAR(s.m_position.x, k, 1e-12) << k;
        EXPECT_NEAR(s.m_position.y, 0.5, 1e-12) << k;
        EXPECT_NEAR(s.m_position.z, 0.5, 1e-12) << k;
        EXPECT_NEAR(s.m_time, (k - 0.5) / 2.0, 1e-12) << k; // face distance / |v|
        if (k < 4)
        {
            EXPECT_EQ(s.m_status, XQPARTICLE_IN_PART) << k;
            EXPECT_EQ(s.m_elementIndex, k) << k;
            EXPECT_EQ(s.m_faceIndex, 5) << k; // the -x face of the next hexahedron
        }
    }
    EXPECT_EQ(trace.back().m_status, XQPARTICLE_LEFT_PART);
    EXPECT_EQ(trace.back().m_elementIndex, -1);

    // Backward: along -x with falling time.
    trace = RunPartLoop(method, part.Params(), ParticleStartStatus(XQVector(3.5, 0.5, 0.5), 3, 10.0), true, 100);
    ASSERT_EQ(trace.size(), 5u);
    for (int k = 1; k <= 4; ++k)
    {
        EXPECT_NEAR(trace[static_cast<size_t>(k)].m_position.x, 4 - k, 1e-12) << k;
        EXPECT_NEAR(trace[static_cast<size_t>(k)].m_time, 10.0 - (k - 0.5) / 2.0, 1e-12) << k;
    }
    EXPECT_EQ(trace[1].m_elementIndex, 2);
    EXPECT_EQ(trace[1].m_faceIndex, 3);
    EXPECT_EQ(trace.back().m_status, XQPARTICLE_LEFT_PART);
}

TEST(XQParticleMethod, MapScalarsFollowTheParticle)
{
    XQBasicParticle method;
    ParticleFixturePart part(2, 1, 1, XQVector(1, 0, 0));
    std::vector<double> scalars;
    for (int i = 0; i < part.Params().m_nodes->GetNumNodes(); ++i)
        scalars.push_back(10.0 * part.Params().m_nodePositions[i].x);

    XQParticleComputeStatus start = ParticleStartStatus(XQVector(0.5, 0.5, 0.5), 0, 0.0);
    // Without map scalars (a mapped result the part does not hold) the value is undefined, not 0.
    EXPECT_EQ(method.ComputeMapScalar(part.Params(), start), DBL_MAX);
    EXPECT_TRUE(method.ComputeMapVector(part.Params(), start).IsZero(true));
    EXPECT_TRUE(method.ComputeOrientation(part.Params(), start).IsUndefined());
    part.Params().m_nodeMapScalars = scalars.data();
    EXPECT_NEAR(method.ComputeMapScalar(part.Params(), start), 5.0, 1e-12);

    start.m_mapScalarID = XQResultID(3, -1);
    start.m_mapScalarValue = -7.0;
    XQParticleComputeStatus next;
    ASSERT_TRUE(method.ComputePoint(part.Params(), false, start, &next, nullptr));
    EXPECT_NEAR(next.m_mapScalarValue, 10.0, 1e-12); // from the corners of the face x = 1

    // Without a map result ID the carried value stays.
    start.m_mapScalarID = XQResultID();
    ASSERT_TRUE(method.ComputePoint(part.Params(), false, start, &next, nullptr));
    EXPECT_EQ(next.m_mapScalarValue, -7.0);

    // With a map result ID but no map scalars the step gives an undefined value, never the carried one.
    start.m_mapScalarID = XQResultID(3, -1);
    part.Params().m_nodeMapScalars = nullptr;
    ASSERT_TRUE(method.ComputePoint(part.Params(), false, start, &next, nullptr));
    EXPECT_EQ(next.m_mapScalarValue, DBL_MAX);
    part.Params().m_nodeMapScalars = scalars.data();

    // Incomplete parameters fail the step and give undefined values.
    XQParticlePartParams incomplete = part.Params();
    incomplete.m_dataState = nullptr;
    EXPECT_FALSE(method.ComputePoint(incomplete, false, start, &next, nullptr));
    EXPECT_EQ(method.ComputeMapScalar(incomplete, start), DBL_MAX);
    EXPECT_TRUE(method.ComputeMapVector(incomplete, start).IsUndefined());
}

TEST(XQParticleMethod, ElementStepMethodAdvancesInSubSteps)
{
    XQElementStepParticle method;
    EXPECT_EQ(method.GetNumStepsPerElement(), 20);
    ParticleFixturePart part(1, 1, 1, XQVector(0.3, 0, 0));
    std::vector<XQParticleComputeStatus> trace =
        RunPartLoop(method, part.Params(), ParticleStartStatus(XQVector(0.02, 0.5, 0.5), 0, 0.0), false, 100);
    ASSERT_EQ(trace.size(), 21u);
    for (size_t k = 1; k < 20; ++k)
    {
        EXPECT_NEAR(trace[k].m_position.x - trace[k - 1].m_position.x, 0.05, 1e-12) << k;
        EXPECT_EQ(trace[k].m_faceIndex, -1) << k;
        EXPECT_EQ(trace[k].m_elementIndex, 0) << k;
        EXPECT_NEAR(trace[k].m_time, trace[k - 1].m_time + 0.05 / 0.3, 1e-12) << k;
    }
    // The candidate 1.02 would leave the cube: the last step ends on the exit face.
    EXPECT_NEAR(trace[20].m_position.x, 1.0, 1e-12);
    EXPECT_NEAR(trace[20].m_time, 0.98 / 0.3, 1e-12);
    EXPECT_EQ(trace[20].m_status, XQPARTICLE_LEFT_PART);
}

TEST(XQParticleMethod, ParticleOnAFaceEdgeOrVertexPicksTheElementAhead)
{
    XQBasicParticle method;
    ParticleFixturePart part(3, 3, 1, XQVector(1, 1, 0));
    XQParticlePartParams const& params = part.Params();
    const int n0 = FemTestModels::GridNode(3, 3, 1, 1, 0);
    const int n1 = FemTestModels::GridNode(3, 3, 1, 1, 1);

    // On the edge x = 1, y = 1 of element 0 (on its +x face), moving diagonally: the element of cell
    // (1, 1), whose centre lies farthest ahead, on a face holding the edge.
    XQParticleComputeStatus onEdge = ParticleStartStatus(XQVector(1, 1, 0.5), 0, 0.0);
    onEdge.m_faceIndex = 3;
    const XQVector diagonal = XQVector(1, 1, 0) / std::sqrt(2.0);
    int element = -2;
    int face = -2;
    method.UpdateBouncingParticle(params, onEdge, diagonal, &element, &face);
    EXPECT_EQ(element, 4);
    ASSERT_GE(face, 0);
    int corners[8];
    int count = 0;
    method.GetSurfaceVerts(params, element, face, corners, &count);
    EXPECT_NE(std::find(corners, corners + count, n0), corners + count);
    EXPECT_NE(std::find(corners, corners + count, n1), corners + count);

    XQParticleComputeStatus next;
    ASSERT_TRUE(method.ComputePoint(params, false, onEdge, &next, nullptr));
    EXPECT_NEAR(next.m_position.x, 2.0, 1e-12);
    EXPECT_NEAR(next.m_position.y, 2.0, 1e-12);

    // Moving the other way along the diagonal: back into element 0.
    method.UpdateBouncingParticle(params, onEdge, -diagonal, &element, &face);
    EXPECT_EQ(element, 0);

    // At a corner, towards -y: among the elements using the node, the one of cell (1, 0).
    XQParticleComputeStatus onVertex = ParticleStartStatus(XQVector(1, 1, 0), 0, 0.0);
    onVertex.m_faceIndex = 3;
    method.UpdateBouncingParticle(params, onVertex, XQVector(0.6, -0.8, 0), &element, &face);
    EXPECT_EQ(element, 1);

    // Inside a face: back into the own element keeps element and face; out through it, the neighbour.
    XQParticleComputeStatus onFace = ParticleStartStatus(XQVector(1, 0.5, 0.5), 0, 0.0);
    onFace.m_faceIndex = 3;
    method.UpdateBouncingParticle(params, onFace, XQVector(-1, 0, 0), &element, &face);
    EXPECT_EQ(element, 0);
    EXPECT_EQ(face, 3);
    method.UpdateBouncingParticle(params, onFace, XQVector(1, 0, 0), &element, &face);
    EXPECT_EQ(element, 1);
    EXPECT_EQ(face, 5);
    // Out through an outer face: nothing to continue in.
    XQParticleComputeStatus onOuterFace = ParticleStartStatus(XQVector(0, 0.5, 0.5), 0, 0.0);
    onOuterFace.m_faceIndex = 5;
    method.UpdateBouncingParticle(params, onOuterFace, XQVector(-1, 0, 0), &element, &face);
    EXPECT_EQ(element, -1);
    EXPECT_EQ(face, -1);
}

TEST(XQParticleMethod, StepsThatCannotBeEvaluated)
{
    XQBasicParticle method;

    // A shell has one face: no exit face, status 4.
    {
        zrf::ref<XQDataFEMPart> part = new XQDataFEMPart;
        zrf::ref<XQNodes> nodes = FemTestModels::CreateGridNodes(1, 1, 0);
        zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
        const int quad[4] = {0, 1, 3, 2};
        elements->AddElement(XQFEM_QUADS, quad, 4);
        part->SetNodes(nodes.p());
        part->SetElements(elements.p());
        ParticleFixturePart fixture(part, XQVector(1, 0, 0));
        XQParticleComputeStatus next;
        ASSERT_TRUE(method.ComputePoint(fixture.Params(), false, ParticleStartStatus(XQVector(0.5, 0.5, 0), 0, 0.0), &next,
                                        nullptr));
        EXPECT_EQ(next.m_status, XQPARTICLE_NO_POSITION);
        EXPECT_EQ(next.m_position, XQVector(0.5, 0.5, 0));
    }

    // More than 1000 nodes in the node list: the step fails.
    {
        zrf::ref<XQDataFEMPart> part = new XQDataFEMPart;
        zrf::ref<XQNodes> nodes = FemTestModels::CreateGridNodes(1000, 0, 0);
        ASSERT_EQ(nodes->GetNumNodes(), 1001);
        std::vector<int> all(1001);
        for (int i = 0; i < 1001; ++i)
            all[static_cast<size_t>(i)] = i;
        zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
        elements->AddElement(XQFEM_UNKNOWN, all.data(), 1000);
        elements->AddElement(XQFEM_UNKNOWN, all.data(), 1001);
        part->SetNodes(nodes.p());
        part->SetElements(elements.p());
        ParticleFixturePart fixture(part, XQVector(1, 0, 0));
        XQParticleComputeStatus next;
        XQParticleComputeStatus start = ParticleStartStatus(XQVector(0.5, 0, 0), 1, 0.0);
        EXPECT_FALSE(method.ComputePoint(fixture.Params(), false, start, &next, nullptr));
        EXPECT_EQ(method.ComputeMapScalar(fixture.Params(), start), DBL_MAX);
        // Exactly 1000 nodes are still evaluated (the element has no faces: status 4).
        start.m_elementIndex = 0;
        EXPECT_TRUE(method.ComputePoint(fixture.Params(), false, start, &next, nullptr));
        EXPECT_EQ(next.m_status, XQPARTICLE_NO_POSITION);
    }
}

TEST(XQParticleMethod, CompareCopyAndClone)
{
    XQBasicParticle basic;
    XQElementStepParticle stepper;
    EXPECT_EQ(basic.GetTypeID(), 0);
    EXPECT_EQ(stepper.GetTypeID(), 1);
    EXPECT_FALSE(basic.Compare(&stepper));
    EXPECT_FALSE(stepper.Compare(&basic));

    basic.SetInterpolationMode(2);
    basic.SetUseFaceNodes(false);
    stepper.Copy(&basic);
    EXPECT_EQ(stepper.GetTypeID(), 1);
    EXPECT_EQ(stepper.GetInterpolationMode(), 2);
    EXPECT_FALSE(stepper.GetUseFaceNodes());

    stepper.SetNumStepsPerElement(7);
    zrf::ref<XQParticleTraceMethod> clone = stepper.Clone();
    EXPECT_EQ(clone->refCount(), 1);
    EXPECT_TRUE(clone->Compare(&stepper));
    XQElementStepParticle other;
    other.Copy(clone.p());
    EXPECT_TRUE(other.Compare(&stepper));
    other.SetNumStepsPerElement(8);
    EXPECT_FALSE(other.Compare(&stepper));
    basic.Copy(&other);
    EXPECT_EQ(basic.GetTypeID(), 0);

    XQResultIDArray ids;
    ids.AddGrow(XQResultID(1, -1));
    EXPECT_EQ(basic.GetAllReferencedScalarIDs(&ids), 0);
    EXPECT_EQ(ids.GetNumItems(), 0);
    XQParticlePartParams params;
    EXPECT_FALSE(params.IsValid());
    EXPECT_TRUE(basic.UpdateAdditionalPartParams(XQParticleComputeStatus(), &params));
}
