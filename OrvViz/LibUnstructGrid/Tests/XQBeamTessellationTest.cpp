/*
 * Tests how beam cross sections are swept between two end points into triangles, vertices and a
 * node tag for each vertex. Sections made of flat plates come out as separate boxes of 24 vertices
 * and 12 triangles, round ones as rings of eight segments. Each test fills a Solid through one
 * helper and then checks counts, positions, node tags and the facing of triangles. Facing is
 * judged by the sign of a dot product between a triangle's normal and a direction known to point
 * out of the material. The checks rely on the order in which boxes, tubes and rings are emitted,
 * so a change to that order must be matched here.
 */
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionBar.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionBox.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionChannel.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionCone.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionCylinder.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionIORH.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionL.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionPipe.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionTessellation.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionUnsymmetricI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

// Output of one tessellation. Three entries of triangles index one triangle's vertices, and nodes
// runs parallel to vertices, naming the beam node each vertex belongs to.
struct Solid
{
    std::vector<unsigned int> triangles;
    std::vector<zrf::Vector3<float>> vertices;
    std::vector<unsigned int> nodes;
};

// Calls the tessellation with no eccentricity, a scale of 1 and the node numbers 3 and 4 for start
// and end. The Solid starts out empty, so vertex indices count from 0.
Solid Tessellate(XQBeamCrossSection const& section, XQVector const& start, XQVector const& end,
                 XQVector const& direction = XQVector(0, 0, 1), bool flat = false)
{
    Solid solid;
    XQAddBeamCrossSectionTessellation(section, start, end, direction, XQVector(0, 0, 0), XQVector(0, 0, 0), 1.0f, 3, 4,
                                      &solid.triangles, &solid.vertices, &solid.nodes, flat);
    return solid;
}

XQVector ToVector(zrf::Vector3<float> const& v)
{
    return XQVector(v.x(), v.y(), v.z());
}

// Normal (not normalised) and centroid of triangle t.
void Triangle(Solid const& solid, size_t t, XQVector* normal, XQVector* centre)
{
    // The normal follows the right-hand rule from the order of the three indices, so swapping two
    // of them flips its sign. A triangle without area gives a zero normal and fails the strict
    // comparisons made by the callers.
    const XQVector a = ToVector(solid.vertices[solid.triangles[3 * t]]);
    const XQVector b = ToVector(solid.vertices[solid.triangles[3 * t + 1]]);
    const XQVector c = ToVector(solid.vertices[solid.triangles[3 * t + 2]]);
    *normal = (b - a).Cross(c - a);
    *centre = (a + b + c) / 3.0;
}

// Every box (24 consecutive vertices, 12 triangles) faces away from its own centre.
void ExpectBoxesFaceOutward(Solid const& solid, char const* name)
{
    // A failed ASSERT leaves only this helper and not the test that called it, but it does keep
    // the loop from running over an incomplete box.
    ASSERT_EQ(solid.vertices.size() % 24, 0u) << name;
    for (size_t box = 0; box < solid.vertices.size() / 24; ++box)
    {
        XQVector centre(0, 0, 0);
        // Each corner of a box is stored once for each of the three faces meeting there, so the
        // mean of the 24 vertices is the centre of the box.
        for (size_t v = 24 * box; v < 24 * box + 24; ++v)
            centre += ToVector(solid.vertices[v]);
        centre /= 24.0;
        // Relies on triangles being stored box by box in the same order as the vertices, 12 to a
        // box. Since a box is convex, a triangle faces out exactly when its normal points away
        // from the centre.
        for (size_t t = 12 * box; t < 12 * box + 12; ++t)
        {
            XQVector normal;
            XQVector triangleCentre;
            Triangle(solid, t, &normal, &triangleCentre);
            EXPECT_GT(normal.Dot(triangleCentre - centre), 0.0) << name << " box " << box << " triangle " << t;
        }
    }
}

} // namespace

// Calls a default bar through the base class and compares the outcome with the free function,
// which shows that the section passes its arguments on unchanged, node numbers included.
TEST(XQBeamTessellation, SectionsTessellateThroughTheirVirtualCall)
{
    auto bar = std::make_unique<XQBeamCrossSectionBar>();
    XQBeamCrossSection const& section = *bar;
    Solid solid;
    section.AddTessellation(XQVector(0, 0, 0), XQVector(10, 0, 0), XQVector(0, 0, 1), XQVector(0, 0, 0),
                            XQVector(0, 0, 0), 1.0f, 3, 4, &solid.triangles, &solid.vertices, &solid.nodes, false);
    const Solid direct = Tessellate(*bar, XQVector(0, 0, 0), XQVector(10, 0, 0));
    EXPECT_EQ(solid.vertices.size(), 24u);
    EXPECT_EQ(solid.triangles, direct.triangles);
    EXPECT_EQ(solid.nodes, direct.nodes);
}

