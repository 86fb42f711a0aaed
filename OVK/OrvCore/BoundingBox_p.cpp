/*
 * Wraps a framework box and gives SDK code such as Convert direct read access to it.
 */
#include "OrvCore/BoundingBox_p.h"

#include "OrvCore/BoundingBox.h"

namespace orv {

BoundingBoxPrivate::BoundingBoxPrivate()
{
}

BoundingBoxPrivate::BoundingBoxPrivate(const zrf::BoundingBox& box) : m_box(box)
{
}

// The reference points into box, so it must not outlive it.
const zrf::BoundingBox& BoundingBoxPrivate::toZrf(const BoundingBox& box)
{
    return box.m_pimpl->m_box;
}

} // namespace orv
