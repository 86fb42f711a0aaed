#pragma once

#include "LibUnstructGrid/Base/XQVector.h"

class XQBox;
class XQMatrix4;

/// Box of the bounding-box tree: centre and half extents in double precision. The empty box has centre
/// (0, 0, 0) and half extents -1e30 (single-precision 1e30 widened, negated); a box is empty when its x
/// half extent is negative.
class XQTreeBox
{
public:
    /// The empty box.
    XQTreeBox() { Reset(); }
    /// The box from centre and half extents.
    XQTreeBox(XQVector const& center, XQVector const& halfExtent) : m_center(center), m_halfExtent(halfExtent) {}

    /// The empty box.
    void Reset();
    /// From the corners of an XQBox: half extent (max - min) / 2, centre min + half extent. An empty
    /// XQBox gives the empty tree box.
    XQTreeBox& operator=(XQBox const& box);
    /// The box as corners centre -/+ half extent.
    void GetBox(XQBox* box) const;
    /// Union with another box; adding an empty box changes nothing, adding to an empty box copies.
    void Add(XQTreeBox const& other);
    /// Axis-aligned overlap: |c - c'| <= h + h' on every axis (touching boxes intersect).
    bool BoxIntersect(XQTreeBox const& other) const;
    /// Oriented overlap test of the six face normals, other placed into this box's frame by m. Half
    /// extents enter as absolute values (so an empty box overlaps everything here); conservative: some
    /// separated boxes may be reported as overlapping.
    bool BoxIntersect(XQTreeBox const& other, XQMatrix4 const& m) const;
    /// The largest half extent.
    double LargestExtent() const;
    /// 0 when hx > hy and hx > hz; else 1 when hy > hx and hy > hz; else 0 when hx > hz; else 2.
    int LargestExtentAxis() const;
    /// Inside the box widened by tol on every side (bounds inclusive).
    bool PointInBox(XQVector const& p, double const& tol) const;
    /// True when the x half extent is negative.
    bool IsEmpty() const { return m_halfExtent.x < 0.0; }

    /// The centre.
    XQVector const& GetCenter() const { return m_center; }
    /// The half extents.
    XQVector const& GetHalfExtent() const { return m_halfExtent; }

private:
    XQVector m_center;
    XQVector m_halfExtent;
};
