#include "OrvUnstructGrid/ContourLines.h"

#include "OrvUnstructGrid/ContourLines_p.h"
#include "OrvUnstructGrid/Convert.h"

#include "OrvCore/Color3f.h"

#include "LibCore/zrfAssert.h"

#include <climits>

namespace orv {
namespace ug {

ContourLines::ContourLines() : m_pimpl(new ContourLinesPrivate)
{
}

ContourLines::~ContourLines()
{
}

size_t ContourLines::levelCount() const
{
    ZRF_ASSERT_RETURN_VALUE(m_pimpl->m_settings.notNull(), 0);
    const int count = m_pimpl->m_settings->GetContourLines().GetNumLevels();
    return count < 0 ? 0 : static_cast<size_t>(count);
}

void ContourLines::setLevelCount(size_t count)
{
    ZRF_ASSERT_RETURN(m_pimpl->m_settings.notNull());
    m_pimpl->m_settings->GetContourLines().SetNumLevels(count > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(count));
}

unsigned int ContourLines::lineWidth() const
{
    ZRF_ASSERT_RETURN_VALUE(m_pimpl->m_settings.notNull(), 0u);
    const int width = m_pimpl->m_settings->GetContourLines().GetLineWidth();
    return width < 0 ? 0u : static_cast<unsigned int>(width);
}

void ContourLines::setLineWidth(unsigned int width)
{
    ZRF_ASSERT_RETURN(m_pimpl->m_settings.notNull());
    m_pimpl->m_settings->GetContourLines().SetLineWidth(width > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(width));
}

ContourLines::ColorMode ContourLines::colorMode() const
{
    ZRF_ASSERT_RETURN_VALUE(m_pimpl->m_settings.notNull(), SINGLE);
    return m_pimpl->m_settings->GetContourLines().GetColorMode() == XQ_CONTOUR_LINES_SCALAR_COLOR ? COLOR_BY_SCALAR : SINGLE;
}

void ContourLines::setColorMode(ColorMode mode)
{
    ZRF_ASSERT_RETURN(m_pimpl->m_settings.notNull());
    m_pimpl->m_settings->GetContourLines().SetColorMode(mode == COLOR_BY_SCALAR ? XQ_CONTOUR_LINES_SCALAR_COLOR
                                                                               : XQ_CONTOUR_LINES_SINGLE_COLOR);
}

Color3f ContourLines::singleColor() const
{
    ZRF_ASSERT_RETURN_VALUE(m_pimpl->m_settings.notNull(), Color3f());
    return Convert::toColor3f(m_pimpl->m_settings->GetContourLines().GetSingleColor());
}

void ContourLines::setSingleColor(const Color3f& color)
{
    ZRF_ASSERT_RETURN(m_pimpl->m_settings.notNull());
    m_pimpl->m_settings->GetContourLines().SetSingleColor(Convert::toXQByteColor(color));
}

ContourLinesPrivate* ContourLines::internal_private()
{
    return m_pimpl.get();
}

const ContourLinesPrivate* ContourLines::internal_private() const
{
    return m_pimpl.get();
}

} // namespace ug
} // namespace orv
