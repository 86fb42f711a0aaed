#pragma once

#include "LibRender/zrfHitDetail.h"

namespace zrf {

// The face of drawable geometry that a picking ray hit.
class HitDetailDrawableGeo : public HitDetail
{
public:
    explicit HitDetailDrawableGeo(unsigned int faceIndex) : m_faceIndex(faceIndex) {}
    unsigned int faceIndex() const { return m_faceIndex; }

private:
    unsigned int m_faceIndex;
};

} // namespace zrf