// Runs the sections made of plates through the same checks: number of boxes, node tag of each
// vertex and outward facing.
TEST(XQBeamTessellation, PolygonalVertexCountsNodesAndFacing)
{
    auto iorh = std::make_unique<XQBeamCrossSectionIORH>();
    iorh->SetHeight(100);
    iorh->SetWidthTop(60);
    iorh->SetThicknessTop(3);
    iorh->SetThicknessWeb(5);
    iorh->SetWidthBottom(40);
    iorh->SetThicknessBottom(7);
    auto box = std::make_unique<XQBeamCrossSectionBox>();
    auto bar = std::make_unique<XQBeamCrossSectionBar>();
    auto l1 = std::make_unique<XQBeamCrossSectionL>();
    auto l2 = std::make_unique<XQBeamCrossSectionL>();
    auto c1 = std::make_unique<XQBeamCrossSectionChannel>();
    auto c2 = std::make_unique<XQBeamCrossSectionChannel>();
    auto ui = std::make_unique<XQBeamCrossSectionUnsymmetricI>();
    // The L and channel sections are each tried in two orientations. Mirroring a profile reverses
    // the winding of its triangles unless the order is adapted, and the facing check would show
    // that.
    for (XQBeamCrossSectionL* l : {l1.get(), l2.get()})
    {
        l->SetHeight(10);
        l->SetWidth(8);
        l->SetThicknessWeb(1);
        l->SetThicknessFlange(2);
    }
    l1->SetOrientation(1);
    l2->SetOrientation(0);
    for (XQBeamCrossSectionChannel* c : {c1.get(), c2.get()})
    {
        c->SetHeight(10);
        c->SetWidth(8);
        c->SetThicknessWeb(1);
        c->SetThicknessFlange(2);
    }
    c1->SetOrientation(1);
    c2->SetOrientation(2);
    {
        XQFloatArray values;
        for (float v : {0.f, 0.f, 20.f, 12.f, 2.f, 2.f, 3.f})
            values.AddGrow(v);
        // The lists differ in length from section to section: 7 values here, 5 for the bar and 10
        // for the unsymmetric I. A refused list ends the test, as the section would not have the
        // intended dimensions.
        ASSERT_TRUE(box->SetParameterValues(values));
        XQFloatArray barValues;
        for (float v : {0.f, 0.f, 6.f, 2.f, 4.f})
            barValues.AddGrow(v);
        ASSERT_TRUE(bar->SetParameterValues(barValues));
        XQFloatArray uiValues;
        for (float v : {0.f, 0.f, 10.f, 1.f, 6.f, 3.f, 1.f, 8.f, 5.f, 2.f})
            uiValues.AddGrow(v);
        ASSERT_TRUE(ui->SetParameterValues(uiValues));
    }

    struct Case
    {
        char const* name;
        XQBeamCrossSection const* section;
        size_t vertices;
    };
    // The vertex counts are 24 for each plate: one for the bar, two for an L, three for I, H and
    // channel shapes, and four for the walls of the hollow box.
    const Case cases[] = {{"I/H", iorh.get(), 72},  {"box", box.get(), 96},      {"bar", bar.get(), 24},
                          {"L 1", l1.get(), 48},    {"L 0", l2.get(), 48},       {"channel 1", c1.get(), 72},
                          {"channel 2", c2.get(), 72}, {"unsymmetric I", ui.get(), 72}};
    for (Case const& c : cases)
    {
        const Solid solid = Tessellate(*c.section, XQVector(0, 0, 0), XQVector(10, 0, 0));
        EXPECT_EQ(solid.vertices.size(), c.vertices) << c.name;
        // For 72 vertices this gives 72 / 24 = 3 boxes, times 12 triangles, times 3 indices, which
        // makes 108.
        EXPECT_EQ(solid.triangles.size(), c.vertices / 24 * 12 * 3) << c.name;
        ASSERT_EQ(solid.nodes.size(), c.vertices) << c.name;
        // Tags of one box, four vertices to a face: first the end face at the start node, then the
        // one at the end node, then four side faces that each run end, start, start, end.
        const unsigned int pattern[24] = {3, 3, 3, 3, 4, 4, 4, 4, 4, 3, 3, 4, 4, 3, 3, 4, 4, 3, 3, 4, 4, 3, 3, 4};
        for (size_t v = 0; v < solid.nodes.size(); ++v)
            EXPECT_EQ(solid.nodes[v], pattern[v % 24]) << c.name;
        ExpectBoxesFaceOutward(solid, c.name);
    }
}

