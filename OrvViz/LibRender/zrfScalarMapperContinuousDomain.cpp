/*
 * Supplies what continuous mappers share: colours for undefined and out-of-range values, and the
 * texture rows that separate defined from undefined values. Each out-of-range colour is paired
 * with a flag, because black is a valid colour and cannot stand for "not in use".
 */
#include "LibRender/zrfScalarMapperContinuousDomain.h"

#include "LibCore/zrfAssert.h"

namespace zrf {

// With 16 rows each row spans 0.0625 in t. 0.99375 * 16 = 15.9 falls in the last row, 15, and
// 0.05625 * 16 = 0.9 falls in row 0.
const float ScalarMapperContinuousDomain::UNDEFINED_T_TEXTURE_COORD = 0.99375f;
const float ScalarMapperContinuousDomain::VALID_T_TEXTURE_COORD = 0.05625f;
const unsigned int ScalarMapperContinuousDomain::TEXTURE_IMAGE_HEIGHT = 16;

ScalarMapperContinuousDomain::ScalarMapperContinuousDomain()
    : m_undefinedColor(150, 150, 150, 255),
      m_aboveRangeColor(0, 0, 0, 255),
      m_aboveRangeColorSet(false),
      m_belowRangeColor(0, 0, 0, 255),
      m_belowRangeColorSet(false),
      m_version(0)
{
}

ScalarMapperContinuousDomain::~ScalarMapperContinuousDomain() = default;

void ScalarMapperContinuousDomain::setAboveRangeColor(Color4ub color)
{
    m_aboveRangeColor = color;
    m_aboveRangeColorSet = true;
}

bool ScalarMapperContinuousDomain::aboveRangeColor(Color4ub* color) const
{
    // A null pointer still gets the flag as its answer, but nothing is written.
    ZRF_ASSERT_RETURN_VALUE(color, m_aboveRangeColorSet);
    if (m_aboveRangeColorSet) *color = m_aboveRangeColor;
    return m_aboveRangeColorSet;
}

void ScalarMapperContinuousDomain::setBelowRangeColor(Color4ub color)
{
    m_belowRangeColor = color;
    m_belowRangeColorSet = true;
}

bool ScalarMapperContinuousDomain::belowRangeColor(Color4ub* color) const
{
    ZRF_ASSERT_RETURN_VALUE(color, m_belowRangeColorSet);
    if (m_belowRangeColorSet) *color = m_belowRangeColor;
    return m_belowRangeColorSet;
}

Array<double> ScalarMapperContinuousDomain::tickValuesHint() const
{
    return Array<double>();
}

} // namespace zrf
