#pragma once

#include "LibRender/zrfHitDetail.h"

#include <cstddef>

namespace zrf {

// The vector of drawable vectors whose glyph a picking ray hit.
class HitDetailDrawableVectors : public HitDetail
{
public:
    explicit HitDetailDrawableVectors(size_t vectorIndex) : m_vectorIndex(vectorIndex) {}
    size_t vectorIndex() const { return m_vectorIndex; }

private:
    size_t m_vectorIndex;
};

} // namespace zrf