// Fixes where the section's points land in space: plate by plate for a plain beam, then with
// section offsets, a tilted direction, eccentric ends and output appended to existing data.
TEST(XQBeamTessellation, SectionFrameOffsetsAndEccentricities)
{
    XQBeamCrossSectionIORH section;
    section.SetHeight(100);
    section.SetWidthTop(60);
    section.SetThicknessTop(3);
    section.SetThicknessWeb(5);
    section.SetWidthBottom(40);
    section.SetThicknessBottom(7);

    // Finds the range of one box's 24 vertices along y for axis 1 and along z for any other value.
    // The bounds start far outside, so the first vertex replaces both.
    auto extent = [](Solid const& solid, size_t box, int axis, float* lo, float* hi) {
        *lo = 1e30f;
        *hi = -1e30f;
        for (size_t v = 24 * box; v < 24 * box + 24; ++v)
        {
            const float value = axis == 1 ? solid.vertices[v].y() : solid.vertices[v].z();
            *lo = std::min(*lo, value);
            *hi = std::max(*hi, value);
        }
    };
    Solid solid = Tessellate(section, XQVector(0, 0, 0), XQVector(10, 0, 0));
    ASSERT_EQ(solid.vertices.size(), 72u);
    // The beam runs along x with its section upright in z, so the section's coordinates are plain
    // y and z. The rows are bottom flange, top flange and web. With a height of 100 centred on
    // zero, the 7 thick bottom flange covers z from -50 to -43 and the 3 thick top flange from 47
    // to 50. The web spans the full height and so runs through both flanges.
    const float expected[3][4] = {{-20, 20, -50, -43}, {-30, 30, 47, 50}, {-2.5f, 2.5f, -50, 50}};
    for (size_t box = 0; box < 3; ++box)
    {
        float lo = 0;
        float hi = 0;
        extent(solid, box, 1, &lo, &hi);
        EXPECT_FLOAT_EQ(lo, expected[box][0]);
        EXPECT_FLOAT_EQ(hi, expected[box][1]);
        extent(solid, box, 2, &lo, &hi);
        EXPECT_FLOAT_EQ(lo, expected[box][2]);
        EXPECT_FLOAT_EQ(hi, expected[box][3]);
    }

    // Offsets are subtracted from the section's points: the left edge of the bottom flange moves
    // from -20 to -20 - 1 = -21 and its underside from -50 to -50 - 2 = -52.
    section.SetYZOffsets(1, 2);
    solid = Tessellate(section, XQVector(0, 0, 0), XQVector(10, 0, 0));
    float lo = 0;
    float hi = 0;
    extent(solid, 0, 1, &lo, &hi);
    EXPECT_FLOAT_EQ(lo, -21);
    extent(solid, 0, 2, &lo, &hi);
    EXPECT_FLOAT_EQ(lo, -52);
    // The same section serves the checks below, whose expected values assume no offsets.
    section.SetYZOffsets(0, 0);

    // Direction (0, 1, 1): Y = (0, 0.7071, -0.7071), Z = (0, 0.7071, 0.7071). The first vertex of the
    // bottom flange is the section point (20, -50) at the start.
    solid = Tessellate(section, XQVector(0, 0, 0), XQVector(10, 0, 0), XQVector(0, 1, 1));
    const double s = 0.70710678118654752;
    // With Y and Z as above, 20 * Y - 50 * Z gives y = (20 - 50) * 0.7071 = -21.21 and z = (-20 -
    // 50) * 0.7071 = -49.50.
    EXPECT_NEAR(solid.vertices[0].y(), 20 * s - 50 * s, 1e-4);
    EXPECT_NEAR(solid.vertices[0].z(), -20 * s - 50 * s, 1e-4);

    // Eccentricities (0, 1, 0) and (0, 0, 2) scaled by 2 move the ends by (0, 2, 0) and (0, 0, 4).
    Solid moved;
    XQAddBeamCrossSectionTessellation(section, XQVector(0, 0, 0), XQVector(10, 0, 0), XQVector(0, 0, 1),
                                      XQVector(0, 1, 0), XQVector(0, 0, 2), 2.0f, 0, 1, &moved.triangles,
                                      &moved.vertices, &moved.nodes, false);
    // Moving the ends also tilts the axis, so the reference beam is drawn between the already
    // moved points. Both calls then work from the same numbers, which is why the vertices can be
    // compared exactly.
    Solid plain = Tessellate(section, XQVector(0, 2, 0), XQVector(10, 0, 4));
    ASSERT_EQ(moved.vertices.size(), plain.vertices.size());
    for (size_t v = 0; v < plain.vertices.size(); ++v)
        EXPECT_EQ(moved.vertices[v], plain.vertices[v]);

    // Appending offsets the new triangle indices by the vertices already present.
    XQAddBeamCrossSectionTessellation(section, XQVector(0, 0, 0), XQVector(10, 0, 0), XQVector(0, 0, 1),
                                      XQVector(0, 0, 0), XQVector(0, 0, 0), 1.0f, 0, 1, &moved.triangles,
                                      &moved.vertices, &moved.nodes, false);
    ASSERT_EQ(moved.triangles.size(), 2 * 108u);
    // The first beam used vertices 0 to 71, so the indices of the second must run from 72 to 72 +
    // 72 - 1 = 143. Without the shift they would point back into the first beam.
    EXPECT_EQ(*std::min_element(moved.triangles.begin() + 108, moved.triangles.end()), 72u);
    EXPECT_EQ(*std::max_element(moved.triangles.begin() + 108, moved.triangles.end()), 143u);
}

