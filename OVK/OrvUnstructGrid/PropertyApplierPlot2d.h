#pragma once

#include "OrvPlot2d/OverlayPlot.h"

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/PtrRef.h"

#include <cstddef>

namespace orv {

class PropertySetCollection;

namespace vis {
class Font;
} // namespace vis

namespace ug {

class DataSourceXQFx;
class PropertyApplierPlot2dPrivate;
class UnstructGridModel;

// Builds the 2D plots a container case describes: one plot per "overlay_plot" set, with the curves of the
// "overlay_plot_curve" sets that name its id, their values read from the container's plot data.
class PropertyApplierPlot2d
{
public:
    // Keeps a reference to both (either may be null: no sets describe no plot, no source gives empty curves).
    PropertyApplierPlot2d(PropertySetCollection* propertySetCollection, DataSourceXQFx* dataSource);
    ~PropertyApplierPlot2d();
    PropertyApplierPlot2d(const PropertyApplierPlot2d&) = delete;
    PropertyApplierPlot2d& operator=(const PropertyApplierPlot2d&) = delete;

    // The number of "overlay_plot" sets. The sets are sorted by type in one walk, again only when the
    // collection's count changes.
    size_t plotCount() const;
    // The number of "overlay_plot_curve" sets that name a plot.
    size_t curveCount() const;
    // Whether the plots and the curves they draw (a curve set once for every plot of its id) fit the work account
    // of the model's frames: each draws as a render part
    // does, against what the model's account leaves besides every other count it holds and drawing the model
    // once (a model without a frame is sized as the smallest). Plots let in are charged on the account as the
    // model's plots, in place of those charged before; false, with an error that names the counts, when they do
    // not fit, and the model's plots are then charged as none.
    bool plotsFit(UnstructGridModel* model) const;
    // A new plot drawn with font, from the plotIndex-th "overlay_plot" set; never null. It is empty when the
    // set is missing or has no id, and holds the curves read so far when a curve set lacks its data indexes.
    PtrRef<plt::OverlayPlot> createOverlayPlot(size_t plotIndex, vis::Font* font);

private:
    internal::PimplPointerHolder<PropertyApplierPlot2dPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
