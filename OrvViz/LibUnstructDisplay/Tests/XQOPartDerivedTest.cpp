/*
 * Cuts, iso-volumes and particle traces are computed here on one display part of a small generated
 * model and checked against positions worked out by hand. The fixture opens the in-memory
 * database, generates a single frame and gives the tests access to that frame and its part. A test
 * then sets a matrix, a vector scale or a frame type, calls a compute method on the part and reads
 * the vertices or points that come back. Extraction results are heap objects the tests take
 * ownership of; a null result or a count of -1 means nothing was computed.
 */
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQIsoVolumeParameters.h"
#include "LibUnstructGrid/Derived/XQParticleComputeStatus.h"
#include "LibUnstructGrid/Derived/XQParticlePartParams.h"
#include "LibUnstructGrid/Derived/XQParticleTraceMethod.h"
#include "LibUnstructGrid/Tests/XQDatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// A frame set over the in-memory test database (part 0: 2 x 1 x 1 unit hexahedra at the origin), one
// frame of state 100 with scalar 1 per element, vector 3 per node and displacement 4 (0, 0, 0.5).
class PartDerived : public ::testing::Test
{
protected:
    // The capabilities are set before the display model is generated, because configuring them
    // deletes the frames a frame set holds. A failed assertion in here is fatal and keeps the test
    // body from running, so Frame() can index frame 0 without a check.
    void SetUp() override
    {
        m_reader = new XQTestDataInterface;
        m_database = new XQDatabase(m_reader);
        ASSERT_TRUE(m_database->Open(nullptr, nullptr));
        m_frameSet = new XQFrameSet;
        zrf::OpenGLCapabilities caps;
        caps.configureDesktopOpenGLSupport(3, 3, true);
        m_frameSet->ConfigureRenderingCapabilities(caps);
        m_frameSet->SetDatabase(m_database.p());
        XQFrameGenerator* g = m_frameSet->GetGenerator();
        XQIntArray states;
        states.AddGrow(100);
        g->SetStateIDs(states);
        g->SetFEMModelID(0);
        g->SetFringeResultID(XQResultID(1, -1));
        g->SetVectorResultID(XQResultID(3, -1));
        g->m_displacementResultID = 4;
        ASSERT_TRUE(g->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
        ASSERT_EQ(1, m_frameSet->GetNumFrames());
    }

    XQFrame* Frame() { return m_frameSet->GetFrame(0); }
    XQPart* Part() { return Frame()->GetPart(0); }

    // Sets the transformation switch along with the matrix, so a test places the part in one call.
    // A second call replaces the earlier placement, as when the first test goes from a translation
    // to a flattening scale.
    void SetPartMatrix(const XQMatrix4& matrix)
    {
        XQFrameSetPartAttributes* attributes = m_frameSet->GetPartAttributes(0);
        attributes->GetPartAttributes().SetTransformations(true);
        attributes->SetTransformationMatrix(&matrix);
    }

    // The position is global: for a part with a matrix, the plane is given where the part is
    // placed, not in the part's own coordinates.
    static XQCutPlaneParameters Plane(const XQVector& pos, const XQVector& normal)
    {
        XQCutPlaneParameters params;
        params.SetID(1);
        params.SetPos(pos);
        params.SetNormal(normal);
        return params;
    }

    // Equal low and high values mean that the section is flat across the axis. With no vertices
    // low stays at 1e30 and high at -1e30, so an empty result fails the comparisons instead of
    // passing unnoticed. The result must have a vertex array.
    static void VertexRange(const XQFeatureExtractionResult& result, int axis, double* low, double* high)
    {
        *low = 1e30;
        *high = -1e30;
        for (size_t i = 0; i < result.m_vertices->size(); ++i) {
            const double v = (*result.m_vertices)[i][axis];
            *low = std::min(*low, v);
            *high = std::max(*high, v);
        }
    }

    XQTestDataInterface* m_reader = nullptr; // owned by the database
    zrf::ref<XQDatabase> m_database;
    zrf::ref<XQFrameSet> m_frameSet;
};

// Steps by a fixed offset, or stands still.
class PartDerivedStepper : public XQParticleTraceMethod
{
public:
    explicit PartDerivedStepper(const XQVector& step) : m_step(step) {}
    // Copies the whole current status first, so that everything except position and time carries
    // over to the next step. It reports success even for a zero step and still advances the time
    // by 1, so a trace that stands still cannot be recognised from the return value or the time.
    bool ComputePoint(const XQParticlePartParams&, bool, const XQParticleComputeStatus& current,
                      XQParticleComputeStatus* next, XQVector*) const override
    {
        *next = current;
        next->m_position = current.m_position + m_step;
        next->m_time = current.m_time + 1.0;
        return true;
    }
    double ComputeMapScalar(const XQParticlePartParams&, const XQParticleComputeStatus&) const override { return 0.0; }
    XQVector ComputeMapVector(const XQParticlePartParams&, const XQParticleComputeStatus&) const override
    {
        return XQVector();
    }
    XQVector ComputeOrientation(const XQParticlePartParams&, const XQParticleComputeStatus&) const override
    {
        return XQVector();
    }
    XQParticleTraceMethod* Clone() const override { return new PartDerivedStepper(m_step); }

private:
    XQVector m_step;
};

} // namespace