// Checks a solid cylinder and a pipe, each with shared and with flat vertices, on a slanted beam
// so that no coordinate axis can hide an error.
TEST(XQBeamTessellation, CircularShapes)
{
    XQBeamCrossSectionCylinder cylinder;
    cylinder.SetOuterDiameter(2);
    XQBeamCrossSectionPipe pipe;
    pipe.SetOuterDiameter(4);
    pipe.SetThickness(0.5f);

    struct Case
    {
        char const* name;
        XQBeamCrossSection const* section;
        bool flat;
        size_t vertices;
        size_t triangles;
    };
    // With eight segments a smooth tube has two rings of 8 vertices, a flat one four vertices for
    // each of its 8 facets; both have 16 triangles. The pipe adds an inner tube and two end rings
    // of 16 vertices and 16 triangles each. That makes 4 * 16 = 64 vertices when smooth and 32 +
    // 32 + 16 + 16 = 96 when flat. The cylinder has no end faces.
    const Case cases[] = {{"cylinder", &cylinder, false, 16, 16},
                          {"cylinder flat", &cylinder, true, 32, 16},
                          {"pipe", &pipe, false, 64, 64},
                          {"pipe flat", &pipe, true, 96, 64}};
    const XQVector start(1, 2, 3);
    const XQVector end(4, 6, 3); // length 5 along (0.6, 0.8, 0)
    const XQVector axis(0.6, 0.8, 0.0);
    for (Case const& c : cases)
    {
        const Solid solid = Tessellate(*c.section, start, end, XQVector(0, 0, 1), c.flat);
        ASSERT_EQ(solid.vertices.size(), c.vertices) << c.name;
        EXPECT_EQ(solid.triangles.size(), 3 * c.triangles) << c.name;
        const size_t s = 8;
        for (size_t v = 0; v < solid.nodes.size(); ++v)
        {
            bool atStart;
            // Smooth tubes store whole rings in turn, start then end, so v / 8 is even at the
            // start. Flat tubes store facets of four, the first two at the start. The pipe's end
            // rings come after both tubes, start ring first: vertices 32 to 47 when smooth and 64
            // to 79 when flat.
            if (!c.flat)
                atStart = v < 4 * s ? (v / s) % 2 == 0 : v < 6 * s;
            else
                atStart = v < 8 * s ? (v % 4 < 2) : v < 10 * s;
            EXPECT_EQ(solid.nodes[v], atStart ? 3u : 4u) << c.name << " vertex " << v;
            // Vertices tagged with a node lie in that node's end plane.
            const double along = (ToVector(solid.vertices[v]) - start).Dot(axis);
            EXPECT_NEAR(along, atStart ? 0.0 : 5.0, 1e-5) << c.name;
        }
        // Every face points out of the solid: tubes away from or (inner wall) towards the axis, end rings
        // away from the segment.
        const size_t tubeTriangles = 2 * s;
        for (size_t t = 0; t < solid.triangles.size() / 3; ++t)
        {
            XQVector normal;
            XQVector centre;
            Triangle(solid, t, &normal, &centre);
            const double along = (centre - start).Dot(axis);
            // Taking away the part along the axis leaves the direction from the axis to the
            // triangle, against which the tube walls are judged.
            const XQVector radial = centre - start - axis * along;
            // Triangles come in blocks of 16: outer tube, inner tube, start ring, end ring. The
            // cylinder ends after the first block. The inner wall has to face the axis, because
            // the material lies outside it.
            if (t < tubeTriangles)
                EXPECT_GT(normal.Dot(radial), 0.0) << c.name << " outer " << t;
            else if (t < 2 * tubeTriangles)
                EXPECT_LT(normal.Dot(radial), 0.0) << c.name << " inner " << t;
            else if (t < 3 * tubeTriangles)
                EXPECT_LT(normal.Dot(axis), 0.0) << c.name << " start ring " << t;
            else
                EXPECT_GT(normal.Dot(axis), 0.0) << c.name << " end ring " << t;
        }
    }
}

