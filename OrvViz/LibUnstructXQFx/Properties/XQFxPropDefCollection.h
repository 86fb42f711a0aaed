#pragma once

#include "LibCore/zrfPropertySetCollection.h"
#include "LibCore/zrfString.h"

#include <vector>

/// Validation and HTML documentation of property set collections against the container property classes.
/// The classes "overlay_plot", "overlay_plot_curve", "view_clipping_plane" and "set_selection" are neither
/// validated nor documented.
class XQFxPropDefCollection
{
public:
    XQFxPropDefCollection() = delete;

    /// True when every set of the collection is of a validated class and passes its definitions. Every set is
    /// visited; each problem appends one message to messages (when not null).
    static bool validate(zrf::PropertySetCollection const& collection, std::vector<zrf::String>* messages);

    /// Writes the HTML documentation of the property classes to the file (UTF-8 path). False when the file
    /// cannot be opened; nothing is written then.
    static bool generateDocumentation(zrf::String fileName);
};
