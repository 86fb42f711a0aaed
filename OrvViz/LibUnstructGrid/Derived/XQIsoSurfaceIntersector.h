#pragma once

#include "LibUnstructGrid/Derived/XQArrayRoom.h"
#include "LibUnstructGrid/Derived/XQSurfaceIntersector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

class XQIsoSurfaceParameters;

// Cuts elements at the level where a scalar result takes the iso value. A corner lies above when its
// value exceeds the level by more than the level tolerance, and at the level when it is within the
// tolerance: a cut edge from such a corner is cut at its node exactly. An element touching an undefined
// value is never cut. Cut polygons face towards higher values.
class XQIsoSurfaceIntersector final : public XQSurfaceIntersector
{
public:
    // Result IDs from the parameters (the mapped scalar ID is the iso scalar ID when the mapped scalar
    // array is the iso scalar array), the level from the parameters, the iso array and its mapping.
    XQIsoSurfaceIntersector(XQIsoSurfaceParameters const& params, XQRealArray const* isoScalars,
                            XQRealArray const* mappedScalars, XQFEMResultMappingType isoMapping,
                            XQFEMResultMappingType mappedScalarMapping, XQVectorArray const* mappedVectors,
                            XQFEMResultMappingType mappedVectorMapping, XQRealArray const* contourValues,
                            XQFEMResultMappingType contourMapping, XQVectorArray const* nodeCoordinates,
                            XQBox const* nodeBox);
    ~XQIsoSurfaceIntersector() override;

    // The zero vector.
    XQVector GetNormalContribution() const override { return m_normalContribution; }
    // True: the edge normals (towards higher values) orient the polygons.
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
        int i0;
        int i1;
        PickIndices(m_isoMapping, node0, node1, e, elementNode0, elementNode1, &i0, &i1);
        NodeRecord const* r0 = nullptr;
        NodeRecord const* r1 = nullptr;
        const bool records = NodeRecords(node0, node1, &r0, &r1);
        const bool recordValues = records && m_nodeRecordValues == m_isoScalars;
        const double s0 = recordValues ? r0->value : IsoValueAt(i0);
        const double s1 = recordValues ? r1->value : IsoValueAt(i1);
        double f = s1 - s0;
        // XQFeqZero, inline: this runs once per cut edge.
        if (std::fabs(f) < 1e-60) {
            f = static_cast<double>(1e-30f);
        }
        // An end at the level is the cut point itself: every edge cut at a node yields the node's position.
        const double tolerance = m_levelTolerance >= 0.0 ? m_levelTolerance : GetLevelTolerance();
        double t;
        if (std::fabs(s0 - m_isoValue) <= tolerance) {
            t = 0.0;
        } else if (std::fabs(s1 - m_isoValue) <= tolerance) {
            t = 1.0;
        } else {
            t = std::clamp((m_isoValue - s0) / f, 0.0, 1.0);
        }
        XQVector const& p0 = records ? r0->position : (*m_nodeCoordinates)[node0];
        XQVector const& p1 = records ? r1->position : (*m_nodeCoordinates)[node1];
        if (position) {
            *position = t == 0.0 ? p0 : (t == 1.0 ? p1 : p0 + t * (p1 - p0));
        }
        if (normal) {
            // Which way the values rise along an edge cannot be foreseen: the two differences are both
            // formed and one is taken by its bits, without a branch.
            *normal = Pick(f > 0.0, p1 - p0, p0 - p1);
        }
        if (mappedScalar) {
            if (m_mappedScalars == m_isoScalars) {
                *mappedScalar = m_isoValue;
            } else {
                PickIndices(m_mappedScalarMapping, node0, node1, e, elementNode0, elementNode1, &i0, &i1);
                *mappedScalar = InterpolateValue(m_mappedScalars, i0, i1, t);
            }
        }
        if (contourValue) {
            if (!m_contourValues) {
                *contourValue = XQ_UNDEFINED_REAL;
            } else if (m_contourValues == m_isoScalars) {
                *contourValue = m_isoValue;
            } else {
                PickIndices(m_contourMapping, node0, node1, e, elementNode0, elementNode1, &i0, &i1);
                *contourValue = InterpolateValue(m_contourValues, i0, i1, t);
            }
        }
        if (mappedVector) {
            PickIndices(m_mappedVectorMapping, node0, node1, e, elementNode0, elementNode1, &i0, &i1);
            *mappedVector = InterpolateVector(m_mappedVectors, i0, i1, t);
        }
        if (edgeParameter) {
            *edgeParameter = t;
        }
    }
    unsigned char const* GetNodeSides(int* count) const override;
    std::unique_ptr<XQSurfaceIntersector> OnNodes(int const* nodes, int count) const override;
    // The base test, and the scalar index must lie within the iso scalar array.
    bool ValidateVertex(int nodeIndex, int scalarIndex, int contourIndex) const override;

    // The level.
    double GetIsoValue() const { return m_isoValue; }
    // The iso scalar values and their mapping.
    XQRealArray const* GetIsoScalars() const { return m_isoScalars; }
    XQFEMResultMappingType GetIsoMapping() const { return m_isoMapping; }

    // Values within relative x (the largest magnitude of the level and the defined iso values) of the level
    // are at the level. 0 (the default): only values equal to the level.
    void SetLevelTolerance(double relative)
    {
        m_relativeTolerance = relative;
        m_levelTolerance = -1.0;
        m_nodeSides.clear();
    }
    // The absolute level tolerance (computed on first use).
    double GetLevelTolerance() const;

private:
    // The copy OnNodes makes, with this intersector's absolute level tolerance.
    XQIsoSurfaceIntersector(XQIsoSurfaceIntersector const& from, int const* nodes, int count);
    // a where pick holds, else b, bit for bit, chosen by masks.
    static XQVector Pick(bool pick, XQVector const& a, XQVector const& b)
    {
        const uint64_t mask = uint64_t(0) - static_cast<uint64_t>(pick);
        auto choose = [mask](double x, double y) {
            uint64_t bitsX;
            uint64_t bitsY;
            std::memcpy(&bitsX, &x, sizeof(double));
            std::memcpy(&bitsY, &y, sizeof(double));
            const uint64_t bits = (bitsX & mask) | (bitsY & ~mask);
            double chosen;
            std::memcpy(&chosen, &bits, sizeof(double));
            return chosen;
        };
        return XQVector(choose(a.x, b.x), choose(a.y, b.y), choose(a.z, b.z));
    }
    // The iso value at index i, undefined outside the array.
    double IsoValueAt(int i) const
    {
        return i >= 0 && i < m_isoScalars->GetNumItems() ? (*m_isoScalars)[i] : XQ_UNDEFINED_REAL;
    }
    // Classifies every per-node iso value once (0 at or below the level, 1 above, 2 undefined), so that
    // the element pass reads one byte per corner.
    void ClassifyNodes() const;
    // ClassifyNodes when the level tolerance is still to be measured: one pass over the values measures it
    // and classifies them against the level, and only blocks holding a value just above the level are
    // classified again. False, nothing done, where it does not apply.
    bool ClassifyMeasuring() const;

    double m_isoValue;
    XQRealArray const* m_isoScalars;
    XQResultID m_isoScalarID;
    XQFEMResultMappingType m_isoMapping;
    XQVector m_normalContribution;
    double m_relativeTolerance = 0.0;
    // Absolute tolerance; negative until computed.
    mutable double m_levelTolerance = -1.0;
    // Per iso value of a per-node iso scalar: its side; built on the first element evaluated.
    mutable XQNodeSides m_nodeSides;
};
