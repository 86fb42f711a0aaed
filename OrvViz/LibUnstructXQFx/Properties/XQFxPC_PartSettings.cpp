/*
 * Defines the visual settings of a single part, which is addressed by a geometry index together
 * with a part id. The remaining properties cover surface look, which results are shown on the
 * part, texturing, and contour line details. Defaults are given as text even for numbers and
 * booleans, such as "1.0" or "true", so each must be readable as the variant type beside it. The
 * definitions hold no state of any part; they describe what a property set may contain.
 */
#include "LibUnstructXQFx/Properties/XQFxPC_PartSettings.h"

char const* const XQFxPC_PartSettings::sm_classTypeString = "part_settings";

char const* const XQFxPC_PartSettings::sm_classDescription =
    "Visual settings for the part identified by the context_geometry_index and context_part_id properties.";

// Half of the part's address. The index is unsigned while the part id below is a signed Int, so
// the two are not interchangeable in type.
XQFxPropDef const XQFxPC_PartSettings::CONTEXT_GEOMETRY_INDEX(
    "context_geometry_index", zrf::Variant::UINT, "", "",
    "Context: Part geometry Index",
    false);
XQFxPropDef const XQFxPC_PartSettings::CONTEXT_PART_ID(
    "context_part_id", zrf::Variant::INT, "", "",
    "Context: Part Id",
    false);
XQFxPropDef const XQFxPC_PartSettings::VISIBLE(
    "visible", zrf::Variant::BOOL, "true", "",
    "If true, part is visible",
    false);
// "surface" is the default and also appears in the allowed list; renaming a style means changing
// both. "none" is a draw style of its own, separate from the "visible" property.
XQFxPropDef const XQFxPC_PartSettings::DRAW_STYLE(
    "draw_style", zrf::Variant::STRING, "surface",
    "surface, surface_mesh, surface_outline_mesh, line, point, outline, hidden_line_removed, none",
    "Draw style for the part",
    false);
XQFxPropDef const XQFxPC_PartSettings::COLOR(
    "color", zrf::Variant::COLOR3F, "", "",
    "Part color",
    false);
XQFxPropDef const XQFxPC_PartSettings::OPACITY(
    "opacity", zrf::Variant::FLOAT, "1.0", "",
    "Opacity of the part. 1.0 = totally opaque, 0.0 = totally transparent.",
    false);
XQFxPropDef const XQFxPC_PartSettings::SPECULAR_INTENSITY(
    "specular_intensity", zrf::Variant::FLOAT, "0.5", "",
    "Specular intensity of the part.",
    false);
// When false, the color no longer varies with the surface's angle to the viewer, so shape is not
// brought out by shading.
XQFxPropDef const XQFxPC_PartSettings::LIGHTING(
    "lighting", zrf::Variant::BOOL, "true", "",
    "Lighting of the part. If false the part will be have a uniform color independent of the angle of the "
    "surface in relation to the viewing angle.",
    false);
XQFxPropDef const XQFxPC_PartSettings::SMOOTH_SHADING(
    "smooth_shading", zrf::Variant::BOOL, "false", "",
    "Smooth shading",
    false);
XQFxPropDef const XQFxPC_PartSettings::LINE_WIDTH(
    "line_width", zrf::Variant::UINT, "1", "",
    "Line width",
    false);
XQFxPropDef const XQFxPC_PartSettings::POINT_SIZE(
    "point_size", zrf::Variant::UINT, "1", "",
    "Point size",
    false);
// A per-part switch: which fringes are current is decided in the result_selection block, and this
// property just says whether the part shows them.
XQFxPropDef const XQFxPC_PartSettings::FRINGES_VISIBLE(
    "fringes_visible", zrf::Variant::BOOL, "true", "",
    "If true, the current fringes (specified in the result_selection block) will be shown on this part",
    false);
XQFxPropDef const XQFxPC_PartSettings::CONTOUR_LINES_VISIBLE(
    "contour_lines_visible", zrf::Variant::BOOL, "true", "",
    "Show contour lines",
    false);
XQFxPropDef const XQFxPC_PartSettings::VECTORS_VISIBLE(
    "vectors_visible", zrf::Variant::BOOL, "true", "",
    "If true, the current vector results (specified in the result_selection block) will be shown on this part",
    false);
// Defaults to false, unlike the switches for fringes, contour lines and vectors, so displacement
// has to be turned on for a part.
XQFxPropDef const XQFxPC_PartSettings::DISPLACEMENT_VISIBLE(
    "displacement_visible", zrf::Variant::BOOL, "false", "",
    "If true, the current displacement result (specified in the result_selection block) will be used on this "
    "part",
    false);
// The sign gives the direction: positive moves the part towards the camera, negative away from it.
XQFxPropDef const XQFxPC_PartSettings::EYE_LIFT_FACTOR(
    "eye_lift_factor", zrf::Variant::FLOAT, "0.0f", "",
    "Eye lift factor. Will move the part slightly towards (if positive) or away (if negative) from the "
    "eye/camera.",
    false);
