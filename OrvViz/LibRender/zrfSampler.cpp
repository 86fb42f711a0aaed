/*
 * Stores wrap, filter and border settings for texture sampling and translates the enums into
 * OpenGL numbers through static functions. The table lookups check the range first, so a stray
 * integer cast to an enum yields a fallback instead of reading outside the table.
 */
#include "LibRender/zrfSampler.h"

#include "LibCore/zrfAssert.h"

namespace zrf {

namespace {
// GL_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER, GL_MIRRORED_REPEAT
const unsigned int kSamplerWrapModes[4] = { 0x2901, 0x812F, 0x812D, 0x8370 };
// GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR
const unsigned int kSamplerMinFilters[5] = { 0x2601, 0x2700, 0x2701, 0x2702, 0x2703 };
const unsigned int kSamplerNearest = 0x2600;
const unsigned int kSamplerLinear = 0x2601;
const unsigned int kSamplerClampToEdge = 0x812F;
} // namespace

Sampler::Sampler()
    : m_wrapModeS(REPEAT),
      m_wrapModeT(REPEAT),
      m_minFilter(NEAREST_MIPMAP_LINEAR),
      m_magFilter(LINEAR),
      m_borderColor(0.0f, 0.0f, 0.0f, 0.0f)
{
}

Sampler::~Sampler() = default;

void Sampler::setWrapMode(WrapMode wrapMode)
{
    m_wrapModeS = wrapMode;
    m_wrapModeT = wrapMode;
}

void Sampler::setMagFilter(Filter magFilter)
{
    ZRF_ASSERT(magFilter == NEAREST || magFilter == LINEAR);
    m_magFilter = magFilter;
}

unsigned int Sampler::wrapModeOpenGL(WrapMode wrapMode)
{
    const int value = static_cast<int>(wrapMode);
    if (value >= 0 && value <= 3) return kSamplerWrapModes[value];
    return kSamplerClampToEdge;
}

unsigned int Sampler::minFilterOpenGL(Filter filter)
{
    const int value = static_cast<int>(filter);
    // NEAREST (0) has no table entry, so the index is shifted by one: NEAREST_MIPMAP_LINEAR is 4
    // and reads entry 3, 0x2702. NEAREST itself reaches the return below.
    if (value >= 1 && value <= 5) return kSamplerMinFilters[value - 1];
    return kSamplerNearest;
}

unsigned int Sampler::magFilterOpenGL(Filter filter)
{
    if (filter == LINEAR) return kSamplerLinear;
    // An illegal filter is reported, then treated as NEAREST.
    if (filter != NEAREST) ZRF_FAIL_MSG("Illegal mag format");
    return kSamplerNearest;
}

} // namespace zrf
