/*
 * Checks the mesh that XQParticleTraceExtruder sweeps along a particle trace, as a tube of
 * 12-vertex rings or a ribbon of 8-vertex sections. The tests build a trace with TraceOf, hand it
 * to an extruder, call a Make function and read the arrays by position, so they fix the vertex
 * order within a ring as well as its shape. The Make call comes first, since it fills the arrays
 * that the drawable is created from. The last two tests narrow a drawable to the triangles of a
 * range of trace points.
 */
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfPrimitiveSetIndexedUIntScoped.h"
#include "LibRender/zrfPrimitiveSetIndexedUShortScoped.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructGrid/Derived/XQParticleTraceExtruder.h"
#include "LibUnstructGrid/Tests/XQDerivedTestMapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

// Mind the argument order: this helper takes orientations before scalars, while Configure takes
// scalars before orientations. The kinds are chosen before the first AddPoint, so tests that set
// scalars or orientations later ask for them here.
zrf::ref<XQParticleTraceData> TraceOf(std::vector<XQVector> const& points, bool withOrientations = false,
                                      bool withScalars = false)
{
    zrf::ref<XQParticleTraceData> trace = new XQParticleTraceData;
    trace->Configure(false, withScalars, withOrientations, 0);
    for (XQVector const& p : points) {
        trace->AddPoint(p);
    }
    return trace;
}

XQVector AsXQ(zrf::Vec3f const& v) { return XQVector(v.x(), v.y(), v.z()); }

// Offset of ring vertex k of ring j from the centre.
XQVector RingOffset(XQParticleTraceExtruder const& e, int N, int j, int k, XQVector const& centre)
{
    // Rings are stored one after another, so vertex 3 of ring 1 of a tube is at 12 * 1 + 3 = 15. j
    // counts rings, not trace points; the two differ when points repeat.
    return AsXQ((*e.vertices())[static_cast<size_t>(N * j + k)]) - centre;
}

void ExpectNear(XQVector const& expected, XQVector const& actual, double tol, char const* what)
{
    EXPECT_NEAR(expected.x, actual.x, tol) << what;
    EXPECT_NEAR(expected.y, actual.y, tol) << what;
    EXPECT_NEAR(expected.z, actual.z, tol) << what;
}

// The largest and smallest distance of a ring's vertices from its centre.
void RingRadii(XQParticleTraceExtruder const& e, int j, XQVector const& centre, double* lo, double* hi)
{
    *lo = 1e300;
    *hi = 0.0;
    // The count is fixed at 12, so this works for tube rings only.
    for (int k = 0; k < 12; ++k) {
        const double d = RingOffset(e, 12, j, k, centre).Length();
        *lo = std::min(*lo, d);
        *hi = std::max(*hi, d);
    }
}

} // namespace

