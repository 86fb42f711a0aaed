#pragma once

#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Derived/XQPartitionPlane.h"
#include "LibUnstructGrid/Derived/XQPartitioner.h"

class XQBox;
class XQDataFEMElements;
class XQFloatRect;

// A region bounded by planes. An item is selected when, visiting the planes in order, the number of
// planes that accept it reaches the minimum number of matches (all planes when that is negative) before a
// plane with the require-match flag rejects it. A convex region such as a view frustum is a set of
// required planes whose positive sides face the inside. Polygons and elements must in addition have an
// edge selected as a segment. Without planes nothing is selected.
class XQPartitionerPlanes : public XQPartitioner
{
public:
    // No planes, minimum matches -1 (all planes).
    XQPartitionerPlanes() = default;
    // Copies the planes and the minimum.
    XQPartitionerPlanes(XQPartitionerPlanes const& other) = default;
    XQPartitionerPlanes& operator=(XQPartitionerPlanes const& other) = default;
    ~XQPartitionerPlanes() override;

    // Appends a copy of the plane; returns its index.
    int AddPlane(XQPartitionPlane const& plane);
    // Removes the plane at index (must be valid); later planes move down.
    void DeletePlane(int index);
    // Removes the first plane with the ID; false when there is none.
    bool DeletePlaneByID(int id);
    // Removes all planes and frees their storage.
    void ClearPlanes();
    // Number of planes.
    int GetNumPlanes() const { return m_planes.GetSize(); }
    // The plane at index (unchecked).
    XQPartitionPlane* GetPlane(int index) { return &m_planes[index]; }
    XQPartitionPlane const* GetPlane(int index) const { return &m_planes[index]; }
    // The first plane with the ID, or null.
    XQPartitionPlane* GetPlaneByID(int id);
    XQPartitionPlane const* GetPlaneID(int id) const;
    // Index of the first plane with the ID, or -1.
    int GetPlaneIndex(int id) const;
    // How many planes must accept an item; negative: all planes.
    void SetMinNumMatches(int count) { m_minNumMatches = count; }
    int GetMinNumMatches() const { return m_minNumMatches; }

    XQPartitioner* Clone() const override;
    // Transforms every plane.
    void Transform(XQMatrix4 const& matrix) override;
    // Moves every plane by distance against its unit normal, which enlarges the positive sides.
    void Expand(float distance);
    // Appends the six planes (ID -1, mask FRONT, required) of the frustum of an eye looking along -z whose
    // near-plane rectangle is rect (x1, y1, x2, y2), transforms all planes by the inverse of matrix (eye
    // to world for a view matrix) and requires 6 matches. False, nothing changed, when near is 0 or the
    // matrix cannot be inverted.
    bool SetupFromViewSpec(XQFloatRect const& rect, float near, float far, XQMatrix4 matrix);

    bool Evaluate(XQVector const& point) const override;
    bool Evaluate(XQVectorArray const& points) const override;
    // An empty index list (count < 1) matches no plane.
    bool Evaluate(XQVectorArray const& points, int const* indices, int count) const override;
    // The segment from p to q: selected when both ends are, or when a crossing of it with one plane is
    // accepted by enough of the planes (the crossed plane counting as a match).
    bool EvaluateLine(XQVector const& p, XQVector const& q) const;
    // The corners as one point set, and then one of the edges (last corner to first) as a segment.
    bool EvaluatePolygon(XQVectorArray const& points, int const* indices, int count) const override;
    // An element of the block: its nodes as one point set, and then one of its edges as a segment.
    bool EvaluateElement(XQDataFEMElements const* elements, int element, XQVectorArray const& nodePositions) const;
    // False when the sphere lies wholly on the negative side of a plane; masks, flags and the minimum
    // are not consulted.
    bool EvaluateSphere(XQVector const& centre, float radius) const;
    // The box's eight corners as one point set, or else one of its six faces as a polygon.
    bool EvaluateIntersectWith(XQBox const& box) const;

private:
    // Matches needed: the minimum, or the plane count when it is negative.
    int GetThreshold() const;
    // The counting over the planes with a per-plane match test; the result tells whether the threshold
    // was reached.
    template <class Match>
    bool CountMatches(Match match) const;

    XQOArray<XQPartitionPlane, XQPartitionPlane const&> m_planes;
    int m_minNumMatches = -1;
};
