/*
 * Forwards size and priority to the framework legend held in the private part, keeping no copy of
 * either here. That legend is null after construction and is put in through internal_private(), so
 * configure it first: until then the size and priority getters assert and give 0.
 */
#include "OrvUnstructGrid/OverlayColorLegend.h"

#include "OrvUnstructGrid/OverlayColorLegend_p.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

OverlayColorLegend::OverlayColorLegend() : m_pimpl(new OverlayColorLegendPrivate)
{
}

OverlayColorLegend::~OverlayColorLegend()
{
}

unsigned int OverlayColorLegend::width() const
{
    ZRF_ASSERT(m_pimpl->m_zrfLegend.notNull());
    return m_pimpl->m_zrfLegend.notNull() ? m_pimpl->m_zrfLegend->sizeHint().x() : 0;
}

unsigned int OverlayColorLegend::height() const
{
    ZRF_ASSERT(m_pimpl->m_zrfLegend.notNull());
    return m_pimpl->m_zrfLegend.notNull() ? m_pimpl->m_zrfLegend->sizeHint().y() : 0;
}

// A size given before there is a framework legend is dropped, not kept for later, and unlike
// setPriority this does not assert.
void OverlayColorLegend::setSize(unsigned int width, unsigned int height)
{
    if (m_pimpl->m_zrfLegend.notNull()) m_pimpl->m_zrfLegend->setSizeHint(zrf::Vec2ui(width, height));
}

int OverlayColorLegend::priority() const
{
    ZRF_ASSERT(m_pimpl->m_zrfLegend.notNull());
    return m_pimpl->m_zrfLegend.notNull() ? m_pimpl->m_zrfLegend->priority() : 0;
}

void OverlayColorLegend::setPriority(int priority)
{
    ZRF_ASSERT(m_pimpl->m_zrfLegend.notNull());
    if (m_pimpl->m_zrfLegend.notNull()) m_pimpl->m_zrfLegend->setPriority(priority);
}

zrf::OverlayItem* OverlayColorLegend::internal_zrfOverlayItem()
{
    return m_pimpl->m_zrfLegend.p();
}

// Needs no framework legend, as the id is stored beside it.
int OverlayColorLegend::resultId() const
{
    return m_pimpl->m_resultId.GetResultID();
}

OverlayColorLegendPrivate* OverlayColorLegend::internal_private()
{
    return m_pimpl.get();
}

const OverlayColorLegendPrivate* OverlayColorLegend::internal_private() const
{
    return m_pimpl.get();
}

} // namespace ug
} // namespace orv
