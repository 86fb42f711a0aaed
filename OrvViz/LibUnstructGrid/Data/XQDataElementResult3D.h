#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"

/// The points of one element of a 3D position result: a position, a result vector and an arrow style per
/// point. The three arrays keep the same length. Reads outside the points give the undefined vector (or
/// type -1); writes outside them are ignored.
class XQDataElementResult3D
{
public:
    /// No points, local coordinates, global result vectors.
    XQDataElementResult3D() = default;

    /// Copies positions, results, vector types and both flags; returns true.
    bool Copy(const XQDataElementResult3D& other);

    /// Number of points (result vectors).
    int GetNumResults() const { return m_results.GetNumItems(); }
    /// Result vector of point i; the undefined vector outside the points.
    XQVector GetResult(int i) const;
    /// Sets the result vector of point i (ignored outside the points).
    void SetResult(int i, const XQVector& result);
    /// Position of point i; the undefined vector outside the points.
    XQVector GetPosition(int i) const;
    /// Sets the position of point i (ignored outside the points).
    void SetPosition(int i, const XQVector& position);
    /// Arrow style of point i; -1 outside the points.
    XQVectorType GetVectorType(int i) const;
    /// Sets the arrow style of point i (ignored outside the points).
    void SetVectorType(int i, XQVectorType type);
    /// True when positions are given in the element's local coordinates.
    bool GetLocalCoordinates() const { return m_localCoordinates; }
    /// Sets the local-coordinates flag.
    void SetLocalCoordinates(bool local) { m_localCoordinates = local; }
    /// True when the result vectors are given in local coordinates.
    bool GetLocalResult() const { return m_localResult; }
    /// Sets the local-result flag.
    void SetLocalResult(bool local) { m_localResult = local; }

    /// Appends a point.
    void Add(const XQVector& position, const XQVector& result, XQVectorType type);
    /// Multiplies every result vector; with the flag undefined vectors stay.
    void ScaleValues(float factor, bool skipUndefined) { m_results.Scale(static_cast<double>(factor), skipUndefined); }
    /// n below 1 frees the arrays; otherwise every array gets n points, each new point undefined with
    /// vector type 1.
    void SetNumResults(int n);

    /// The positions.
    const XQVectorArray& GetPositions() const { return m_positions; }
    /// The result vectors.
    const XQVectorArray& GetResults() const { return m_results; }

private:
    XQVectorArray m_positions;
    XQVectorArray m_results;
    XQIntArray m_vectorTypes;
    bool m_localCoordinates = true;
    bool m_localResult = false;
};
