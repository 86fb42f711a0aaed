#pragma once

class XQVector;
class XQVectorArray;
class XQPlane;

// Geometric questions of picking, cutting, element search and mesh cleaning: rays and lines against
// planes, triangles, polygons, discs, spheres, thick lines and cylinders; points in polygons and on
// segments; polygon normals and centres; closest nodes and edges; merging coincident nodes and dropping
// collapsed polygons. A ray is origin O and direction D (any length) with points O + t*D. The functions
// keep no state and report degenerate input through their result; they never log.

// ---- Planes and points ----

/// Ray against the plane through planePoint with the normal; false when |normal . dir| < 1e-60.
/// t (may be negative) and the hit point are written when given.
bool XQPlaneRayIntersect(XQVector const& normal, XQVector const& planePoint, XQVector const& origin,
                         XQVector const& dir, XQVector* hit, double* t);
/// True when point1 lies on plane 2 (absolute test, |(p1 - p2) . n2| < 1e-60) and the normals are parallel.
bool XQPlanesEqual(XQVector const& point1, XQVector const& normal1, XQVector const& point2, XQVector const& normal2);
/// True at either end point, or strictly between them on the segment a-b.
bool XQPointOnLineSegment(XQVector const& a, XQVector const& b, XQVector const& p);
/// Crossings test of p against nodes[0..count-1], projected along the dominant axis of the normal.
bool XQPointInPolygonFast(XQVector const& normal, XQVector const* nodes, int count, XQVector const& p);
/// As XQPointInPolygonFast on nodes[indices[0..count-1]].
bool XQPointInIndexedPolygonFast(XQVector const& normal, XQVector const* nodes, int const* indices, int count,
                                 XQVector const& p);

// ---- Rays against surfaces ----

/// Ray against a triangle with a caller-given (not necessarily unit) normal. t and the hit point are
/// written whenever the ray is not parallel, also for a hit behind the origin (which gives false).
bool XQRayTriangleIntersect(XQVector const* triangle, XQVector const& normal, XQVector const& origin,
                            XQVector const& dir, XQVector* hit, double* t);
/// As XQRayTriangleIntersect on nodes[indices[0..2]].
bool XQRayIndexedTriangleIntersect(XQVector const* nodes, int const* indices, XQVector const& normal,
                                   XQVector const& origin, XQVector const& dir, XQVector* hit, double* t);
/// Ray against a polygon split into the fan (0, k, k+1); degenerate fan triangles are skipped; the
/// first triangle hit wins. False for fewer than 3 nodes.
bool XQRayIndexedPolygonIntersect(XQVector const* nodes, int const* indices, int count, XQVector const& origin,
                                  XQVector const& dir, XQVector* hit, double* t);
/// Ray against a disc; t is written before the radius test; no test on the sign of t.
bool XQRayDiscIntersect(XQVector const& center, XQVector const& normal, double radius, XQVector const& origin,
                        XQVector const& dir, XQVector* hit, double* t);
/// Ray against a sphere whose radius grows by radiusPerDistance per unit of distance from the origin
/// (when positive); hit and t describe the nearer intersection along the line.
bool XQRaySphereIntersect(XQVector const& center, double radius, XQVector const& origin, XQVector const& dir,
                          double radiusPerDistance, XQVector* hit, double* t);
/// Ray against the segment p1-p2 drawn with a thickness (growing by thicknessPerDistance when positive).
bool XQRayThickLineIntersect(XQVector const& p1, XQVector const& p2, double thickness, XQVector const& origin,
                             XQVector const& dir, double thicknessPerDistance, XQVector* hit, double* t);
/// Ray against the infinite cylinder through base along the unit vector axis; [tIn, tOut] of the ray
/// inside it (+-1e30 for a ray parallel to the axis). Both outputs are required.
bool XQRayInfCylinderIntersect(XQVector const& origin, XQVector const& dir, XQVector const& base,
                               XQVector const& axis, double radius, double* tIn, double* tOut);
/// Clips the ray interval [tIn, tOut] of an infinite object by two planes (inside where the plane value
/// is negative); surface codes 0 side, 1 bottom, 2 top. All four outputs are required.
bool XQClipInfObjWithBoundingPlanes(XQVector const& origin, XQVector const& dir, XQPlane const& bottom,
                                    XQPlane const& top, double tIn, double tOut, double* clippedIn,
                                    double* clippedOut, int* surfaceIn, int* surfaceOut);