// A beam pointing straight down is the case where its axis is opposite to +z and their cross
// product gives no axis to turn about. It must still be placed by a rotation, as a mirrored
// placement would turn all triangles inside out.
TEST(XQBeamTessellation, BeamAlongNegativeZIsTurnedNotMirrored)
{
    XQBeamCrossSectionCylinder cylinder;
    cylinder.SetOuterDiameter(2);
    const Solid solid = Tessellate(cylinder, XQVector(0, 0, 10), XQVector(0, 0, 0));
    ASSERT_EQ(solid.vertices.size(), 16u);
    // Local (0, 1, 0) turned half about x is (0, -1, 0).
    EXPECT_NEAR(solid.vertices[0].x(), 0.0f, 1e-6);
    // The radius is half the diameter of 2. Vertex 0 opens the ring at the start, z = 10, and
    // vertex 8 the ring at the end, z = 0.
    EXPECT_NEAR(solid.vertices[0].y(), -1.0f, 1e-6);
    EXPECT_NEAR(solid.vertices[0].z(), 10.0f, 1e-6);
    EXPECT_NEAR(solid.vertices[8].z(), 0.0f, 1e-6);
    for (size_t t = 0; t < solid.triangles.size() / 3; ++t)
    {
        XQVector normal;
        XQVector centre;
        Triangle(solid, t, &normal, &centre);
        // The beam lies on the z axis, so x and y of the centre already form the outward
        // direction.
        EXPECT_GT(normal.Dot(XQVector(centre.x, centre.y, 0)), 0.0) << "triangle " << t;
    }
    // Along +z nothing turns.
    const Solid up = Tessellate(cylinder, XQVector(0, 0, 0), XQVector(0, 0, 10));
    EXPECT_NEAR(up.vertices[0].y(), 1.0f, 1e-6);
}

// The first diameter belongs to the start of the beam and the second to its end. The diameters 4
// and 2 give radii of 2 for the first ring of eight vertices and 1 for the second.
TEST(XQBeamTessellation, ConeTapersToItsSecondDiameter)
{
    XQBeamCrossSectionCone cone;
    cone.SetOuterDiameter1(4);
    cone.SetOuterDiameter2(2);
    const Solid solid = Tessellate(cone, XQVector(0, 0, 0), XQVector(0, 0, 5));
    ASSERT_EQ(solid.vertices.size(), 16u);
    for (size_t v = 0; v < 16; ++v)
    {
        const XQVector p = ToVector(solid.vertices[v]);
        const double radius = std::sqrt(p.x * p.x + p.y * p.y);
        EXPECT_NEAR(radius, v < 8 ? 2.0 : 1.0, 1e-5);
        EXPECT_EQ(solid.nodes[v], v < 8 ? 3u : 4u);
    }
    for (size_t t = 0; t < solid.triangles.size() / 3; ++t)
    {
        XQVector normal;
        XQVector centre;
        Triangle(solid, t, &normal, &centre);
        // A tapered wall's normal also has a part along the axis. Setting z to 0 in the other
        // vector leaves that part out, so only the radial direction is judged.
        EXPECT_GT(normal.Dot(XQVector(centre.x, centre.y, 0)), 0.0);
    }
}
