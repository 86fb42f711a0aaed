#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

#include <cstddef>

namespace orv {

class Color3f;

namespace ug {

class ContourLinesPrivate;

// The contour lines of a scalar result, part of its ScalarSettings and stored in its display settings.
class ContourLines : public RefCountedObject
{
public:
    // Property texts "single", "color_by_scalar".
    enum ColorMode : int
    {
        SINGLE = 0,
        COLOR_BY_SCALAR = 1
    };

    // Unbound: only the object ScalarSettings hands out is usable.
    ContourLines();
    ~ContourLines() override;

    // 10 for settings made by a model.
    size_t levelCount() const;
    void setLevelCount(size_t count);
    // Pixels; 1 by default.
    unsigned int lineWidth() const;
    void setLineWidth(unsigned int width);
    // SINGLE by default; any value other than COLOR_BY_SCALAR is stored as SINGLE.
    ColorMode colorMode() const;
    void setColorMode(ColorMode mode);
    // White by default.
    Color3f singleColor() const;
    void setSingleColor(const Color3f& color);

    ContourLinesPrivate* internal_private();
    const ContourLinesPrivate* internal_private() const;

private:
    internal::PimplPointerHolder<ContourLinesPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
