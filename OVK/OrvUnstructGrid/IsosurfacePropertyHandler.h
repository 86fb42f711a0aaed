#pragma once

#include "OrvUnstructGrid/PropertyHandlerBase.h"

namespace orv {
namespace ug {

class Isosurface;
class IsosurfacePropertyHandlerPrivate;

// The key enumeration of the handler below, which names it its own PropertyKey.
struct IsosurfacePropertyHandlerKeys
{
    // Keys of the set, in the order of the handler's key table.
    enum PropertyKey
    {
        VISIBLE = 0,
        ISO_VALUE,
        ISO_SCALAR_RESULT_ID,
        MAP_SCALAR_RESULT_ID,
        MAP_VECTOR_RESULT_ID,
        SURFACE_VISIBLE,
        SURFACE_COLOR,
        COMPUTE_FROM_VISIBLE_PARTS,
        DRAW_STYLE,
        OPACITY,
        SPECULAR_INTENSITY
    };
};

// The property set of class type "isosurface": one isosurface of a model, its iso value, results and
// display. The handler works on the very set it is given and keeps it alive. The set's "id" and
// "description" are neither read nor written.
class IsosurfacePropertyHandler
    : public PropertyHandlerBase<IsosurfacePropertyHandlerKeys, IsosurfacePropertyHandlerPrivate>
{
public:
    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit IsosurfacePropertyHandler(PropertySet* propSet);

    // Applies the keys present to isosurface (not null, asserted); absent keys keep its values. A draw style
    // text is compared lower-cased; one of no style leaves the style, silently. Values of another type than
    // their key's and values the isosurface refuses (a colour component or specular intensity outside 0 to 1,
    // a number that is not finite, a new iso value or result of a precomputed isosurface) are skipped with a
    // warning; the rest applies.
    void applyToIsosurface(Isosurface* isosurface) const;
    // Writes the isosurface into the set; keys the set holds beside them stay.
    void buildProperties(const Isosurface& isosurface);
};

// The base's members are instantiated once, with the handler's private part, in the handler's source file.
extern template class PropertyHandlerBase<IsosurfacePropertyHandlerKeys, IsosurfacePropertyHandlerPrivate>;

} // namespace ug
} // namespace orv
