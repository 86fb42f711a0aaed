/*
 * Describes the properties of a "cutting_plane" set. A point and a normal place the plane, two
 * result ids choose the scalar and vector results shown on it, and the rest control drawing,
 * clipping and the vector grid. Each property is a static XQFxPropDef reachable by its own
 * constant or through sm_propDefsArr. Several properties matter only in combination, above all
 * those for vectors, so their descriptions refer to one another by key.
 */
#include "LibUnstructXQFx/Properties/XQFxPC_CuttingPlane.h"

char const* const XQFxPC_CuttingPlane::sm_classTypeString = "cutting_plane";

char const* const XQFxPC_CuttingPlane::sm_classDescription =
    "This group defines a cutting plane. You have to specify the point and normal properties. The "
    "map_scalar_result_id and map_vector_result_id properties specifies which results to show on the cutting "
    "plane. The property set can have many cutting plane groups.";

XQFxPropDef const XQFxPC_CuttingPlane::VISIBLE(
    "visible", zrf::Variant::BOOL, "", "",
    "If true, the cutting plane and its features (vectors, grid, etc) are visible",
    false);
// Any point of the plane will do, since moving it within the plane describes the same plane. With
// point (0, 0, 5) and normal (0, 0, 1) the plane is z = 5, and point (3, 7, 5) would give the same
// one.
XQFxPropDef const XQFxPC_CuttingPlane::POINT(
    "point", zrf::Variant::VEC3D, "", "",
    "Point in plane",
    false);
// Gives the direction of the plane and must not be the zero vector, which is perpendicular to no
// particular plane. Scaling it by a positive factor leaves the plane unchanged: (0, 0, 2) and (0,
// 0, 1) describe the same orientation.
XQFxPropDef const XQFxPC_CuttingPlane::NORMAL(
    "normal", zrf::Variant::VEC3D, "", "",
    "Normal of plane",
    false);
XQFxPropDef const XQFxPC_CuttingPlane::MAP_SCALAR_RESULT_ID(
    "map_scalar_result_id", zrf::Variant::INT, "", "",
    "Result id of scalar result to map onto the cutting plane",
    false);
// Only selects the result; whether its vectors appear is governed by show_vectors, which is listed
// with "false".
XQFxPropDef const XQFxPC_CuttingPlane::MAP_VECTOR_RESULT_ID(
    "map_vector_result_id", zrf::Variant::INT, "", "",
    "Result id of vector result to map onto the cutting plane",
    false);
// Decides how the number in vector_grid_spacing is to be read, so the two properties have to be
// set with each other in mind.
XQFxPropDef const XQFxPC_CuttingPlane::VECTOR_GRID_SPACING_MODE(
    "vector_grid_spacing_mode", zrf::Variant::STRING, "", "absolute, relative",
    "Spacing mode for grid when showing vectors on the cutting plane",
    false);
XQFxPropDef const XQFxPC_CuttingPlane::VECTOR_GRID_SPACING(
    "vector_grid_spacing", zrf::Variant::DOUBLE, "", "",
    "Grid spacing when showing vectors on the cutting plane",
    false);
// Hides the surface alone and leaves the vectors, whereas visible covers the plane together with
// its vectors and grid.
XQFxPropDef const XQFxPC_CuttingPlane::SURFACE_VISIBLE(
    "surface_visible", zrf::Variant::BOOL, "true", "",
    "If false, the surface of the cutting plane will be hidden (only vectors visible)",
    false);
XQFxPropDef const XQFxPC_CuttingPlane::SURFACE_COLOR(
    "surface_color", zrf::Variant::COLOR3F, "", "",
    "Color of the cutting plane if no scalar is shown",
    false);
XQFxPropDef const XQFxPC_CuttingPlane::CLIP_MODEL(
    "clip_model", zrf::Variant::BOOL, "false", "",
    "If true, the model geometry will be clipped by the cutting plane",
    false);
XQFxPropDef const XQFxPC_CuttingPlane::COMPUTE_FROM_VISIBLE_PARTS(
    "compute_from_visible_parts", zrf::Variant::BOOL, "false", "",
    "If true, the cutting plane will only be computed from the visible parts",
    false);