// The part is moved by 10 along x, so the global plane x = 11 lies at 11 - 10 = 1 in part
// coordinates, between the two cells that span 0 to 2.
TEST_F(PartDerived, CutPlaneRunsInThePartsOwnCoordinates)
{
    XQMatrix4 translation;
    translation.LoadIdentity();
    translation.Translate(10, 0, 0);
    SetPartMatrix(translation);
    std::unique_ptr<XQFeatureExtractionResult> result(Part()->ComputeCutPlane(Plane(XQVector(11, 0, 0), XQVector(1, 0, 0))));
    ASSERT_NE(nullptr, result);
    double low = 0;
    double high = 0;
    VertexRange(*result, 0, &low, &high);
    EXPECT_DOUBLE_EQ(1.0, low);
    EXPECT_DOUBLE_EQ(1.0, high);
    // The vertices stay in part coordinates, so the result has to carry the placement: 1 + 10
    // brings the section back to the global x = 11.
    EXPECT_DOUBLE_EQ(10.0, result->m_transformationMatrix(0, 3));
    EXPECT_EQ(Part()->GetID(), result->m_partInstanceID);
    EXPECT_EQ(0, result->m_partIndex);
    std::unique_ptr<XQFeatureExtractionResult> undeformed(
        Part()->ComputeUndeformedCutPlane(Plane(XQVector(11, 0, 0), XQVector(1, 0, 0))));
    ASSERT_NE(nullptr, undeformed);
    EXPECT_DOUBLE_EQ(10.0, undeformed->m_transformationMatrix(0, 3));

    // A part scaled to nothing has no inverse placement: nothing is cut, no step traced.
    XQMatrix4 flat;
    flat.LoadIdentity();
    flat.Scale(0, 1, 1);
    SetPartMatrix(flat);
    // On the unscaled block the plane x = 0.5 would pass through the first cell, so the null
    // result comes from the matrix and not from a plane that misses the part.
    EXPECT_EQ(nullptr, Part()->ComputeCutPlane(Plane(XQVector(0.5, 0, 0), XQVector(1, 0, 0))));
    EXPECT_EQ(nullptr, Part()->ComputeUndeformedCutPlane(Plane(XQVector(0.5, 0, 0), XQVector(1, 0, 0))));
    XQParticleComputeStatus start;
    start.m_position = XQVector(0.5, 0.5, 0.5);
    start.m_vectorID = XQResultID(3, -1);
    PartDerivedStepper stepper(XQVector(0.1, 0, 0));
    XQVectorArray points;
    // Here -1 stands for a trace that could not start, as opposed to a number of points, and the
    // output array is left empty.
    EXPECT_EQ(-1, Part()->ComputeParticleTrace(&stepper, 5, 1e300, false, start, nullptr, &points, nullptr, nullptr,
                                               nullptr, nullptr, nullptr));
    EXPECT_EQ(0, points.GetNumItems());
}

