#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfVector2.h"
#include "LibCore/zrfVector3.h"

namespace zrf {

class GeometryBuilder;

// Stateless geometry helpers: generators of simple solids and surfaces that emit into a
// GeometryBuilder (each appends after what the builder holds and names only its own vertices),
// patch tessellation, quad and polygon normals, window projection and unused-vertex removal.
// Rings of n vertices start on +y and run counter-clockwise seen from +z.
class GeometryUtils
{
public:
    // Axis-aligned box from its corners: six faces of four vertices each (24 vertices, 12 triangles).
    static void createBox(const Vec3f& min, const Vec3f& max, GeometryBuilder* builder);
    // Axis-aligned box around a centre with the given full extents.
    static void createBox(const Vec3f& centre, float extentX, float extentY, float extentZ, GeometryBuilder* builder);
    // Box from eight corners, numbered as the corners of the min/max box (0..3 bottom, 4..7 top).
    static void createBox(const Vec3f& c0, const Vec3f& c1, const Vec3f& c2, const Vec3f& c3, const Vec3f& c4,
                          const Vec3f& c5, const Vec3f& c6, const Vec3f& c7, GeometryBuilder* builder);

    // Disc in z = 0 facing -z: a centre and a ring, numSlices triangles. Asserts numSlices >= 4.
    static void createDisc(double radius, unsigned int numSlices, GeometryBuilder* builder);
    // Ring disc between two radii in z = 0 facing -z, 2·numSlices triangles. Asserts numSlices >= 4.
    static void createDisc(double outerRadius, double innerRadius, unsigned int numSlices, GeometryBuilder* builder);
    // Disc of numBands concentric bands facing -z: a fan inside, quads outside. Asserts numSectors >= 4.
    static void createMultibandDisc(double radius, unsigned int numSectors, unsigned int numBands,
                                    GeometryBuilder* builder);

    // Cone with its base ring in z = 0 and its apex at (0, 0, height); optionally a closed base
    // (a disc facing -z) and one shared apex vertex or one per slice. The side faces outwards with
    // outward set, inwards otherwise.
    static void createCone(float bottomRadius, float height, unsigned int numSlices, bool normalsOutwards,
                           bool closedBot, bool singleTopNode, GeometryBuilder* builder);
    // Cylinder from z = 0 to height whose top is shifted by (topOffsetX, topOffsetY), with shared ring
    // vertices (smooth shading); numPolysZDir segments along the height; optional bottom and top discs.
    static void createObliqueCylinder(float bottomRadius, float topRadius, float height, float topOffsetX,
                                      float topOffsetY, unsigned int numSlices, bool normalsOutwards, bool closedBot,
                                      bool closedTop, unsigned int numPolysZDir, GeometryBuilder* builder);
    // The same surface with four vertices of its own per side quad (flat shading).
    static void createObliqueCylinderFlatShading(float bottomRadius, float topRadius, float height,
                                                 float topOffsetX, float topOffsetY, unsigned int numSlices,
                                                 bool normalsOutwards, bool closedBot, bool closedTop,
                                                 unsigned int numPolysZDir, GeometryBuilder* builder);
    // Sphere around the origin facing outwards: two poles and numStacks - 1 rings of numSlices
    // vertices. Needs numSlices >= 3 and numStacks >= 2 (asserted; nothing is built otherwise).
    static void createSphere(double radius, unsigned int numSlices, unsigned int numStacks, GeometryBuilder* builder);
    // Grid of uCellCount x vCellCount quads spanned by u and v from origin, facing along u x v.
    static void createPatch(const Vec3f& origin, const Vec3f& uUnit, const Vec3f& vUnit, unsigned int uCellCount,
                            unsigned int vCellCount, GeometryBuilder* builder);

    // Appends four indices per cell of a pointCountU x pointCountV grid of points numbered
    // indexOffset + j·pointCountU + k. Asserts pointCountU >= 2 and pointCountV >= 2.
    static void tesselatePatchAsQuads(unsigned int pointCountU, unsigned int pointCountV, unsigned int indexOffset,
                                      bool windingCCW, Array<unsigned int>* indices);
    // As above with two triangles per cell.
    static void tesselatePatchAsTriangles(unsigned int pointCountU, unsigned int pointCountV,
                                          unsigned int indexOffset, bool windingCCW, Array<unsigned int>* indices);

    // True when both diagonals strictly separate the other two corners.
    static bool isConvexQuad(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& d);
    // Unit cross product of the diagonals (c - a) x (d - b); zero for a degenerate quad.
    static Vec3f quadNormal(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& d);
    // Unit polygon normal by Newell's method; zero for no corners or a degenerate polygon.
    // A corner index beyond the vertex array asserts and gives the zero vector.
    static Vec3f polygonNormal(const ValueArray<Vec3f>& vertices, const unsigned int* indices,
                               unsigned int numIndices);

    // Projects point by the projection matrix into window coordinates of the viewport (depth 0..1).
    // Returns false, leaving out untouched, when w is exactly 0 (or out is null, asserted).
    static bool project(const Mat4d& projectionMultViewMatrix, const Vec2i& viewportPosition,
                        const Vec2ui& viewportSize, const Vec3d& point, Vec3d* out);

    // Renumbers triangle indices to the vertices they use. newToOldMapping receives the used vertices
    // in increasing order, newTriangleIndices the renumbered indices (same order). Leaves both
    // untouched for empty input or maxVertexCount 0. A triangle with an index not below
    // maxVertexCount, and a trailing partial triangle, assert and are left out of both outputs.
    static void removeUnusedVertices(const ValueArray<unsigned int>& triangleIndices,
                                     Array<unsigned int>* newTriangleIndices, Array<unsigned int>* newToOldMapping,
                                     unsigned int maxVertexCount);
};

} // namespace zrf
