/*
 * Implements the public box as a thin shell over a framework box kept in a private object. Vectors
 * and matrices pass through Convert on the way in and out, while the box arithmetic itself is left
 * to the framework. Copies share no state, because every constructor allocates its own private
 * object.
 */
#include "OrvCore/BoundingBox.h"

#include "OrvCore/BoundingBox_p.h"
#include "OrvCore/Convert.h"

namespace orv {

BoundingBox::BoundingBox() : m_pimpl(new BoundingBoxPrivate)
{
}

BoundingBox::BoundingBox(const Vec3d& minimum, const Vec3d& maximum)
    : m_pimpl(new BoundingBoxPrivate(zrf::BoundingBox(Convert::toZrfVec3d(minimum), Convert::toZrfVec3d(maximum))))
{
}

// Allocates a new private object around the other's box, so changing one copy later leaves the
// other alone.
BoundingBox::BoundingBox(const BoundingBox& other) : m_pimpl(new BoundingBoxPrivate(other.m_pimpl->m_box))
{
}

BoundingBox::~BoundingBox()
{
}

BoundingBox& BoundingBox::operator=(const BoundingBox& other)
{
    // Only the box value is assigned; this object keeps its own private object.
    m_pimpl->m_box = other.m_pimpl->m_box;
    return *this;
}

void BoundingBox::reset()
{
    m_pimpl->m_box.reset();
}

bool BoundingBox::isValid() const
{
    return m_pimpl->m_box.isValid();
}

void BoundingBox::add(const Vec3d& point)
{
    m_pimpl->m_box.add(Convert::toZrfVec3d(point));
}

void BoundingBox::add(const BoundingBox& box)
{
    m_pimpl->m_box.add(box.m_pimpl->m_box);
}

const BoundingBox BoundingBox::operator+(const BoundingBox& box) const
{
    BoundingBox result(*this);
    result.add(box);
    return result;
}

Vec3d BoundingBox::center() const
{
    return Convert::toVec3d(m_pimpl->m_box.center());
}

Vec3d BoundingBox::extent() const
{
    return Convert::toVec3d(m_pimpl->m_box.extent());
}

double BoundingBox::radius() const
{
    // An extent of (2, 3, 6) has length 7, giving radius 3.5.
    return 0.5 * m_pimpl->m_box.extent().length();
}

Vec3d BoundingBox::minimum() const
{
    return Convert::toVec3d(m_pimpl->m_box.min());
}

Vec3d BoundingBox::maximum() const
{
    return Convert::toVec3d(m_pimpl->m_box.max());
}

void BoundingBox::transform(const Mat4d& matrix)
{
    m_pimpl->m_box.transform(Convert::toZrfMat4d(matrix));
}

} // namespace orv
