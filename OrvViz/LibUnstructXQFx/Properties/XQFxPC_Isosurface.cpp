/*
 * Describes the properties of an "isosurface" set. A scalar result and one value of it define the
 * shape, and further result ids choose what is mapped onto that shape. The definitions are static
 * XQFxPropDef objects, collected by address in sm_propDefsArr for code that handles the group as a
 * whole.
 */
#include "LibUnstructXQFx/Properties/XQFxPC_Isosurface.h"

char const* const XQFxPC_Isosurface::sm_classTypeString = "isosurface";

char const* const XQFxPC_Isosurface::sm_classDescription =
    "This group defines an isosurface. You have to specify the iso_scalar_result_id and the iso_value "
    "properties. The map_scalar_result_id and map_vector_result_id properties specifies which results to show "
    "on the isosurface. The property set can have many isosurface groups.";

XQFxPropDef const XQFxPC_Isosurface::VISIBLE(
    "visible", zrf::Variant::BOOL, "", "",
    "If true, the isosurface and its features (vectors) are visible",
    false);
XQFxPropDef const XQFxPC_Isosurface::ISO_VALUE(
    "iso_value", zrf::Variant::DOUBLE, "", "",
    "Scalar value to find isosurface for",
    false);
// This result shapes the surface, while map_scalar_result_id names the one that colors it, and the
// two may differ. For example, iso_scalar_result_id 1 with iso_value 0.5 yields the surface where
// result 1 equals 0.5, and map_scalar_result_id 2 then shows result 2 on it. Mapping result 1 onto
// its own isosurface would give a single value everywhere.
XQFxPropDef const XQFxPC_Isosurface::ISO_SCALAR_RESULT_ID(
    "iso_scalar_result_id", zrf::Variant::INT, "", "",
    "Scalar result id to use when generating the isosurface",
    false);
XQFxPropDef const XQFxPC_Isosurface::MAP_SCALAR_RESULT_ID(
    "map_scalar_result_id", zrf::Variant::INT, "", "",
    "Result id of scalar result to map onto the isosurface",
    false);
XQFxPropDef const XQFxPC_Isosurface::MAP_VECTOR_RESULT_ID(
    "map_vector_result_id", zrf::Variant::INT, "", "",
    "Result id of vector result to map onto the isosurface",
    false);
// Leaves the vectors in place when false, so a vector result can be shown on the isosurface
// without the surface itself; visible covers both.
XQFxPropDef const XQFxPC_Isosurface::SURFACE_VISIBLE(
    "surface_visible", zrf::Variant::BOOL, "true", "",
    "If false, the surface of the isosurface will be hidden (only vectors visible)",
    false);
// Applies when no scalar is shown, so it matters for an isosurface without a mapped scalar result.
XQFxPropDef const XQFxPC_Isosurface::SURFACE_COLOR(
    "surface_color", zrf::Variant::COLOR3F, "", "",
    "Color of the isosurface if no scalar is shown",
    false);
XQFxPropDef const XQFxPC_Isosurface::COMPUTE_FROM_VISIBLE_PARTS(
    "compute_from_visible_parts", zrf::Variant::BOOL, "false", "",
    "If true, the isosurface will only computed from the visible parts",
    false);
XQFxPropDef const XQFxPC_Isosurface::ID(
    "id", zrf::Variant::INT, "", "",
    "Id of the isosurface",
    false);
XQFxPropDef const XQFxPC_Isosurface::DESCRIPTION(
    "description", zrf::Variant::STRING, "", "",
    "Description of the isosurface",
    false);
XQFxPropDef const XQFxPC_Isosurface::DRAW_STYLE(
    "draw_style", zrf::Variant::STRING, "", "surface, surface_mesh, surface_outline_mesh, line, outline",
    "Draw style of the isosurface",
    false);
// The scale runs from 0.0 to 1.0, with larger values less transparent: 0.25 is closer to fully
// transparent than to fully opaque.
XQFxPropDef const XQFxPC_Isosurface::OPACITY(
    "opacity", zrf::Variant::FLOAT, "1.0", "",
    "Opacity of the isosurface. 1.0 = totally opaque, 0.0 = totally transparent.",
    false);
XQFxPropDef const XQFxPC_Isosurface::SPECULAR_INTENSITY(
    "specular_intensity", zrf::Variant::FLOAT, "0.5", "",
    "Specular intensity of the isosurface.",
    false);

// Lists each definition above once and in the same order. The pointers refer to objects with
// static storage duration, so they remain usable without any ownership or cleanup, but code that
// runs during static initialization of another source file cannot count on dynamically initialized
// definitions being constructed yet.
XQFxPropDef const* const XQFxPC_Isosurface::sm_propDefsArr[sm_propDefsCount] = {
    &VISIBLE,
    &ISO_VALUE,
    &ISO_SCALAR_RESULT_ID,
    &MAP_SCALAR_RESULT_ID,
    &MAP_VECTOR_RESULT_ID,
    &SURFACE_VISIBLE,
    &SURFACE_COLOR,
    &COMPUTE_FROM_VISIBLE_PARTS,
    &ID,
    &DESCRIPTION,
    &DRAW_STYLE,
    &OPACITY,
    &SPECULAR_INTENSITY,
};
