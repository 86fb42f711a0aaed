#pragma once

#include "LibCore/zrfBoundingBox.h"

namespace orv {

class BoundingBox;

// Private part of orv::BoundingBox: the framework box.
class BoundingBoxPrivate
{
public:
    BoundingBoxPrivate();
    explicit BoundingBoxPrivate(const zrf::BoundingBox& box);

    static const zrf::BoundingBox& toZrf(const BoundingBox& box);

    zrf::BoundingBox m_box;
};

} // namespace orv
