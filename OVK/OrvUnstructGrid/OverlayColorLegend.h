#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvVisualization/OverlayItem.h"

namespace orv {
namespace ug {

class OverlayColorLegendPrivate;

// The colour legend of one shown scalar result, drawn over a view. The grid model makes these for the
// legends it shows (UnstructGridModel's overlay items); a new list of legends after an update of the
// model means new objects.
class OverlayColorLegend : public vis::OverlayItem
{
public:
    // No framework legend and result id -1 until the model configures it.
    OverlayColorLegend();
    ~OverlayColorLegend() override;

    // The framework legend's size hint.
    unsigned int width() const override;
    unsigned int height() const override;
    // Ignored without a framework legend.
    void setSize(unsigned int width, unsigned int height) override;
    int priority() const override;
    void setPriority(int priority) override;
    zrf::OverlayItem* internal_zrfOverlayItem() override;

    // The scalar result the legend shows.
    int resultId() const;

    OverlayColorLegendPrivate* internal_private();
    const OverlayColorLegendPrivate* internal_private() const;

private:
    internal::PimplPointerHolder<OverlayColorLegendPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
