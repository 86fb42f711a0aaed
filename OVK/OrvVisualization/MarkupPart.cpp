/*
 * Supplies the defaults common to the kinds of markup part: no overlay, companion or transform,
 * and a visibility flag with a change note that setVisible() raises and one reader clears.
 */
#include "OrvVisualization/MarkupPart.h"

namespace orv {
namespace vis {

// Private part of orv::vis::MarkupPart.
class MarkupPartPrivate
{
public:
    bool m_visible = true;
    // Hiding a part and showing it again before the note is read leaves it set, although the value
    // is back where it began.
    bool m_visibilityChanged = false;
};

MarkupPart::MarkupPart() : m_pimpl(new MarkupPartPrivate)
{
}

MarkupPart::~MarkupPart() = default;

zrf::Part* MarkupPart::internal_zrfOverlayPart()
{
    return nullptr;
}

zrf::Part* MarkupPart::internal_zrfOverlayDetectVisiblePart()
{
    return nullptr;
}

zrf::Transform* MarkupPart::internal_zrfTransform()
{
    return nullptr;
}

bool MarkupPart::visible() const
{
    return m_pimpl->m_visible;
}

void MarkupPart::setVisible(bool visible)
{
    if (visible == m_pimpl->m_visible) return;
    m_pimpl->m_visible = visible;
    m_pimpl->m_visibilityChanged = true;
}

bool MarkupPart::internal_checkAndClearVisibilityChanged()
{
    const bool changed = m_pimpl->m_visibilityChanged;
    m_pimpl->m_visibilityChanged = false;
    return changed;
}

} // namespace vis
} // namespace orv
