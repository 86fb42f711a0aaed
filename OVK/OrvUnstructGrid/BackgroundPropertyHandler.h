#pragma once

#include "OrvUnstructGrid/PropertyHandlerBase.h"

namespace orv {

namespace vis {
class Background;
}

namespace ug {

class BackgroundPropertyHandlerPrivate;

// The key enumeration of the handler below, which names it its own PropertyKey.
struct BackgroundPropertyHandlerKeys
{
    // Keys of the set, in the order of the handler's key table.
    enum PropertyKey
    {
        SINGLE_BACKGROUND_COLOR = 0,
        TOP_BACKGROUND_COLOR,
        BOTTOM_BACKGROUND_COLOR
    };
};

// The property set of class type "background": one colour, or the top and bottom colours of a vertical
// gradient. The handler works on the very set it is given and keeps it alive.
class BackgroundPropertyHandler
    : public PropertyHandlerBase<BackgroundPropertyHandlerKeys, BackgroundPropertyHandlerPrivate>
{
public:
    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit BackgroundPropertyHandler(PropertySet* propSet);

    // Applies the gradient when both its colours are present and usable, else the single colour when
    // present and usable; otherwise background (not null, asserted) stays. A colour with a component
    // outside 0 to 1 is skipped with a warning.
    void applyToBackground(vis::Background* background) const;
    // Equal top and bottom colours write "single_background_color"; different ones the two gradient keys.
    void buildProperties(const vis::Background& background);
};

// The base's members are instantiated once, with the handler's private part, in the handler's source file.
extern template class PropertyHandlerBase<BackgroundPropertyHandlerKeys, BackgroundPropertyHandlerPrivate>;

} // namespace ug
} // namespace orv
