/*
 * Turns one beam segment and its cross-section into triangles appended to the caller's arrays. The
 * entry function first asks for a table of boxes; if there is one, a local frame places its
 * corners at both segment ends and CreateBox emits the faces. A count of zero sends the section on
 * to the circular path, where a builder makes tubes and rings along +z and a placement turns and
 * moves each vertex onto the beam. Both paths push one node index per vertex, so those two arrays
 * grow in step, and they take triangle indices from the vertex count at the moment of appending.
 */
#include "LibUnstructGrid/Fem/XQBeamCrossSectionTessellation.h"

#include "LibCore/zrfMath.h"
#include "LibCore/zrfMatrix4.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSection.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionBar.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionBox.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionChannel.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionCone.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionCylinder.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionIORH.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionL.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionPipe.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionUnsymmetricI.h"

#include <algorithm>
#include <cmath>

namespace
{

using Vec3f = zrf::Vector3<float>;

constexpr double PI = 3.14159265358979323846;

// Narrows to the float type of the output. The polygonal path calls this last, so its corners are
// computed in double, while the circular path converts the start point and axis first and places
// in float.
zrf::Vector3<float> ToFloat(XQVector const& v)
{
    return Vec3f(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// A quad over four consecutive vertices q..q+3 as two triangles; reversed winding flips its facing.
void AddQuad(std::vector<unsigned int>* triangles, unsigned int q, bool reversed)
{
    // Both windings split the quad along the diagonal q to q+2; reversing swaps the last two
    // indices of each triangle and leaves the shape the same.
    if (!reversed)
        triangles->insert(triangles->end(), {q, q + 1, q + 2, q, q + 2, q + 3});
    else
        triangles->insert(triangles->end(), {q, q + 2, q + 1, q, q + 3, q + 2});
}

// One section point (y, z) of a box row.
struct SectionPoint
{
    // Coordinates as the section defines them; the section offsets are not subtracted until
    // SectionFrame::Place.
    double y;
    double z;
};

// The corners c0..c3 of one box of a polygonal section.
struct SectionBox
{
    // Walking round the outline takes the order c0, c2, c3, c1, not c0 to c3, since c0-c1 and
    // c2-c3 are opposite sides.
    SectionPoint c[4];
};

// The local frame of a polygonal section between the two end points of the segment.
class SectionFrame
{
public:
    // The two points must differ and direction must not run along the beam, because otherwise the
    // cross products that give the axes vanish.
    SectionFrame(XQVector const& p0, XQVector const& p1, XQVector const& direction, double offsetY, double offsetZ)
        : m_p0(p0), m_p1(p1), m_offsetY(offsetY), m_offsetZ(offsetZ)
    {
        XQVector x = p1 - p0;
        x.Normalize();
        // Y is perpendicular to both the beam and direction, which makes Z the part of direction
        // lying across the beam. With the beam along (1,0,0) and direction (0,0,1), Y is (0,1,0)
        // and Z is (0,0,1), so the section height points along direction.
        m_y = direction.Cross(x);
        m_y.Normalize();
        // No normalizing is needed here, as x and m_y are perpendicular unit vectors.
        m_z = x.Cross(m_y);
    }

    // The section point equal to the offsets lands exactly on p. With OffsetZ 5, a corner at z = 5
    // sits on the beam line and one at z = 0 lies 5 below it.
    XQVector Place(XQVector const& p, SectionPoint const& point) const
    {
        return p + m_y * (point.y - m_offsetY) + m_z * (point.z - m_offsetZ);
    }

    // Places the same table row at both ends, so that corner k of the start face and corner k of
    // the end face bound one lengthwise edge, as CreateBox expects. Boxes are emitted
    // independently; where they touch or overlap, nothing is merged.
    void AddBoxes(SectionBox const* boxes, int count, int startNodeIndex, int endNodeIndex,
                  std::vector<unsigned int>* triangles, std::vector<Vec3f>* vertices,
                  std::vector<unsigned int>* vertexNodeIndices) const
    {
        for (int b = 0; b < count; ++b)
        {
            SectionPoint const* c = boxes[b].c;
            CreateBox(Place(m_p0, c[0]), Place(m_p0, c[1]), Place(m_p0, c[2]), Place(m_p0, c[3]), Place(m_p1, c[0]),
                      Place(m_p1, c[1]), Place(m_p1, c[2]), Place(m_p1, c[3]), triangles, vertices, startNodeIndex,
                      endNodeIndex, vertexNodeIndices);
        }
    }

private:
    XQVector m_p0;
    XQVector m_p1;
    // Unit vectors across the beam, shared by both ends, so the section does not twist along the
    // segment.
    XQVector m_y;
    XQVector m_z;
    double m_offsetY;
    double m_offsetZ;
};

// The boxes of a polygonal section; returns their count (at most 4).
int PolygonalBoxes(XQBeamCrossSection const& section, SectionBox* boxes)
{
    // The type tag decides the static_cast in each case, so the tag and the real class of the
    // section must agree. The caller's array needs room for four boxes.
    switch (section.GetCrossSectionType())
    {
    case XQ_CROSSSECTION_IORH:
    {
        auto const& s = static_cast<XQBeamCrossSectionIORH const&>(section);
        // Height, widths and the web are halved because they lie centred on the axes; the flange
        // thicknesses stay whole because they are measured inward from the top or bottom edge.
        // Height 200 with a top thickness of 10 puts the top flange at z = 90 to 100.
        const double h = s.GetHeight() / 2.0;
        const double wt = s.GetWidthTop() / 2.0;
        const double wb = s.GetWidthBottom() / 2.0;
        const double tw = s.GetThicknessWeb() / 2.0;
        const double tt = s.GetThicknessTop();
        const double tb = s.GetThicknessBottom();
        boxes[0] = {{{wb, -h}, {-wb, -h}, {wb, -h + tb}, {-wb, -h + tb}}};
        boxes[1] = {{{wt, h - tt}, {-wt, h - tt}, {wt, h}, {-wt, h}}};
        // The web runs over the full height and so passes through both flanges.
        boxes[2] = {{{tw, -h}, {-tw, -h}, {tw, h}, {-tw, h}}};
        return 3;
    }
    case XQ_CROSSSECTION_BOX:
    {
        auto const& s = static_cast<XQBeamCrossSectionBox const&>(section);
        const double h = s.GetHeight() / 2.0;
        const double w = s.GetWidth() / 2.0;
        // Half the inner width. Width 100 with webs of 10 gives i = 40, so the webs lie at y = 40
        // to 50 and -50 to -40.
        const double i = w - s.GetThicknessWebs();
        const double tt = s.GetThicknessTop();
        const double tb = s.GetThicknessBottom();
        boxes[0] = {{{w, -h}, {i, -h}, {w, h}, {i, h}}};
        boxes[1] = {{{-i, -h}, {-w, -h}, {-i, h}, {-w, h}}};
        // Top and bottom plates fill just the gap between the webs, from -i to i, so the corners
        // belong to the webs and the boxes do not overlap.
        boxes[2] = {{{i, h - tt}, {-i, h - tt}, {i, h}, {-i, h}}};
        boxes[3] = {{{i, -h}, {-i, -h}, {i, -h + tb}, {-i, -h + tb}}};
        return 4;
    }
    case XQ_CROSSSECTION_L:
    {
        auto const& s = static_cast<XQBeamCrossSectionL const&>(section);
        const double h = s.GetHeight() / 2.0;
        const double w = s.GetWidth() / 2.0;
        const double tw = s.GetThicknessWeb();
        const double tf = s.GetThicknessFlange();
        // Orientation 1 puts the upright leg on the +y side; other values put it on the -y side.
        if (s.GetOrientation() == 1)
        {
            boxes[0] = {{{w, -h}, {w - tw, -h}, {w, h}, {w - tw, h}}};
            // The flange ends at the inner face of the leg. Its corners go from top to bottom, the
            // opposite sense to the leg above, which is allowed because CreateBox works out the
            // winding for each box.
            boxes[1] = {{{w - tw, -h + tf}, {-w, -h + tf}, {w - tw, -h}, {-w, -h}}};
        }
        else
        {
            boxes[0] = {{{-w + tw, -h}, {-w, -h}, {-w + tw, h}, {-w, h}}};
            boxes[1] = {{{w, -h + tf}, {-w + tw, -h + tf}, {w, -h}, {-w + tw, -h}}};
        }
        return 2;
    }
    case XQ_CROSSSECTION_CHANNEL:
    {
        auto const& s = static_cast<XQBeamCrossSectionChannel const&>(section);
        const double h = s.GetHeight() / 2.0;
        const double w = s.GetWidth() / 2.0;
        const double tw = s.GetThicknessWeb();
        const double tf = s.GetThicknessFlange();
        // Orientation 1 places the web at +y with the flanges reaching towards -y; other values
        // mirror this.
        if (s.GetOrientation() == 1)
        {
            boxes[0] = {{{w, -h}, {w - tw, -h}, {w, h}, {w - tw, h}}};
            boxes[1] = {{{w - tw, h - tf}, {-w, h - tf}, {w - tw, h}, {-w, h}}};
            boxes[2] = {{{w - tw, -h}, {-w, -h}, {w - tw, -h + tf}, {-w, -h + tf}}};
        }
        else
        {
            // This row starts at the outer -y edge, so it turns the other way from the two flange
            // rows below; CreateBox evens that out.
            boxes[0] = {{{-w, -h}, {-w + tw, -h}, {-w, h}, {-w + tw, h}}};
            boxes[1] = {{{w, h - tf}, {-w + tw, h - tf}, {w, h}, {-w + tw, h}}};
            boxes[2] = {{{w, -h}, {-w + tw, -h}, {w, -h + tf}, {-w + tw, -h + tf}}};
        }
        return 3;
    }
    case XQ_CROSSSECTION_BAR:
    {
        auto const& s = static_cast<XQBeamCrossSectionBar const&>(section);
        const double h = s.GetHeight() / 2.0;
        const double wt = s.GetWidthTop() / 2.0;
        const double wb = s.GetWidthBottom() / 2.0;
        // The top and bottom widths may differ, which gives a trapezoid. A width of zero makes two
        // corners coincide and leaves a triangular bar.
        boxes[0] = {{{wb, -h}, {-wb, -h}, {wt, h}, {-wt, h}}};
        return 1;
    }
    case XQ_CROSSSECTION_UNSYMMETRIC_I:
    {
        auto const& s = static_cast<XQBeamCrossSectionUnsymmetricI const&>(section);
        const double h = s.GetHeight() / 2.0;
        // The positions give the +y edge of each flange, so the widths are used whole and counted
        // back from there. WidthBottom 80 with WidthBottomPos 40 spans y = -40 to 40; a position
        // of 60 shifts it to -20 to 60.
        const double pb = s.GetWidthBottomPos();
        const double pt = s.GetWidthTopPos();
        const double wb = s.GetWidthBottom();
        const double wt = s.GetWidthTop();
        const double tb = s.GetThicknessBottom();
        const double tt = s.GetThicknessTop();
        const double tw = s.GetThicknessWeb() / 2.0;
        boxes[0] = {{{pb, -h}, {pb - wb, -h}, {pb, -h - tb}, {pb - wb, -h - tb}}};
        boxes[1] = {{{pt, h}, {pt - wt, h}, {pt, h - tt}, {pt - wt, h - tt}}};
        boxes[2] = {{{tw, -h}, {-tw, -h}, {tw, h}, {-tw, h}}};
        return 3;
    }
    default:
        // Zero tells the caller that the section has no box table and is to be tried as a circular
        // shape.
        return 0;
    }
}

// Places the local build of a circular shape (along +z from the origin) on the segment P0 -> P1.
class CircularPlacement
{
public:
    // Finds the rotation that carries +z onto the segment direction; the start point is kept as
    // the translation.
    CircularPlacement(XQVector const& p0, XQVector const& p1) : m_p0(ToFloat(p0))
    {
        const XQVector d = p1 - p0;
        m_length = d.Length();
        // Written as a negated comparison so that a NaN length is caught as well as zero, before
        // the division below.
        if (!(m_length > 0.0))
        {
            m_length = 0.0;
            return; // every vertex collapses onto P0
        }
        const Vec3f a = ToFloat(d / m_length);
        const Vec3f axis(-a.y(), a.x(), 0.0f); // (0, 0, 1) x a
        // The axis length is the sine of the angle to z, so this catches directions within about
        // 1e-6 of the z axis, where the axis is too short to define a rotation.
        if (axis.x() * axis.x() + axis.y() * axis.y() < 1e-12f)
        {
            // Along the z axis: the identity for +z; for -z a half turn about x (a mirror would invert
            // the surfaces).
            if (a.z() < 0.0f)
                m_rotation = zrf::Matrix4<float>::fromRotation(Vec3f(1.0f, 0.0f, 0.0f), static_cast<float>(PI));
            return;
        }
        // Rounding can push a unit component slightly past 1, and acos would then return NaN.
        const float cosine = std::max(-1.0f, std::min(1.0f, a.z()));
        // Turning about z x a by the angle between them is the shortest way from z to a. For a =
        // (1,0,0) the axis is (0,1,0) and the angle a quarter turn.
        m_rotation = zrf::Matrix4<float>::fromRotation(axis, zrf::Math::acos(cosine));
    }

    // The segment length.
    double Length() const { return m_length; }

    // Applies the upper 3x3 part of the matrix and then adds the start point; the translation
    // column of the matrix is not read.
    Vec3f Place(float x, float y, float z) const
    {
        zrf::Matrix4<float> const& m = m_rotation;
        return Vec3f(m(0, 0) * x + m(0, 1) * y + m(0, 2) * z + m_p0.x(),
                     m(1, 0) * x + m(1, 1) * y + m(1, 2) * z + m_p0.y(),
                     m(2, 0) * x + m(2, 1) * y + m(2, 2) * z + m_p0.z());
    }

private:
    Vec3f m_p0;
    double m_length = 0.0;
    zrf::Matrix4<float> m_rotation;
};

// Appends circular builds: positions are placed, triangles offset by the vertex count at construction.
class CircularBuilder
{
public:
    // Keeps a reference to the placement and pointers to the output arrays, so all of them must
    // outlive the builder. The caller must pass at least three slices.
    CircularBuilder(CircularPlacement const& placement, unsigned int slices, std::vector<unsigned int>* triangles,
                    std::vector<Vec3f>* vertices, std::vector<unsigned int>* nodeIndices, unsigned int startNode,
                    unsigned int endNode)
        : m_placement(placement), m_slices(slices), m_triangles(triangles), m_vertices(vertices),
          m_nodeIndices(nodeIndices), m_startNode(startNode), m_endNode(endNode)
    {
        const float length = static_cast<float>(placement.Length());
        for (unsigned int k = 0; k < slices; ++k)
        {
            // Corner 0 lies on local +y and the corners run counter-clockwise seen from +z. Four
            // slices of radius r give (0,r), (-r,0), (0,-r), (r,0). The sines and cosines are
            // tabulated once, so rings at both ends line up corner for corner.
            const double angle = 2.0 * PI * k / slices;
            m_sin.push_back(static_cast<float>(std::sin(angle)));
            m_cos.push_back(static_cast<float>(std::cos(angle)));
        }
        m_length = length;
    }

    // A tube from radius bottom at z = 0 to radius top at z = L; outward faces away from the axis.
    // Smooth: two shared rings (2S vertices); faceted: four own vertices per facet (4S vertices).
    void AddTube(float bottom, float top, bool faceted, bool outward)
    {
        const unsigned int s = m_slices;
        if (!faceted)
        {
            // Taken before the first vertex is added; the bottom ring then occupies first to
            // first+s-1 and the top ring the next s places.
            const unsigned int first = Base();
            for (unsigned int k = 0; k < s; ++k)
                AddVertex(bottom, k, 0.0f, m_startNode);
            for (unsigned int k = 0; k < s; ++k)
                AddVertex(top, k, m_length, m_endNode);
            for (unsigned int k = 0; k < s; ++k)
            {
                const unsigned int b0 = first + k;
                // The modulo joins the last facet to the first. With s = 4 and k = 3 the corners
                // are first+3, first+0, first+4 and first+7.
                const unsigned int b1 = first + (k + 1) % s;
                const unsigned int t1 = first + s + (k + 1) % s;
                const unsigned int t0 = first + s + k;
                if (outward)
                    m_triangles->insert(m_triangles->end(), {b0, b1, t1, b0, t1, t0});
                else
                    m_triangles->insert(m_triangles->end(), {b0, t1, b1, b0, t0, t1});
            }
            return;
        }
        for (unsigned int k = 0; k < s; ++k)
        {
            // Read again for every facet, because each one appends four vertices of its own.
            const unsigned int q = Base();
            const unsigned int next = (k + 1) % s;
            // The four corners go round the facet, as AddQuad needs, and give the same winding as
            // the smooth branch.
            AddVertex(bottom, k, 0.0f, m_startNode);
            AddVertex(bottom, next, 0.0f, m_startNode);
            AddVertex(top, next, m_length, m_endNode);
            AddVertex(top, k, m_length, m_endNode);
            AddQuad(m_triangles, q, !outward);
        }
    }

    // A flat ring between the radii outer and inner at z (2S vertices: per corner the inner point, then the
    // outer point), facing -z, or +z with facingUp.
    void AddRing(float outer, float inner, float z, bool facingUp, unsigned int nodeIndex)
    {
        const unsigned int s = m_slices;
        const unsigned int first = Base();
        for (unsigned int k = 0; k < s; ++k)
        {
            AddVertex(inner, k, z, nodeIndex);
            AddVertex(outer, k, z, nodeIndex);
        }
        // The index triples below are listed so that they face -z; swapping the last two corners
        // turns them to +z.
        auto triangle = [&](unsigned int a, unsigned int b, unsigned int c) {
            if (facingUp)
                m_triangles->insert(m_triangles->end(), {first + a, first + c, first + b});
            else
                m_triangles->insert(m_triangles->end(), {first + a, first + b, first + c});
        };
        // Stops one segment early, since the last one has to return to the vertices of corner 0.
        // For k = 0 the triangles are (0,3,1) and (2,3,0).
        for (unsigned int k = 0; k + 1 < s; ++k)
        {
            triangle(2 * k, 2 * k + 3, 2 * k + 1);
            triangle(2 * k + 2, 2 * k + 3, 2 * k);
        }
        // Closes the ring between the last corner and corner 0. With s = 4 these are (0,1,7) and
        // (0,7,6), which brings the total to 2S triangles.
        triangle(0, 1, 2 * s - 1);
        triangle(0, 2 * s - 1, 2 * s - 2);
    }

private:
    unsigned int Base() const { return static_cast<unsigned int>(m_vertices->size()); }

    // Vertex and node index are pushed together here, which keeps the two arrays equally long on
    // the circular path.
    void AddVertex(float radius, unsigned int k, float z, unsigned int nodeIndex)
    {
        m_vertices->push_back(m_placement.Place(-radius * m_sin[k], radius * m_cos[k], z));
        m_nodeIndices->push_back(nodeIndex);
    }

    // A reference, not a copy: the placement must stay alive as long as the builder.
    CircularPlacement const& m_placement;
    unsigned int m_slices;
    std::vector<unsigned int>* m_triangles;
    std::vector<Vec3f>* m_vertices;
    std::vector<unsigned int>* m_nodeIndices;
    unsigned int m_startNode;
    unsigned int m_endNode;
    std::vector<float> m_sin;
    std::vector<float> m_cos;
    float m_length = 0.0f;
};

} // namespace

// The winding is decided once from the start face and used for all six quads, which works because
// the quad table lists them in a consistent sense.
void CreateBox(XQVector const& a0, XQVector const& a1, XQVector const& a2, XQVector const& a3, XQVector const& a4,
               XQVector const& a5, XQVector const& a6, XQVector const& a7, std::vector<unsigned int>* triangles,
               std::vector<zrf::Vector3<float>>* vertices, int startNodeIndex, int endNodeIndex,
               std::vector<unsigned int>* vertexNodeIndices)
{
    // The section tables list corners in either sense of rotation; the start face must point away from
    // the end face for the box to face outward.
    const XQVector startNormal = (a2 - a0).Cross(a3 - a0) + (a3 - a0).Cross(a1 - a0);
    const XQVector along = (a4 + a5 + a6 + a7) - (a0 + a1 + a2 + a3);
    const bool reversed = startNormal.Dot(along) > 0.0;

    // The first two quads are the start and end faces. The four side quads each run end, start,
    // start, end, and the node indices pushed below rely on that order.
    XQVector const* quads[6][4] = {{&a0, &a2, &a3, &a1}, {&a4, &a5, &a7, &a6}, {&a4, &a0, &a1, &a5},
                                   {&a5, &a1, &a3, &a7}, {&a7, &a3, &a2, &a6}, {&a6, &a2, &a0, &a4}};
    const unsigned int start = static_cast<unsigned int>(startNodeIndex);
    const unsigned int end = static_cast<unsigned int>(endNodeIndex);
    for (int q = 0; q < 6; ++q)
    {
        // Every quad has its own four vertices, so the base index is read afresh for each.
        const unsigned int first = static_cast<unsigned int>(vertices->size());
        for (XQVector const* corner : quads[q])
            vertices->push_back(ToFloat(*corner));
        AddQuad(triangles, first, reversed);
        if (q == 0)
            vertexNodeIndices->insert(vertexNodeIndices->end(), {start, start, start, start});
        else if (q == 1)
            vertexNodeIndices->insert(vertexNodeIndices->end(), {end, end, end, end});
        else
            vertexNodeIndices->insert(vertexNodeIndices->end(), {end, start, start, end});
    }
}

void XQAddBeamCrossSectionTessellation(XQBeamCrossSection const& section, XQVector const& startNode,
                                       XQVector const& endNode, XQVector const& direction,
                                       XQVector const& startEccentricity, XQVector const& endEccentricity,
                                       float eccentricityScale, int startNodeIndex, int endNodeIndex,
                                       std::vector<unsigned int>* triangles,
                                       std::vector<zrf::Vector3<float>>* vertices,
                                       std::vector<unsigned int>* vertexNodeIndices, bool flatShading)
{
    // The scale stretches the eccentricities alone; a scale of 0 puts the segment exactly on the
    // nodes.
    const XQVector p0 = startNode + startEccentricity * eccentricityScale;
    const XQVector p1 = endNode + endEccentricity * eccentricityScale;

    // Four entries suffice because the box section, the largest table, fills four.
    SectionBox boxes[4];
    const int numBoxes = PolygonalBoxes(section, boxes);
    if (numBoxes > 0)
    {
        const SectionFrame frame(p0, p1, direction, section.GetOffsetY(), section.GetOffsetZ());
        frame.AddBoxes(boxes, numBoxes, startNodeIndex, endNodeIndex, triangles, vertices, vertexNodeIndices);
        return;
    }

    const CircularPlacement placement(p0, p1);
    const unsigned int start = static_cast<unsigned int>(startNodeIndex);
    const unsigned int end = static_cast<unsigned int>(endNodeIndex);
    switch (section.GetCrossSectionType())
    {
    case XQ_CROSSSECTION_CYLINDER:
    {
        auto const& s = static_cast<XQBeamCrossSectionCylinder const&>(section);
        // Fewer than three slices enclose no area, so nothing is appended.
        if (s.GetNumSlices() < 3)
            return;
        CircularBuilder builder(placement, s.GetNumSlices(), triangles, vertices, vertexNodeIndices, start, end);
        const float r = s.GetOuterDiameter() / 2.0f;
        builder.AddTube(r, r, flatShading, true);
        return;
    }
    case XQ_CROSSSECTION_PIPE:
    {
        auto const& s = static_cast<XQBeamCrossSectionPipe const&>(section);
        if (s.GetNumSlices() < 3)
            return;
        CircularBuilder builder(placement, s.GetNumSlices(), triangles, vertices, vertexNodeIndices, start, end);
        const float outer = s.GetOuterDiameter() / 2.0f;
        // Outer diameter 100 with thickness 10 gives radii 50 and 40.
        const float inner = outer - s.GetThickness();
        builder.AddTube(outer, outer, flatShading, true);
        // The inner wall faces the axis: the inside of the pipe is outside the solid.
        builder.AddTube(inner, inner, flatShading, false);
        // The start ring faces back along the beam and the end ring forward, each away from the
        // material between the two walls.
        builder.AddRing(outer, inner, 0.0f, false, start);
        builder.AddRing(outer, inner, static_cast<float>(placement.Length()), true, end);
        return;
    }
    case XQ_CROSSSECTION_CONE:
    {
        auto const& s = static_cast<XQBeamCrossSectionCone const&>(section);
        if (s.GetNumSlices() < 3)
            return;
        CircularBuilder builder(placement, s.GetNumSlices(), triangles, vertices, vertexNodeIndices, start, end);
        // The first diameter belongs to the start and the second to the end. The wall has shared
        // vertices whatever flatShading says, and a zero diameter draws that ring together into a
        // tip of S coincident vertices.
        builder.AddTube(s.GetOuterDiameter1() / 2.0f, s.GetOuterDiameter2() / 2.0f, false, true);
        return;
    }
    default:
        // An unhandled type leaves the output arrays as they were.
        return;
    }
}