// Holds the bare texture name, without prefix or extension. The name "Brick" refers to
// PartTexture_Brick.raw or PartTexture_Brick.jpg in the XQFx file.
XQFxPropDef const XQFxPC_PartSettings::TEXTURE_IMAGE_NAME(
    "texture_image_name", zrf::Variant::STRING, "", "",
    "Name of the texture to use. The file name in the XQFx file must be 'PartTexture_<TextureName>.{raw|jpg}'",
    false);
XQFxPropDef const XQFxPC_PartSettings::TEXTURE_ENVIRONMENT_MAPPING(
    "texture_environment_mapping", zrf::Variant::BOOL, "false", "",
    "If true, environment texture mapping is used",
    false);
XQFxPropDef const XQFxPC_PartSettings::TEXTURE_REPEAT_FACTOR(
    "texture_repeat_factor", zrf::Variant::FLOAT, "4.0", "",
    "Number of times the texture should be repeated on the face of the object",
    false);
XQFxPropDef const XQFxPC_PartSettings::TEXTURE_AUTO_IMAGE_SCALE(
    "texture_auto_image_scale", zrf::Variant::BOOL, "true", "",
    "If true, the image is scaled so the whole image is shown on the part. If false, the image aspect is used "
    "(which might introduce cropping)",
    false);
// The multiplication is done per color component: a texel component of 0.5 on a part component of
// 0.8 gives 0.4. A white part therefore leaves the texture unchanged.
XQFxPropDef const XQFxPC_PartSettings::TEXTURE_MODULATE(
    "texture_modulate", zrf::Variant::BOOL, "false", "",
    "If true, the resulting color of each fragment is the multiplication of the texture texel and the part "
    "color. If false, the part color is ignored.",
    false);
// Nearest sampling takes a single texel instead of blending neighbours, which is why enlarged
// pixels keep hard edges.
XQFxPropDef const XQFxPC_PartSettings::TEXTURE_FILTER_NEAREST(
    "texture_filter_nearest", zrf::Variant::BOOL, "false", "",
    "If true, a nearest filter is used for the texture sampler. This gives a texture where you can see sharp "
    "edges around the pixels. No resampling of the texture.",
    false);
// The key splits "element_set" with an underscore where the member name does not.
XQFxPropDef const XQFxPC_PartSettings::ELEMENTSET_FILTERING_ENABLED(
    "element_set_filtering_enabled", zrf::Variant::BOOL, "true", "",
    "If true, the part is included in element sets setup",
    false);
// From here to the last definition the final argument is true, marking the contour line details as
// internal. The "contour_lines_visible" switch above is not internal.
XQFxPropDef const XQFxPC_PartSettings::CONTOUR_LINES_TYPE(
    "contour_lines_type", zrf::Variant::INT, "0", "",
    "Contour lines type",
    true);
XQFxPropDef const XQFxPC_PartSettings::CONTOUR_LINES_COLOR_BY_SCALAR(
    "contour_lines_color_by_scalar", zrf::Variant::BOOL, "false", "",
    "Color by scalar",
    true);
// A signed Int, whereas the part's own "line_width" is a Uint, so code handling both has to use
// the matching type for each.
XQFxPropDef const XQFxPC_PartSettings::CONTOUR_LINES_LINE_WIDTH(
    "contour_lines_line_width", zrf::Variant::INT, "1", "",
    "Contour lines line width",
    true);
XQFxPropDef const XQFxPC_PartSettings::CONTOUR_LINES_SINGLE_COLOR(
    "contour_lines_single_color", zrf::Variant::COLOR3F, "", "",
    "Contour lines color",
    true);

// Holds internal and public definitions alike, 4 and 23 of them. Code that should list just the
// public ones has to filter on the internal flag.
XQFxPropDef const* const XQFxPC_PartSettings::sm_propDefsArr[sm_propDefsCount] = {
    &CONTEXT_GEOMETRY_INDEX,
    &CONTEXT_PART_ID,
    &VISIBLE,
    &DRAW_STYLE,
    &COLOR,
    &OPACITY,
    &SPECULAR_INTENSITY,
    &LIGHTING,
    &SMOOTH_SHADING,
    &LINE_WIDTH,
    &POINT_SIZE,
    &FRINGES_VISIBLE,
    &CONTOUR_LINES_VISIBLE,
    &VECTORS_VISIBLE,
    &DISPLACEMENT_VISIBLE,
    &EYE_LIFT_FACTOR,
    &TEXTURE_IMAGE_NAME,
    &TEXTURE_ENVIRONMENT_MAPPING,
    &TEXTURE_REPEAT_FACTOR,
    &TEXTURE_AUTO_IMAGE_SCALE,
    &TEXTURE_MODULATE,
    &TEXTURE_FILTER_NEAREST,
    &ELEMENTSET_FILTERING_ENABLED,
    &CONTOUR_LINES_TYPE,
    &CONTOUR_LINES_COLOR_BY_SCALAR,
    &CONTOUR_LINES_LINE_WIDTH,
    &CONTOUR_LINES_SINGLE_COLOR,
};
