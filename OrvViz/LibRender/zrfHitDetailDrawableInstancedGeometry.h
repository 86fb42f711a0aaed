#pragma once

#include "LibRender/zrfHitDetail.h"

namespace zrf {

// The instance of instanced geometry that a picking ray hit.
class HitDetailDrawableInstancedGeometry : public HitDetail
{
public:
    explicit HitDetailDrawableInstancedGeometry(unsigned int instanceIndex) : m_instanceIndex(instanceIndex) {}
    unsigned int instanceIndex() const { return m_instanceIndex; }

private:
    unsigned int m_instanceIndex;
};

} // namespace zrf
