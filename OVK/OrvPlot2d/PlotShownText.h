#pragma once

#include "LibCore/zrfString.h"
#include "LibCore/zrfVector2.h"
#include "LibRender/zrfTextDrawingUtils.h"

#include <cstddef>

namespace orv {
namespace plt {

// The part of a plot, axis or curve title that a plot of a size shows (its first lines and characters by the
// viewport's capacity), kept for the size it was cut for. A plot lays itself out, measures and draws its titles
// on every frame; each title is cut only when it or the plot's size changes, and the frames share the cut.
class PlotShownText
{
public:
    // Forgets the cut; the owner calls it whenever the title changes.
    void reset() { m_valid = false; }

    // The shown part of the title of size characters for a plot of the size: cut on the first call after a
    // reset or for another size, and the kept cut otherwise, without reading the title.
    const zrf::String& shown(const wchar_t* text, size_t size, const zrf::Vec2ui& viewportSize) const
    {
        if (!m_valid || m_viewportSize != viewportSize)
        {
            const zrf::Vec2ui capacity = zrf::text_drawing::viewportCapacity(viewportSize);
            m_shown = zrf::text_drawing::shownText(text, size, capacity.y(), capacity.x());
            m_viewportSize = viewportSize;
            m_valid = true;
        }
        return m_shown;
    }

private:
    mutable zrf::String m_shown;
    mutable zrf::Vec2ui m_viewportSize;
    mutable bool m_valid = false;
};

} // namespace plt
} // namespace orv
