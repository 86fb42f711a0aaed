#pragma once

#include "OrvUnstructGrid/PropertyHandlerBase.h"

namespace orv {
namespace ug {

class CuttingPlane;
class CuttingPlanePropertyHandlerPrivate;

// The key enumeration of the handler below, which names it its own PropertyKey.
struct CuttingPlanePropertyHandlerKeys
{
    // Keys of the set, in the order of the handler's key table.
    enum PropertyKey
    {
        VISIBLE = 0,
        POINT,
        NORMAL,
        MAP_SCALAR_RESULT_ID,
        MAP_VECTOR_RESULT_ID,
        VECTOR_GRID_SPACING_MODE,
        VECTOR_GRID_SPACING,
        SURFACE_VISIBLE,
        SURFACE_COLOR,
        CLIP_MODEL,
        COMPUTE_FROM_VISIBLE_PARTS,
        DRAW_STYLE,
        OPACITY,
        SPECULAR_INTENSITY,
        USE_SOURCE_PART_COLOR,
        GRID_LINES_VISIBLE,
        PROJECT_VECTORS_ON_PLANE,
        CRINKLE_CUT_SURFACE
    };
};

// The property set of class type "cutting_plane": one cutting plane of a model, its plane, mapped results,
// vector grid and display. The handler works on the very set it is given and keeps it alive.
class CuttingPlanePropertyHandler
    : public PropertyHandlerBase<CuttingPlanePropertyHandlerKeys, CuttingPlanePropertyHandlerPrivate>
{
public:
    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit CuttingPlanePropertyHandler(PropertySet* propSet);

    // Applies the keys present to plane (not null, asserted), with "show_vectors" and "show_grid_vectors"
    // into the plane's two vector flags. Values of another type than their key's and values the plane
    // refuses (among them a new position, normal, grid spacing or mapped result of a precomputed plane) are
    // skipped with a warning; the rest applies.
    void applyToCuttingPlane(CuttingPlane* plane) const;
    // Writes the plane into the set; the two vector flags are not written.
    void buildProperties(const CuttingPlane& plane);
};

// The base's members are instantiated once, with the handler's private part, in the handler's source file.
extern template class PropertyHandlerBase<CuttingPlanePropertyHandlerKeys, CuttingPlanePropertyHandlerPrivate>;

} // namespace ug
} // namespace orv