TEST_F(PartDerived, MappedResultsFollowThePerNodeSwitches)
{
    XQCutPlaneParameters params = Plane(XQVector(1.5, 0, 0), XQVector(1, 0, 0));
    params.SetMapScalarID(XQResultID(1, -1));
    params.SetUsePerNodeScalarResult(false);
    std::unique_ptr<XQFeatureExtractionResult> own(Part()->ComputeCutPlane(params));
    ASSERT_NE(nullptr, own);
    ASSERT_NE(nullptr, own->m_mapScalarResult);
    EXPECT_EQ(XQFEM_RESMAPPING_ELEMENT, own->m_mapScalarResult->GetResultMapping());
    // The node averages are computed on the frame's data state before the cut that asks for
    // per-node values. The iso-volume further down asks for the per-node scalar too, so it also
    // depends on this step coming first.
    XQDataPartScalarResult* stress = Frame()->GetDataState()->GetScalarPart(Part()->GetID(), XQResultID(1, -1));
    ASSERT_NE(nullptr, stress);
    ASSERT_TRUE(stress->ComputeNodeAverage(Part()->GetDataPart()));
    params.SetUsePerNodeScalarResult(true);
    std::unique_ptr<XQFeatureExtractionResult> averaged(Part()->ComputeCutPlane(params));
    ASSERT_NE(nullptr, averaged);
    ASSERT_NE(nullptr, averaged->m_mapScalarResult);
    EXPECT_EQ(XQFEM_RESMAPPING_NODES, averaged->m_mapScalarResult->GetResultMapping());

    XQIsoVolumeParameters volume;
    volume.SetID(1);
    volume.SetIsoScalarID(XQResultID(1, -1));
    volume.SetUsePerNodeScalarResultForCompute(true);
    // The range is far wider than the test values, so the limits do not cut the volume away and a
    // mapped vector is there to check.
    volume.SetMinIsoScalarValue(-1e9);
    volume.SetMaxIsoScalarValue(1e9);
    volume.SetMapVectorID(XQResultID(3, -1));
    volume.SetUsePerNodeVectorResult(true);
    std::unique_ptr<XQFeatureExtractionResult> iso(Part()->ComputeIsoVolume(volume));
    ASSERT_NE(nullptr, iso);
    ASSERT_NE(nullptr, iso->m_mapVectorResult);
    EXPECT_EQ(XQFEM_RESMAPPING_NODES, iso->m_mapVectorResult->GetResultMapping());
}

TEST_F(PartDerived, MappedVectorsDisplaceTheSectionAlongItsNormal)
{
    // Vector 3 is (1, 0, 0) at every node of state 100: along a plane normal x it moves the section by
    // the scale factor, within a plane z = 0.5 it leaves it.
    XQVectorSettings* settings = m_frameSet->GetVectorSettings(XQResultID(3, -1));
    ASSERT_NE(nullptr, settings);
    // With automatic scaling off, the factor 3.0 applies as it stands and the expected offset can
    // be written down directly.
    settings->EnableAutoScale(false);
    settings->SetVectorScaleFactor(3.0);
    struct Case
    {
        XQVector normal;
        int axis;
        double expected;
    };
    // The first section starts at x = 1.5 and moves by 3.0 * 1 to x = 4.5. For the second, the
    // vector has no z component, so z stays 0.5. Only the axis along the normal is read in each
    // case.
    for (const Case& c : {Case{XQVector(1, 0, 0), 0, 1.5 + 3.0}, Case{XQVector(0, 0, 1), 2, 0.5}}) {
        XQCutPlaneParameters params = Plane(XQVector(1.5, 0.5, 0.5), c.normal);
        params.SetMapVectorID(XQResultID(3, -1));
        params.SetUseMappedVectorAsDisplacements(true);
        std::unique_ptr<XQFeatureExtractionResult> result(Part()->ComputeCutPlane(params));
        ASSERT_NE(nullptr, result);
        double low = 0;
        double high = 0;
        VertexRange(*result, c.axis, &low, &high);
        EXPECT_NEAR(c.expected, low, 1e-6) << c.axis;
        EXPECT_NEAR(c.expected, high, 1e-6) << c.axis;
    }
}

