/*
 * Keeps a background as two colours with no flag for its kind: a single colour is the same value
 * stored twice, and the create functions go through the setters, so their input meets the same
 * checks.
 */
#include "OrvVisualization/Background.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace vis {

namespace {
const char* const BACKGROUND_INVALID_COLOR_MESSAGE = "Invalid color specified. All components must be in the 0.0 to 1.0 range.";
} // namespace

Background::Background() : m_topColor(0.69f, 0.77f, 0.87f), m_bottomColor(0.69f, 0.77f, 0.87f)
{
}

Background::Background(const Background& other) : m_topColor(other.m_topColor), m_bottomColor(other.m_bottomColor)
{
}

Background& Background::operator=(const Background& other)
{
    m_topColor = other.m_topColor;
    m_bottomColor = other.m_bottomColor;
    return *this;
}

void Background::setSingleColor(const Color3f& color)
{
    ZRF_ASSERT_MSG(color.isValid(), BACKGROUND_INVALID_COLOR_MESSAGE);
    m_topColor = color;
    m_bottomColor = color;
}

void Background::setTopAndBottomColor(const Color3f& topColor, const Color3f& bottomColor)
{
    // Each colour has its own check, so a top of (2, 0, 0) over a valid bottom fails only this
    // one.
    ZRF_ASSERT_MSG(topColor.isValid(), BACKGROUND_INVALID_COLOR_MESSAGE);
    ZRF_ASSERT_MSG(bottomColor.isValid(), BACKGROUND_INVALID_COLOR_MESSAGE);
    m_topColor = topColor;
    m_bottomColor = bottomColor;
}

// Returned by value, so changing the result does not alter the background.
Color3f Background::topColor() const
{
    return m_topColor;
}

Color3f Background::bottomColor() const
{
    return m_bottomColor;
}

Background Background::createSingleColor(const Color3f& color)
{
    Background background;
    background.setSingleColor(color);
    return background;
}

Background Background::createTopAndBottomColor(const Color3f& topColor, const Color3f& bottomColor)
{
    // Starts with the default colours, both of which the setter then replaces.
    Background background;
    background.setTopAndBottomColor(topColor, bottomColor);
    return background;
}

} // namespace vis
} // namespace orv