// Checks each ring of a straight path as a circle: vertices at distance r, at right angles to the
// path, with normals pointing straight out. Three points give 3 * 12 = 36 vertices, and 2 segments
// of 12 quads give 2 * 12 * 2 * 3 = 144 indices.
TEST(XQParticleTraceExtruderTest, StraightCylinderRingsAreCirclesStartingTowardsUp)
{
    const float r = 0.25f;
    // Along Y the carried up vector (1, 0, 0) stays; along X it becomes the perpendicular (0, 1, 0).
    struct Case
    {
        XQVector step;
        XQVector firstDirection;
    };
    const Case cases[] = {{{0, 1, 0}, {1, 0, 0}}, {{2, 0, 0}, {0, 1, 0}}};
    for (Case const& c : cases) {
        const XQVector p0(1, 2, 3);
        zrf::ref<XQParticleTraceData> trace = TraceOf({p0, p0 + c.step, p0 + 2 * c.step});
        zrf::ref<XQParticleTraceExtruder> extruder = new XQParticleTraceExtruder(trace.p());
        ASSERT_TRUE(extruder->MakeCylinderExtrusion(r, nullptr));
        ASSERT_EQ(36u, extruder->vertices()->size());
        ASSERT_EQ(36u, extruder->normals()->size());
        ASSERT_EQ(144u, extruder->triangleIndices()->size());
        EXPECT_EQ(nullptr, extruder->textureCoords());
        XQVector axis = c.step;
        axis.Normalize();
        for (int j = 0; j < 3; ++j) {
            const XQVector centre = p0 + j * c.step;
            for (int k = 0; k < 12; ++k) {
                const XQVector offset = RingOffset(*extruder, 12, j, k, centre);
                EXPECT_NEAR(r, offset.Length(), 1e-6);
                EXPECT_NEAR(0.0, offset.Dot(axis), 1e-6);
                XQVector n = AsXQ((*extruder->normals())[static_cast<size_t>(12 * j + k)]);
                ExpectNear(offset / r, n, 1e-6, "normal");
            }
            ExpectNear(c.firstDirection * r, RingOffset(*extruder, 12, j, 0, centre), 1e-6, "first vertex");
        }
        const std::vector<unsigned int> starts = extruder->tracePointStartConnectIndices();
        const std::vector<unsigned int> ends = extruder->tracePointEndConnectIndices();
        // Entry i covers the indices of the segment that arrives at point i, both ends included: 0
        // to 71 for point 1, 72 to 143 for point 2. No segment arrives at point 0, so its end is
        // one below its start and wraps to 0xFFFFFFFF; end - start + 1 still gives 0.
        EXPECT_EQ((std::vector<unsigned int>{0, 0, 72}), starts);
        EXPECT_EQ((std::vector<unsigned int>{0xFFFFFFFFu, 71, 143}), ends);
        // Every segment's triangles join its two rings only.
        for (size_t i = 0; i < 144; ++i) {
            const unsigned int v = (*extruder->triangleIndices())[i];
            EXPECT_TRUE(i < 72 ? v < 24 : v >= 12) << i;
        }
    }
}

// Bends the path at the middle point and measures the ring there. A round tube cut by the
// bisecting plane gives an ellipse whose short half-axis is r and whose long one is r / cos(half
// the bend).
TEST(XQParticleTraceExtruderTest, CornerRingsAreStretchedAlongTheBend)
{
    const float r = 0.5f;
    struct Case
    {
        double degrees;
        double stretch;
    };
    // At 45 degrees the long half-axis is 0.5 / 0.9239 = 0.541. At 90 degrees the divisor is
    // 0.8660254 rather than cos(45) = 0.7071, so the stretch stops at 0.5 / 0.866 = 0.577.
    const Case cases[] = {{90.0, 0.8660254}, {45.0, std::cos(22.5 * 3.141592653589793 / 180.0)}, {0.0, 1.0}};
    for (Case const& c : cases) {
        const double a = c.degrees * 3.141592653589793 / 180.0;
        const XQVector corner(0, 0, 0);
        const XQVector out(std::cos(a), std::sin(a), 0);
        // The segments have lengths 1 and 2, so a ring direction weighted by segment length would
        // miss the bisector checked below.
        zrf::ref<XQParticleTraceData> trace = TraceOf({XQVector(-1, 0, 0), corner, corner + 2 * out});
        zrf::ref<XQParticleTraceExtruder> extruder = new XQParticleTraceExtruder(trace.p());
        ASSERT_TRUE(extruder->MakeCylinderExtrusion(r, nullptr));
        double lo = 0.0;
        double hi = 0.0;
        RingRadii(*extruder, 1, corner, &lo, &hi);
        EXPECT_NEAR(r, lo, 1e-5) << c.degrees;
        EXPECT_NEAR(r / c.stretch, hi, 1e-5) << c.degrees;
        // The ring lies in the plane bisecting the joint.
        XQVector bisector = XQVector(1, 0, 0) + out;
        bisector.Normalize();
        for (int k = 0; k < 12; ++k) {
            EXPECT_NEAR(0.0, RingOffset(*extruder, 12, 1, k, corner).Dot(bisector), 1e-6) << c.degrees;
        }
        // Across the bend (along Z) the radius is r.
        EXPECT_NEAR(r, std::fabs(RingOffset(*extruder, 12, 1, 3, corner).z), 1e-5) << c.degrees;
    }
}

