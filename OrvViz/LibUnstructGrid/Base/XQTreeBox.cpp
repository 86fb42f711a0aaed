/*
 * Keeps a bounding box as centre and half extents, a form in which overlap tests compare centre
 * distances with summed extents. Boxes come in from corners by assignment, grow through Add and go
 * back to corners through GetBox. The empty state is carried by negative half extents, which Add
 * checks before it merges.
 */
#include "LibUnstructGrid/Base/XQTreeBox.h"

#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"

#include <algorithm>
#include <cmath>

void XQTreeBox::Reset()
{
    m_center = XQVector();
    m_halfExtent = XQVector(-XQBox::EMPTY_LIMIT, -XQBox::EMPTY_LIMIT, -XQBox::EMPTY_LIMIT);
}

XQTreeBox& XQTreeBox::operator=(XQBox const& box)
{
    const XQVector& min = box.GetMin();
    const XQVector& max = box.GetMax();
    for (int i = 0; i < 3; ++i)
    {
        // The centre builds on the half extent just computed: min 2 and max 6 give half extent 2
        // and centre 4.
        m_halfExtent[i] = (max[i] - min[i]) / 2.0;
        m_center[i] = min[i] + m_halfExtent[i];
    }
    return *this;
}

void XQTreeBox::GetBox(XQBox* box) const
{
    if (box)
        box->Set(m_center - m_halfExtent, m_center + m_halfExtent);
}

void XQTreeBox::Add(XQTreeBox const& other)
{
    if (other.IsEmpty())
        return;
    // Copying keeps the other box's numbers exactly, without a round trip through its corners.
    if (IsEmpty())
    {
        *this = other;
        return;
    }
    // Centres 1 and 5 with half extents 1 span 0..2 and 4..6, so lo = 0, hi = 6 and the union has
    // half extent 3 and centre 3.
    for (int i = 0; i < 3; ++i)
    {
        const double lo = std::min(m_center[i] - m_halfExtent[i], other.m_center[i] - other.m_halfExtent[i]);
        const double hi = std::max(m_center[i] + m_halfExtent[i], other.m_center[i] + other.m_halfExtent[i]);
        m_halfExtent[i] = (hi - lo) / 2.0;
        m_center[i] = lo + m_halfExtent[i];
    }
}

// No check for empty boxes is needed: a hugely negative half extent makes the sum smaller than the
// centre distance, so the first axis already rejects.
bool XQTreeBox::BoxIntersect(XQTreeBox const& other) const
{
    for (int i = 0; i < 3; ++i)
    {
        if (std::fabs(m_center[i] - other.m_center[i]) > m_halfExtent[i] + other.m_halfExtent[i])
            return false;
    }
    return true;
}

// Separating-axis test with t as the centre offset and u, v, w as the other box's axes in this
// frame. m must be a rotation with translation, because the last three tests use ox, oy and oz
// unscaled. The nine axes from crossed edges are not tested, which is where false overlaps come
// from.
bool XQTreeBox::BoxIntersect(XQTreeBox const& other, XQMatrix4 const& m) const
{
    XQVector center = other.m_center;
    center.TransformPoint(m);
    const XQVector t = center - m_center;
    const double* e = m.GetData();
    const XQVector u(e[0], e[1], e[2]);
    const XQVector v(e[4], e[5], e[6]);
    const XQVector w(e[8], e[9], e[10]);
    const double hx = std::fabs(m_halfExtent.x), hy = std::fabs(m_halfExtent.y), hz = std::fabs(m_halfExtent.z);
    const double ox = std::fabs(other.m_halfExtent.x), oy = std::fabs(other.m_halfExtent.y),
                 oz = std::fabs(other.m_halfExtent.z);

    // This box's face normals.
    if (std::fabs(t.x) > std::fabs(e[0] * ox) + std::fabs(e[4] * oy) + std::fabs(e[8] * oz) + hx)
        return false;
    if (std::fabs(t.y) > std::fabs(e[1] * ox) + std::fabs(e[5] * oy) + std::fabs(e[9] * oz) + hy)
        return false;
    if (std::fabs(t.z) > std::fabs(e[2] * ox) + std::fabs(e[6] * oy) + std::fabs(e[10] * oz) + hz)
        return false;
    // The other box's face normals.
    if (std::fabs(t * u) > std::fabs(e[0] * hx) + std::fabs(e[1] * hy) + std::fabs(e[2] * hz) + ox)
        return false;
    if (std::fabs(t * v) > std::fabs(e[4] * hx) + std::fabs(e[5] * hy) + std::fabs(e[6] * hz) + oy)
        return false;
    if (std::fabs(t * w) > std::fabs(e[8] * hx) + std::fabs(e[9] * hy) + std::fabs(e[10] * hz) + oz)
        return false;
    return true;
}

double XQTreeBox::LargestExtent() const
{
    return m_halfExtent.MaxComponent();
}

// Ties fall through to the last two tests: extents (2, 2, 1) give 0, while (1, 2, 2), (2, 1, 2)
// and (2, 2, 2) give 2.
int XQTreeBox::LargestExtentAxis() const
{
    const double hx = m_halfExtent.x, hy = m_halfExtent.y, hz = m_halfExtent.z;
    if (hx > hy && hx > hz)
        return 0;
    if (hy > hx && hy > hz)
        return 1;
    if (hx > hz)
        return 0;
    return 2;
}

bool XQTreeBox::PointInBox(XQVector const& p, double const& tol) const
{
    for (int i = 0; i < 3; ++i)
    {
        if (m_center[i] - m_halfExtent[i] > p[i] + tol || p[i] - tol > m_center[i] + m_halfExtent[i])
            return false;
    }
    return true;
}