XQFxPropDef const XQFxPC_CuttingPlane::DRAW_STYLE(
    "draw_style", zrf::Variant::STRING, "", "surface, surface_mesh, surface_outline_mesh, line, outline",
    "Draw style of the cutting plane",
    false);
XQFxPropDef const XQFxPC_CuttingPlane::OPACITY(
    "opacity", zrf::Variant::FLOAT, "1.0", "",
    "Opacity of the cutting plane. 1.0 = totally opaque, 0.0 = totally transparent.",
    false);
XQFxPropDef const XQFxPC_CuttingPlane::SPECULAR_INTENSITY(
    "specular_intensity", zrf::Variant::FLOAT, "0.5", "",
    "Specular intensity of the cutting plane.",
    false);
XQFxPropDef const XQFxPC_CuttingPlane::USE_SOURCE_PART_COLOR(
    "use_source_part_color", zrf::Variant::BOOL, "false", "",
    "If true, color the cutting plane with the color of the source part.",
    false);
// Draws the same grid that is specified for the vectors, so a change to the vector grid spacing
// also changes these lines.
XQFxPropDef const XQFxPC_CuttingPlane::GRID_LINES_VISIBLE(
    "grid_lines_visible", zrf::Variant::BOOL, "false", "",
    "If true, the regular grid specified for the vectors are drawn as mesh lines",
    false);
XQFxPropDef const XQFxPC_CuttingPlane::PROJECT_VECTORS_ON_PLANE(
    "project_vectors_on_plane", zrf::Variant::BOOL, "false", "",
    "If true, vectors will be projected onto the cutting plane",
    false);
XQFxPropDef const XQFxPC_CuttingPlane::CRINKLE_CUT_SURFACE(
    "crinkle_cut_surface", zrf::Variant::BOOL, "false", "",
    "If true, a crinkle cut surface will be shown instead of the flat surface",
    false);
XQFxPropDef const XQFxPC_CuttingPlane::ID(
    "id", zrf::Variant::INT, "", "",
    "Id of the cutting plane",
    false);
XQFxPropDef const XQFxPC_CuttingPlane::DESCRIPTION(
    "description", zrf::Variant::STRING, "", "",
    "Description of the cutting plane",
    false);
// The vectors come from the result named by map_vector_result_id, so this flag needs that id to
// have something to show.
XQFxPropDef const XQFxPC_CuttingPlane::SHOW_VECTORS(
    "show_vectors", zrf::Variant::BOOL, "false", "",
    "If true, the vectors of the map_vector_result_id result are shown on the cutting plane",
    false);
// The key is "show_grid_vectors", without the REG of the constant's name, so a text search for the
// key does not lead to uses of the constant. The flag selects where vectors are placed, while
// show_vectors selects whether they are shown.
XQFxPropDef const XQFxPC_CuttingPlane::SHOW_REG_GRID_VECTORS(
    "show_grid_vectors", zrf::Variant::BOOL, "true", "",
    "If true, the vectors are shown at the points of the regular grid given by vector_grid_spacing",
    false);

// The 22 entries must agree with sm_propDefsCount in the header. With too many the file does not
// compile; with too few the language fills the remaining slots with null pointers, which a loop
// over the full count would then meet.
XQFxPropDef const* const XQFxPC_CuttingPlane::sm_propDefsArr[sm_propDefsCount] = {
    &VISIBLE,
    &POINT,
    &NORMAL,
    &MAP_SCALAR_RESULT_ID,
    &MAP_VECTOR_RESULT_ID,
    &VECTOR_GRID_SPACING_MODE,
    &VECTOR_GRID_SPACING,
    &SURFACE_VISIBLE,
    &SURFACE_COLOR,
    &CLIP_MODEL,
    &COMPUTE_FROM_VISIBLE_PARTS,
    &DRAW_STYLE,
    &OPACITY,
    &SPECULAR_INTENSITY,
    &USE_SOURCE_PART_COLOR,
    &GRID_LINES_VISIBLE,
    &PROJECT_VECTORS_ON_PLANE,
    &CRINKLE_CUT_SURFACE,
    &ID,
    &DESCRIPTION,
    &SHOW_VECTORS,
    &SHOW_REG_GRID_VECTORS,
};