// A repeated point adds no direction to sweep along, so 4 points yield only 3 rings and 2
// segments. The start and end lists still have one entry per trace point, and the points without
// an arriving segment get the empty range.
TEST(XQParticleTraceExtruderTest, RepeatedPointsGetNoRing)
{
    zrf::ref<XQParticleTraceData> trace = TraceOf({{0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 2}});
    zrf::ref<XQParticleTraceExtruder> extruder = new XQParticleTraceExtruder(trace.p());
    ASSERT_TRUE(extruder->MakeCylinderExtrusion(1.0f, nullptr));
    EXPECT_EQ(36u, extruder->vertices()->size());
    ASSERT_EQ(144u, extruder->triangleIndices()->size());
    EXPECT_EQ((std::vector<unsigned int>{0, 0, 0, 72}), extruder->tracePointStartConnectIndices());
    EXPECT_EQ((std::vector<unsigned int>{0xFFFFFFFFu, 0xFFFFFFFFu, 71, 143}), extruder->tracePointEndConnectIndices());
    // The first ring (point 1) is joined to nothing before it: the first segment joins rings 0 and 1.
    std::set<unsigned int> used(extruder->triangleIndices()->ptr(), extruder->triangleIndices()->ptr() + 72);
    EXPECT_EQ(0u, *used.begin());
    EXPECT_EQ(23u, *used.rbegin());

    // Fewer than two points, or two equal ones, give no mesh and an empty drawable.
    for (std::vector<XQVector> const& points :
         {std::vector<XQVector>{{1, 1, 1}}, std::vector<XQVector>{{1, 1, 1}, {1, 1, 1}}}) {
        zrf::ref<XQParticleTraceData> small = TraceOf(points);
        zrf::ref<XQParticleTraceExtruder> none = new XQParticleTraceExtruder(small.p());
        EXPECT_TRUE(none->MakeRibbonExtrusion(1.0f, 0.1f, nullptr));
        // Two equal points leave an empty vertex array, but a single point leaves a null pointer,
        // so users of the extruder have to allow for both even though the Make call returned true.
        if (points.size() > 1) {
            EXPECT_EQ(0u, none->vertices()->size());
            zrf::ref<zrf::DrawableGeo> geo = none->CreateDrawableGeo();
            EXPECT_EQ(0u, geo->primitiveSetCount());
            none->UpdateDrawableGeo(0, 1, geo.p());
        } else {
            EXPECT_EQ(nullptr, none->vertices());
        }
    }
}

// An orientation sets the direction of ring vertex 0 for a tube and of the width for a ribbon.
// Point 0 has one of length sqrt(2), point 1 has none and point 2 has one of length 3, which
// covers scaling to unit length, carrying a direction on and replacing it.
TEST(XQParticleTraceExtruderTest, OrientationsSetTheRingStartAndTheBandWidth)
{
    const XQVector orientation(0, 1, 1);
    zrf::ref<XQParticleTraceData> trace = TraceOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, true);
    trace->SetOrientation(0, orientation);
    trace->SetOrientation(1, XQ_UNDEFINED_VECTOR);
    trace->SetOrientation(2, XQVector(0, 0, -3));

    zrf::ref<XQParticleTraceExtruder> tube = new XQParticleTraceExtruder(trace.p());
    ASSERT_TRUE(tube->MakeCylinderExtrusion(1.0f, nullptr));
    const XQVector diagonal = orientation / orientation.Length();
    ExpectNear(diagonal, RingOffset(*tube, 12, 0, 0, XQVector(0, 0, 0)), 1e-6, "oriented");
    ExpectNear(diagonal, RingOffset(*tube, 12, 1, 0, XQVector(1, 0, 0)), 1e-6, "carried");
    ExpectNear(XQVector(0, 0, -1), RingOffset(*tube, 12, 2, 0, XQVector(2, 0, 0)), 1e-6, "third");

    zrf::ref<XQParticleTraceExtruder> ribbon = new XQParticleTraceExtruder(trace.p());
    ASSERT_TRUE(ribbon->MakeRibbonExtrusion(2.0f, 0.2f, nullptr));
    // Vertices 7 and 2 are the +up/+side and -up/+side corners: the width runs along the orientation.
    for (int j = 0; j < 3; ++j) {
        // Both corners are on the same side, so the thickness of 0.2 cancels in the difference and
        // only the width of 2 is left.
        const XQVector width = AsXQ((*ribbon->vertices())[static_cast<size_t>(8 * j + 7)]) -
                               AsXQ((*ribbon->vertices())[static_cast<size_t>(8 * j + 2)]);
        ExpectNear((j == 2 ? XQVector(0, 0, -1) : diagonal) * 2.0, width, 1e-6, "width");
    }
}

