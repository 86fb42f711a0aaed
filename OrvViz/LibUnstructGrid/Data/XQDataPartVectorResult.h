#pragma once

#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"

class XQDataFEMElements;
class XQDataFEMPart;

/// The vectors of one vector result on one part, with their mapping (indexed as scalar values are), the
/// extremes of their lengths (kept current) and optional per-node averaged vectors. A vector with any
/// component above 1e308 is undefined and never enters extremes or averages. Reads outside the vectors
/// answer the undefined vector; writes outside them are ignored.
class XQDataPartVectorResult : public XQRefCountClass
{
public:
    /// An empty vector array, mapping nodes (1), no node averages, empty extremes.
    XQDataPartVectorResult();
    /// Deletes the vectors and node averages.
    ~XQDataPartVectorResult() override;

    XQDataPartVectorResult(const XQDataPartVectorResult&) = delete;
    XQDataPartVectorResult& operator=(const XQDataPartVectorResult&) = delete;

    /// Makes this an exact copy of the other: vectors (or none), mapping, node averages (or none) and both
    /// extremes.
    void Copy(const XQDataPartVectorResult& other);

    /// What a vector belongs to.
    XQFEMResultMappingType GetResultMapping() const { return m_mapping; }
    /// Sets the mapping.
    void SetResultMapping(XQFEMResultMappingType mapping) { m_mapping = mapping; }

    /// The vectors (may be null); writers that fill it in place call RecomputeMinMax afterwards.
    XQVectorArray* GetVectors() { return m_vectors; }
    /// The vectors (may be null).
    const XQVectorArray* GetVectors() const { return m_vectors; }
    /// The vectors for the mapping: the vectors for the result's mapping, the node averages (possibly null)
    /// for nodes, else null.
    XQVectorArray* GetVectors(XQFEMResultMappingType mapping);
    /// Const twin of GetVectors(mapping).
    const XQVectorArray* GetVectors(XQFEMResultMappingType mapping) const;
    /// Takes over the array (null allowed: no vectors), deleting the old one; rescans. Passing the current
    /// array does nothing.
    void SetVectors(XQVectorArray* vectors);
    /// Copies the vectors (creating the array when absent); rescans.
    void CopyVectors(const XQVectorArray& vectors);
    /// Number of vectors (0 without an array).
    int GetNumVectors() const { return m_vectors ? m_vectors->GetNumItems() : 0; }
    /// Resizes to n vectors keeping the existing ones, new ones undefined; 0 deletes the array.
    void SetNumVectors(int n);
    /// Vector i; the undefined vector without an array or outside it.
    XQVector GetVector(int i) const;
    /// Stores vector i and keeps the length extremes current (rescanning only when needed); ignored
    /// outside the vectors.
    void SetVector(int i, const XQVector& vector);

    /// Extremes of the vector lengths.
    const XQRealMinMax& GetMinMax() const { return m_minMax; }
    /// Extremes of the node-average lengths.
    const XQRealMinMax& GetNodeAverageMinMax() const { return m_nodeAverageMinMax; }
    /// Rescans the vector lengths.
    void RecomputeMinMax();
    /// Rescans the node-average lengths.
    void RecomputeNodeAverageMinMax();
    /// The node averages, or null.
    const XQVectorArray* GetNodeAverageResults() const { return m_nodeAverages; }
    /// Number of node averages (0 without).
    int GetNumNodeAverageResults() const { return m_nodeAverages ? m_nodeAverages->GetNumItems() : 0; }
    /// Deletes the node averages and empties their extremes.
    void DeleteNodeAverageResults();
    /// Vector at a node: the vector itself for a node result, else the node average (averaged set); the
    /// undefined vector outside.
    XQVector GetNodeValue(int node, bool* averaged) const;

    /// Vector of element e: its own for an element result, else the mean, shortest or longest of its
    /// defined node, element-node or face vectors (itemIndex receives the node of the shortest or longest).
    /// The undefined vector when nothing is defined or e lies outside.
    XQVector GetElementValue(int e, const XQDataFEMElements* elements, bool* averaged, XQInterpolationType type,
                             int* itemIndex) const;

    /// Makes this the blend a + (b - a) * factor of two part results (no vectors when a has none),
    /// undefined where either is or where b has no vector; takes a's mapping. Node averages are not blended.
    void CreateInterpolatedResult(const XQDataPartVectorResult& a, const XQDataPartVectorResult& b, double factor);
    /// Copies count vectors of the source from sourceStart into this from destStart (growing the array);
    /// the range is cut to the source's vectors. Rescans.
    void CopyResultData(const XQDataPartVectorResult* source, int sourceStart, int destStart, int count);
    /// Turns every vector with a component above the single-precision undefined threshold into the
    /// undefined vector.
    void ConvertUndefinedFloatToUndefinedRealIfNeeded();
    /// Derives per-node averaged vectors of element-based vectors on the part (a node result keeps none);
    /// nodes without a defined contribution get the undefined vector. Returns true.
    bool ComputeNodeAverage(const XQDataFEMPart* part);

    /// True when the vector count is the count the mapping gives on the part.
    bool MatchesPart(const XQDataFEMPart* part) const;

private:
    XQVectorArray* m_vectors;
    XQRealMinMax m_minMax;
    XQFEMResultMappingType m_mapping = XQFEM_RESMAPPING_NODES;
    XQVectorArray* m_nodeAverages = nullptr;
    XQRealMinMax m_nodeAverageMinMax;
};
