#pragma once

#include "LibUnstructGrid/Derived/XQArrayRoom.h"
#include "LibUnstructGrid/Derived/XQSurfaceIntersector.h"

#include <algorithm>
#include <cmath>
#include <vector>

class XQCutPlaneParameters;

// Cuts elements by the plane of a cutting plane's parameters. A corner lies above the plane when its distance
// from the plane exceeds the side tolerance, and on it when the distance is within the tolerance: a cut edge
// from a node on the plane is cut at that node exactly. Cut polygons face along the plane normal.
class XQPlaneIntersector final : public XQSurfaceIntersector
{
public:
    // The plane from the parameters' position and normal (not normalised), the result IDs and the
    // duplicate-vertex threshold from the parameters; side tolerance 0.
    XQPlaneIntersector(XQCutPlaneParameters const& params, XQRealArray const* mappedScalars,
                       XQFEMResultMappingType mappedScalarMapping, XQRealArray const* contourValues,
                       XQFEMResultMappingType contourMapping, XQVectorArray const* mappedVectors,
                       XQFEMResultMappingType mappedVectorMapping, XQVectorArray const* nodeCoordinates,
                       XQBox const* nodeBox);
    ~XQPlaneIntersector() override;

    // The plane normal.
    XQVector GetNormalContribution() const override { return m_planeNormal; }
    // True.
    bool ReturnsNormalContribution() const override { return true; }
    int EvaluateElement(XQDataFEMElements const& elements, int e, int* cutEdgeMask,
                        XQUbyteArray* cutEdges) const override;
    void IntersectEdge(int node0, int node1, int e, int elementNode0, int elementNode1, XQVector* position,
                       double* mappedScalar, XQVector* mappedVector, double* contourValue, XQVector* normal,
                       double* edgeParameter) const override;
    // IntersectEdge, inline for an element pass that knows the intersector's type.
    void PlaceOnEdge(int node0, int node1, int e, int elementNode0, int elementNode1, XQVector* position,
                     double* mappedScalar, XQVector* mappedVector, double* contourValue, XQVector* normal,
                     double* edgeParameter) const
    {
        NodeRecord const* r0 = nullptr;
        NodeRecord const* r1 = nullptr;
        const bool records = NodeRecords(node0, node1, &r0, &r1);
        XQVector const& p0 = records ? r0->position : (*m_nodeCoordinates)[node0];
        XQVector const& p1 = records ? r1->position : (*m_nodeCoordinates)[node1];
        double w = m_planeNormal.Dot(p1 - p0);
        // XQFeqZero, inline: this runs once per cut edge.
        if (std::fabs(w) < 1e-60) {
            w = static_cast<double>(1e-30f);
        }
        // An end on the plane is the cut point itself: every edge cut at a node yields the node's position.
        const double tolerance = m_sideTolerance * m_normalLength;
        const double d0 = m_planeNormal.Dot(p0) - m_planeConstant;
        double t;
        if (std::fabs(d0) <= tolerance) {
            t = 0.0;
        } else if (std::fabs(m_planeNormal.Dot(p1) - m_planeConstant) <= tolerance) {
            t = 1.0;
        } else {
            t = std::clamp(-d0 / w, 0.0, 1.0);
        }
        if (position) {
            *position = t == 0.0 ? p0 : (t == 1.0 ? p1 : p0 + t * (p1 - p0));
        }
        int i0;
        int i1;
        if (mappedScalar) {
            if (records && m_nodeRecordValues && m_nodeRecordValues == m_mappedScalars) {
                *mappedScalar = Interpolate(r0->value, r1->value, t);
            } else {
                PickIndices(m_mappedScalarMapping, node0, node1, e, elementNode0, elementNode1, &i0, &i1);
                *mappedScalar = InterpolateValue(m_mappedScalars, i0, i1, t);
            }
        }
        if (contourValue) {
            PickIndices(m_contourMapping, node0, node1, e, elementNode0, elementNode1, &i0, &i1);
            *contourValue = InterpolateValue(m_contourValues, i0, i1, t);
        }
        if (mappedVector) {
            PickIndices(m_mappedVectorMapping, node0, node1, e, elementNode0, elementNode1, &i0, &i1);
            *mappedVector = InterpolateVector(m_mappedVectors, i0, i1, t);
        }
        if (normal) {
            *normal = m_planeNormal;
        }
        if (edgeParameter) {
            *edgeParameter = t;
        }
    }
    unsigned char const* GetNodeSides(int* count) const override;
    std::unique_ptr<XQSurfaceIntersector> OnNodes(int const* nodes, int count) const override;

    // A node counts as above the plane only when its signed distance exceeds this tolerance, and as on the
    // plane when the distance is within it.
    void SetSideTolerance(double tolerance)
    {
        m_sideTolerance = tolerance;
        m_nodeSides.clear();
    }
    double GetSideTolerance() const { return m_sideTolerance; }

private:
    // The copy OnNodes makes.
    XQPlaneIntersector(XQPlaneIntersector const& from, int const* nodes, int count);
    // Classifies every node once (1 above, 0 below), so that the element pass reads one byte per corner.
    void ClassifyNodes() const;

    XQVector m_planePoint;
    XQVector m_planeNormal;
    double m_planeConstant;
    // Length of the normal: signed values normal . p - constant are distances times this.
    double m_normalLength;
    double m_sideTolerance = 0.0;
    // Per node: 1 above the plane, 0 below; built on the first element evaluated.
    mutable XQNodeSides m_nodeSides;
};