// Without orientations the up direction for a path along X is Y, so the width runs along Y and the
// thickness along Z. Each segment has 4 faces of 2 triangles, so the index count is 2 * 4 * 2 * 3
// = 48.
TEST(XQParticleTraceExtruderTest, RibbonAlongXSpansYAndZ)
{
    zrf::ref<XQParticleTraceData> trace = TraceOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    zrf::ref<XQParticleTraceExtruder> extruder = new XQParticleTraceExtruder(trace.p());
    ASSERT_TRUE(extruder->MakeRibbonExtrusion(2.0f, 0.2f, nullptr));
    ASSERT_EQ(24u, extruder->vertices()->size());
    ASSERT_EQ(48u, extruder->triangleIndices()->size());
    for (int j = 0; j < 3; ++j) {
        double lo[3] = {1e300, 1e300, 1e300};
        double hi[3] = {-1e300, -1e300, -1e300};
        for (int k = 0; k < 8; ++k) {
            const XQVector p = AsXQ((*extruder->vertices())[static_cast<size_t>(8 * j + k)]);
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], p[a]);
                hi[a] = std::max(hi[a], p[a]);
            }
        }
        EXPECT_NEAR(0.0, hi[0] - lo[0], 1e-6);
        EXPECT_NEAR(2.0, hi[1] - lo[1], 1e-6);
        EXPECT_NEAR(0.2, hi[2] - lo[2], 1e-6);
    }
    // Flat faces: side (+Z), -up, -side, up, two vertices each.
    const XQVector normals[8] = {{0, 0, 1},  {0, 0, 1},  {0, -1, 0}, {0, -1, 0},
                                 {0, 0, -1}, {0, 0, -1}, {0, 1, 0},  {0, 1, 0}};
    // Each of the four corners is stored twice, because the two faces meeting there need different
    // normals.
    for (int k = 0; k < 8; ++k) {
        ExpectNear(normals[k], AsXQ((*extruder->normals())[static_cast<size_t>(k)]), 1e-6, "normal");
    }
}

