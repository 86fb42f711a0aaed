#pragma once

#include "OrvCore/Color3f.h"

namespace orv {
namespace vis {

// A view's background: one colour, or a vertical gradient from the top to the bottom colour.
class Background
{
public:
    // Both colours (0.69, 0.77, 0.87).
    Background();
    Background(const Background& other);
    Background& operator=(const Background& other);

    // Colours outside 0 to 1 are reported as failed assertions; when execution goes on they are
    // stored all the same.
    void setSingleColor(const Color3f& color);
    void setTopAndBottomColor(const Color3f& topColor, const Color3f& bottomColor);
    Color3f topColor() const;
    Color3f bottomColor() const;

    static Background createSingleColor(const Color3f& color);
    static Background createTopAndBottomColor(const Color3f& topColor, const Color3f& bottomColor);

private:
    Color3f m_topColor;
    Color3f m_bottomColor;
};

} // namespace vis
} // namespace orv
