#pragma once

#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"

/// The points of one element of a 1D position result: a position and a scalar value per point. The two
/// arrays keep the same length. Reads outside the points give the undefined value (vector); writes outside
/// them are ignored.
class XQDataElementResult1D
{
public:
    /// No points, local coordinates.
    XQDataElementResult1D() = default;

    /// Copies positions, values and the local-coordinates flag; returns true.
    bool Copy(const XQDataElementResult1D& other);

    /// Number of points (values).
    int GetNumResults() const { return m_values.GetNumItems(); }
    /// Value of point i; DBL_MAX outside the points.
    double GetResult(int i) const;
    /// Sets the value of point i (ignored outside the points).
    void SetResult(int i, double value);
    /// Position of point i; the undefined vector outside the points.
    XQVector GetPosition(int i) const;
    /// Sets the position of point i (ignored outside the points).
    void SetPosition(int i, const XQVector& position);
    /// True when positions are given in the element's local coordinates.
    bool GetLocalCoordinates() const { return m_localCoordinates; }
    /// Sets the local-coordinates flag.
    void SetLocalCoordinates(bool local) { m_localCoordinates = local; }

    /// Appends a point; a value above the single-precision undefined threshold becomes DBL_MAX.
    void Add(const XQVector& position, const float& value);
    /// Multiplies every value; with the flag undefined values stay.
    void ScaleValues(double factor, bool skipUndefined) { m_values.Scale(factor, skipUndefined); }
    /// n below 1 frees both arrays; otherwise both get capacity and count n (new points undefined).
    void SetNumResults(int n);

    /// The positions.
    const XQVectorArray& GetPositions() const { return m_positions; }
    /// The values.
    const XQRealArray& GetValues() const { return m_values; }

private:
    XQVectorArray m_positions;
    XQRealArray m_values;
    bool m_localCoordinates = true;
};