// Draws parts of one mesh by moving a window over its index array instead of rebuilding it. The
// same ranges run on 32-bit and then on 16-bit indices, because the update has to handle both
// primitive set types.
TEST(XQParticleTraceExtruderTest, UpdateDrawsTheTrianglesOfAPointRange)
{
    zrf::ref<XQParticleTraceData> trace = TraceOf({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}}, false, true);
    for (int i = 0; i < 4; ++i) {
        trace->SetMapScalarValue(i, 2.0 * i);
    }
    XQDerivedTestMapper mapper(0, 10);
    zrf::ref<XQParticleTraceExtruder> extruder = new XQParticleTraceExtruder(trace.p());
    ASSERT_TRUE(extruder->MakeCylinderExtrusion(0.1f, &mapper));
    ASSERT_NE(nullptr, extruder->textureCoords());
    ASSERT_EQ(48u, extruder->textureCoords()->size());
    for (size_t v = 0; v < 48; ++v) {
        // The division v / 12 gives the ring, so a whole ring shares one coordinate: vertex 25 is
        // in ring 2 and maps the scalar 4.
        EXPECT_EQ(mapper.mapToTextureCoord(2.0 * static_cast<double>(v / 12)).x(), (*extruder->textureCoords())[v].x())
            << v;
    }

    zrf::ref<zrf::DrawableGeo> geo = extruder->CreateDrawableGeo();
    ASSERT_EQ(1u, geo->primitiveSetCount());
    EXPECT_EQ(extruder->vertices(), geo->vertexArray());
    EXPECT_EQ(extruder->textureCoords(), geo->textureCoordArray());
    EXPECT_EQ(72u, geo->triangleCount());

    struct Range
    {
        unsigned int start, end;
        size_t first, count;
    };
    // A range includes the segment that arrives at its start point, so {2, 3} runs from index 72
    // to 215, which is 144 indices. Nothing arrives at point 0, so {0, 0} is empty and {0, 3}
    // equals {1, 3}. The full range after the empty one shows that an update does not build on the
    // window before it.
    const Range ranges[] = {{0, 1, 0, 72},   {0, 0, 0, 0},    {1, 3, 0, 216},
                            {2, 3, 72, 144}, {3, 3, 144, 72}, {0, 3, 0, 216}};
    for (bool shortIndices : {false, true}) {
        if (shortIndices) {
            // The return value counts converted sets. Conversion puts a set of another type into
            // the drawable, so the loop below fetches the set anew on each pass.
            EXPECT_EQ(1u, geo->convertFromUIntToUShort());
        }
        for (Range const& r : ranges) {
            extruder->UpdateDrawableGeo(r.start, r.end, geo.p());
            zrf::PrimitiveSet const* set = geo->primitiveSet(0);
            size_t first = 0;
            size_t count = 0;
            if (auto* s16 = dynamic_cast<zrf::PrimitiveSetIndexedUShortScoped const*>(set)) {
                first = s16->scopeFirstElement();
                count = s16->scopeElementCount();
            } else if (auto* s32 = dynamic_cast<zrf::PrimitiveSetIndexedUIntScoped const*>(set)) {
                first = s32->scopeFirstElement();
                count = s32->scopeElementCount();
            } else {
                FAIL() << "unexpected primitive set";
            }
            EXPECT_EQ(shortIndices, dynamic_cast<zrf::PrimitiveSetIndexedUShortScoped const*>(set) != nullptr);
            EXPECT_EQ(r.first, first) << r.start << "-" << r.end;
            EXPECT_EQ(r.count, count) << r.start << "-" << r.end;
            EXPECT_EQ(r.count / 3, geo->triangleCount());
            if (r.start == 0 && r.end == 1) {
                // Exactly the triangles between the first two rings.
                for (size_t k = 0; k < count; ++k) {
                    EXPECT_LT(set->index(k), 24u);
                }
            }
        }
    }
}

TEST(XQParticleTraceExtruderTest, RangeWithoutTrianglesDrawsNothing)
{
    // Points 0 and 1 coincide: nothing is emitted at them, the first ring belongs to point 1.
    zrf::ref<XQParticleTraceData> trace = TraceOf({{0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 2}});
    zrf::ref<XQParticleTraceExtruder> extruder = new XQParticleTraceExtruder(trace.p());
    ASSERT_TRUE(extruder->MakeCylinderExtrusion(0.1f, nullptr));
    zrf::ref<zrf::DrawableGeo> geo = extruder->CreateDrawableGeo();
    struct Range
    {
        unsigned int start, end;
        uint64_t triangles;
    };
    // A segment belongs to the point where it ends, so {1, 2} and {2, 2} both draw the 24
    // triangles between points 1 and 2. {0, 1} and {1, 1} hold only points at which no segment
    // arrives.
    const Range ranges[] = {{0, 1, 0}, {1, 1, 0}, {1, 2, 24}, {2, 2, 24}, {3, 3, 24}, {0, 3, 48}, {0, 0, 0}};
    for (Range const& r : ranges) {
        extruder->UpdateDrawableGeo(r.start, r.end, geo.p());
        EXPECT_EQ(r.triangles, geo->triangleCount()) << r.start << "-" << r.end;
    }
}
