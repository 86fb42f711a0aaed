#pragma once

#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"

class XQDataFEMElements;
class XQDataFEMPart;
class XQFloatArray;

/// The values of one scalar result on one part, with their mapping (per node, element, element node or
/// element face), their minimum and maximum (kept current), and optional per-node averages derived from
/// element-based values. Values above 1e308 are undefined and never enter extremes or averages. Reads
/// outside the values answer DBL_MAX; writes outside them are ignored.
class XQDataPartScalarResult : public XQRefCountClass
{
public:
    /// No values, mapping unknown (99), no node averages, both extremes empty.
    XQDataPartScalarResult();
    /// Deletes the values and node averages.
    ~XQDataPartScalarResult() override;

    XQDataPartScalarResult(const XQDataPartScalarResult&) = delete;
    XQDataPartScalarResult& operator=(const XQDataPartScalarResult&) = delete;

    /// Makes this an exact copy of the other: values, mapping, node averages (or none) and both extremes.
    void Copy(const XQDataPartScalarResult& other);

    /// What a value belongs to.
    XQFEMResultMappingType GetResultMapping() const { return m_mapping; }
    /// Sets the mapping (nothing else changes).
    void SetResultMapping(XQFEMResultMappingType mapping) { m_mapping = mapping; }

    /// The values (never null); writers that fill it in place call RecomputeMinMax afterwards.
    XQRealArray* GetResults() { return m_values; }
    /// The values (never null).
    const XQRealArray* GetResults() const { return m_values; }
    /// Takes over the array (the old one is deleted); null keeps the array and empties it. Rescans.
    void SetResults(XQRealArray* values);
    /// SetResults without the rescan, for values whose extremes the caller found as RecomputeMinMax does.
    void SetResults(XQRealArray* values, const XQRealMinMax& minMax);
    /// Copies the values; rescans.
    void CopyResults(const XQRealArray& values);
    /// Copies single-precision values, widened; values above the single-precision undefined threshold
    /// become DBL_MAX. Rescans.
    void CopyResults(const XQFloatArray& values);
    /// Number of values.
    int GetNumResults() const { return m_values->GetNumItems(); }
    /// Resizes to n values keeping the existing ones; new values are DBL_MAX; 0 frees the storage.
    void SetNumResults(int n);

    /// Smallest and largest defined value with their indices.
    const XQRealMinMax& GetMinMax() const { return m_minMax; }
    /// Rescans the values.
    void RecomputeMinMax();
    /// Value i; DBL_MAX outside the values.
    double GetValue(int i) const;
    /// Stores value i and keeps the extremes current, rescanning only when an extreme moves inward or
    /// becomes undefined. Ignored outside the values.
    void SetValue(int i, double value);
    /// Sets every value and every node average; rescans both.
    void SetAllValues(double value);

    /// The node averages, or null.
    XQRealArray* GetNodeAverageResults() { return m_nodeAverages; }
    /// The node averages, or null.
    const XQRealArray* GetNodeAverageResults() const { return m_nodeAverages; }
    /// Number of node averages (0 without).
    int GetNumNodeAverageResults() const { return m_nodeAverages ? m_nodeAverages->GetNumItems() : 0; }
    /// Extremes of the node averages.
    const XQRealMinMax& GetNodeAverageMinMax() const { return m_nodeAverageMinMax; }
    /// Rescans the node averages.
    void RecomputeNodeAverageMinMax();
    /// Node average i; DBL_MAX without averages or outside them.
    double GetNodeAverageValue(int i) const;
    /// Takes over the array as node averages (null: none), deleting the old ones; rescans their extremes.
    void SetNodeAverageResult(XQRealArray* averages);
    /// Deletes the node averages and empties their extremes.
    void DeleteNodeAverageResults();

    /// The values for the mapping: the values when it is the result's mapping, the node averages (possibly
    /// null) for nodes, else null.
    XQRealArray* GetResults(XQFEMResultMappingType mapping);
    /// Const twin of GetResults(mapping).
    const XQRealArray* GetResults(XQFEMResultMappingType mapping) const;
    /// A copy of the extremes for the mapping: the result's own, the node averages' for nodes, else empty.
    XQRealMinMax GetMinMax(XQFEMResultMappingType mapping) const;

    /// Value at a node: the value itself for a node result, else the node average (averaged set). DBL_MAX
    /// outside the values or without averages.
    double GetNodeValue(int node, bool* averaged) const;
    /// Value of element e of the block: its own value for an element result, else the average, minimum or
    /// maximum of its defined node, element-node or face values (itemIndex receives the node of the
    /// minimum or maximum). DBL_MAX when nothing is defined or e lies outside.
    double GetElementValue(int e, const XQDataFEMElements* elements, bool* averaged, XQInterpolationType type,
                           int* itemIndex) const;
    /// Value at local node l of element e: the element-node value for element-node results, else the node
    /// value of that node. DBL_MAX outside.
    double GetElementNodeValue(int e, unsigned char localNode, const XQDataFEMElements* elements,
                               bool* averaged) const;
    /// Value of local face f of element e: the element value, the face value, or the average of the defined
    /// node or element-node values of the face. DBL_MAX outside or when nothing is defined.
    double GetElementSurfaceValue(int e, unsigned char face, const XQDataFEMElements* elements,
                                  bool* averaged) const;

    /// Makes this the blend a + (b - a) * factor of two part results (values, and node averages when a has
    /// them), undefined where either is; takes a's mapping. Items that b lacks become undefined.
    void CreateInterpolatedResult(const XQDataPartScalarResult& a, const XQDataPartScalarResult& b, double factor);
    /// Turns every value above the single-precision undefined threshold into DBL_MAX.
    void ConvertUndefinedFloatToUndefinedRealIfNeeded();
    /// Derives per-node averages of element-based values on the part (a node result keeps none); nodes
    /// without a defined contribution get DBL_MAX. Returns true.
    bool ComputeNodeAverage(const XQDataFEMPart* part);

    /// True when the value count is the count the mapping gives on the part (nodes, elements, element
    /// nodes or element faces); false for an unknown mapping or no part.
    bool MatchesPart(const XQDataFEMPart* part) const;

private:
    XQRealArray* m_values;
    XQRealMinMax m_minMax;
    XQFEMResultMappingType m_mapping = XQFEM_RESMAPPING_UNKNOWN;
    XQRealArray* m_nodeAverages = nullptr;
    XQRealMinMax m_nodeAverageMinMax;
};