TEST_F(PartDerived, ModeShapeFramesCutTheInterpolatedNodes)
{
    Frame()->SetFrameType(XQ_FRAME_MODE_SHAPE);
    // The expected heights hold for a cut through nodes interpolated outside the shader, so the
    // test stops if shader-based animation is active.
    ASSERT_FALSE(m_frameSet->GetShaderBasedModeShapeAnimationActive());
    for (float factor : {0.0f, 0.5f}) {
        Frame()->SetModeShapeInterpolationFactor(factor);
        std::unique_ptr<XQFeatureExtractionResult> result(Part()->ComputeCutPlane(Plane(XQVector(1.5, 0, 0), XQVector(1, 0, 0))));
        ASSERT_NE(nullptr, result);
        double low = 0;
        double high = 0;
        VertexRange(*result, 2, &low, &high);
        // Displacement 4 lifts the nodes by 0.5 in z, scaled by the factor. At 0 the section spans
        // z = 0 to 1, at 0.5 it spans 0.25 to 1.25.
        EXPECT_NEAR(0.5 * factor, low, 1e-6) << factor;
        EXPECT_NEAR(1.0 + 0.5 * factor, high, 1e-6) << factor;
    }
}

TEST_F(PartDerived, TraceStepsStoreThePointsAndStopWhenStanding)
{
    XQParticleComputeStatus start;
    start.m_position = XQVector(0.5, 0.5, 0.5);
    start.m_time = 0.0;
    start.m_vectorID = XQResultID(3, -1);
    PartDerivedStepper moving(XQVector(0.1, 0, 0));
    XQVectorArray points;
    XQRealArray times;
    XQParticleComputeStatus end;
    EXPECT_EQ(1, Part()->ComputeParticleTrace(&moving, 1, 1e300, false, start, &end, &points, &times, nullptr,
                                              nullptr, nullptr, nullptr));
    ASSERT_EQ(1, points.GetNumItems());
    EXPECT_EQ(start.m_position, points[0]);
    EXPECT_EQ(1, times.GetNumItems());

    // Emptied so that the indices below refer to this run alone.
    points.SetNumItems(0);
    EXPECT_EQ(3, Part()->ComputeParticleTrace(&moving, 3, 1e300, false, start, &end, &points, nullptr, nullptr,
                                              nullptr, nullptr, nullptr));
    // The start counts as the first point, so three points lie at x = 0.5, 0.6 and 0.7, only two
    // steps from the start. The tolerance absorbs the rounding from adding 0.1 repeatedly.
    EXPECT_NEAR(0.7, points[2].x, 1e-12);

    // Five points are allowed, but the position does not change, so the trace ends with the start
    // point alone and reports the stop in the end status.
    PartDerivedStepper standing(XQVector(0, 0, 0));
    points.SetNumItems(0);
    EXPECT_EQ(1, Part()->ComputeParticleTrace(&standing, 5, 1e300, false, start, &end, &points, nullptr, nullptr,
                                              nullptr, nullptr, nullptr));
    EXPECT_EQ(XQPARTICLE_STOPPED, end.m_status);
}
