#pragma once

class XQMatrix4;
class XQVector;
class XQVectorArray;

// A region test for points, point sets and polygons (region and polygon picking, element-set extraction).
// Evaluations are read-only.
class XQPartitioner
{
public:
    virtual ~XQPartitioner();

    // A new copy; the caller owns it.
    virtual XQPartitioner* Clone() const = 0;
    // Moves the region by the matrix.
    virtual void Transform(XQMatrix4 const& matrix) = 0;
    // Whether the point is selected.
    virtual bool Evaluate(XQVector const& point) const = 0;
    // Whether the whole point set is selected.
    virtual bool Evaluate(XQVectorArray const& points) const = 0;
    // Whether the set points[indices[0..count-1]] is selected.
    virtual bool Evaluate(XQVectorArray const& points, int const* indices, int count) const = 0;
    // Whether the polygon with the corners points[indices[0..count-1]], in order, is selected.
    virtual bool EvaluatePolygon(XQVectorArray const& points, int const* indices, int count) const = 0;

protected:
    XQPartitioner() = default;
    XQPartitioner(XQPartitioner const&) = default;
    XQPartitioner& operator=(XQPartitioner const&) = default;
};