/// Ray against the finite cylinder between p1 and p2; t is the entering parameter (negative when the
/// origin is inside).
bool XQRayCylinderIntersect(XQVector const& p1, XQVector const& p2, double radius, XQVector const& origin,
                            XQVector const& dir, XQVector* hit, double* t);
/// The farthest crossing (t > 0) of the ray with the polygon's edges, seen through the planes that
/// contain each edge and the normal; edgeStart and edgeEnd are positions in indices.
bool XQIntersectPolygonEdge(XQVector origin, XQVector dir, XQVector normal, int const* indices, int count,
                            XQVector const* nodes, XQVector* edgePoint, int* edgeStart, int* edgeEnd);

// ---- Lines ----

/// Intersections (0, 1 or 2) of the infinite line p1-p2 with a sphere; the two points of a secant are
/// appended (the p2 side first) to points, which is emptied first. A tangent appends nothing. A
/// degenerate line (p1 equal to p2) gives 0.
int XQLineSphereIntersect(XQVector const& p1, XQVector const& p2, XQVector const& center, double radius,
                          XQVectorArray* points);
/// The shortest segment between the lines p1-p2 and p3-p4: pa = p1 + ua*(p2 - p1), pb = p3 + ub*(p4 - p3).
/// False for a degenerate or parallel pair. pa and pb are required.
bool XQLineLineIntersect(XQVector const& p1, XQVector const& p2, XQVector const& p3, XQVector const& p4,
                         XQVector* pa, XQVector* pb, double* ua, double* ub);
/// As XQLineLineIntersect with the second line given as origin + ub*dir.
bool XQLineRayIntersect(XQVector const& p1, XQVector const& p2, XQVector const& origin, XQVector const& dir,
                        XQVector* pa, XQVector* pb, double* ua, double* ub);

// ---- Polygons and nodes ----

/// Plain average of the count nodes (through nodeMap when given); count >= 1.
void XQGetPolyCenteroid(int const* indices, int count, XQVector const* nodes, XQVector* centre, int const* nodeMap);
/// Unit normal of a polygon (corner nodes only for 6 and 8 nodes) from its largest fan triangle;
/// (0, 0, 1) when degenerate. With indices null the nodes are nodes[0..count-1].
void XQComputePolygonNormal(int const* indices, int count, XQVector const* nodes, XQVector* normal);
/// (P1 - P0) x (P2 - P0), normalised with the flag; false and (0, 0, 1) when degenerate.
bool XQComputeTriangleNormal(int const* indices, XQVector const* nodes, XQVector* normal, bool normalize);
/// As above with the points given directly.
bool XQComputeTriangleNormal(XQVector const& p0, XQVector const& p1, XQVector const& p2, XQVector* normal,
                             bool normalize);
/// The node number (from indices) nearest p; ties keep the first; -1 for no nodes.
int XQFindClosestNode(int const* indices, int count, XQVector const* nodes, XQVector const& p);
/// The position in nodes[0..count-1] nearest p; -1 for no nodes.
int XQFindClosestNode(XQVector const* nodes, int count, XQVector const& p);
/// The edge (i: node i to i+1, count-1: the closing edge) whose line lies nearest p; 0 for two nodes,
/// -1 for fewer.
int XQFindClosestEdge(int const* indices, int count, XQVector const* nodes, XQVector const& p);
/// Replaces each index by the first node of its run of equal nodes (XQVectorsEqual) in x, y, z order.
void XQRemoveDuplicatedNodes(int* indices, int count, XQVector const* nodes, int nodeCount);
/// As above with nodes equal when closer than tolerance, sorted by the three component numbers of keyOrder.
void XQRemoveDuplicatedNodes(int* indices, int count, XQVector const* nodes, int nodeCount, double tolerance,
                             int const* keyOrder);
/// Cleans one polygon into cleaned (may equal indices); returns the cleaned node count, 0 when collapsed.
int XQCleanCollapsedPolygon(int const* indices, int count, bool removeRepeats, int* cleaned);
/// Cleans all polygons in place; true when anything changed.
bool XQCleanCollapsedPolygons(int* indices, int totalCount, unsigned char* nodeCounts, int polygonCount,
                              bool removeRepeats, int* newTotalCount, int* newPolygonCount);
