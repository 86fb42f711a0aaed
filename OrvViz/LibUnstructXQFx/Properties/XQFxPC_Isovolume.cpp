/*
 * Describes the properties of an "isovolume" set, which bounds a region by a minimum and a maximum
 * of one scalar result, where an isosurface uses a single value. Other result ids choose the
 * scalar and vector results mapped onto that region, and the remaining properties control its
 * look, including an optional texture. Each property is a static XQFxPropDef, and sm_propDefsArr
 * lists their addresses for code that walks the group.
 */
#include "LibUnstructXQFx/Properties/XQFxPC_Isovolume.h"

char const* const XQFxPC_Isovolume::sm_classTypeString = "isovolume";

char const* const XQFxPC_Isovolume::sm_classDescription =
    "This group defines an isovolume. You have to specify the iso_scalar_result_id, min_iso_value and the "
    "max_iso_value properties. The map_scalar_result_id and map_vector_result_id properties specifies which "
    "results to show on the isovolume. The property set can have many isovolume groups.";

XQFxPropDef const XQFxPC_Isovolume::VISIBLE(
    "visible", zrf::Variant::BOOL, "", "",
    "If true, the isovolume and its features (vectors) are visible",
    false);
// Forms an interval with max_iso_value and should not exceed it. With 10 here and 20 there, a
// point whose scalar is 15 lies in the isovolume and one whose scalar is 25 does not.
XQFxPropDef const XQFxPC_Isovolume::MIN_ISO_VALUE(
    "min_iso_value", zrf::Variant::DOUBLE, "", "",
    "Minimum scalar value of the isovolume",
    false);
XQFxPropDef const XQFxPC_Isovolume::MAX_ISO_VALUE(
    "max_iso_value", zrf::Variant::DOUBLE, "", "",
    "Maximum scalar value of the isovolume",
    false);
// Both iso limits are values of this result, so picking another result usually means choosing new
// limits. The result mapped onto the isovolume is chosen separately through map_scalar_result_id.
XQFxPropDef const XQFxPC_Isovolume::ISO_SCALAR_RESULT_ID(
    "iso_scalar_result_id", zrf::Variant::INT, "", "",
    "Scalar result id to use when generating the isovolume",
    false);
XQFxPropDef const XQFxPC_Isovolume::MAP_SCALAR_RESULT_ID(
    "map_scalar_result_id", zrf::Variant::INT, "", "",
    "Result id of scalar result to map onto the isovolume",
    false);
XQFxPropDef const XQFxPC_Isovolume::MAP_VECTOR_RESULT_ID(
    "map_vector_result_id", zrf::Variant::INT, "", "",
    "Result id of vector result to map onto the isovolume",
    false);
// The key begins with "volume", where the isosurface and cutting plane sets use "surface_visible"
// for the same kind of switch, so code shared between these sets cannot rely on one key. The same
// holds for volume_color and surface_color.
XQFxPropDef const XQFxPC_Isovolume::VOLUME_VISIBLE(
    "volume_visible", zrf::Variant::BOOL, "true", "",
    "If false, the surface of the isovolume will be hidden (only vectors visible)",
    false);
XQFxPropDef const XQFxPC_Isovolume::VOLUME_COLOR(
    "volume_color", zrf::Variant::COLOR3F, "", "",
    "Color of the isovolume if no scalar is shown",
    false);
XQFxPropDef const XQFxPC_Isovolume::COMPUTE_FROM_VISIBLE_PARTS(
    "compute_from_visible_parts", zrf::Variant::BOOL, "false", "",
    "If true, the isovolume will only computed from the visible parts",
    false);
XQFxPropDef const XQFxPC_Isovolume::ID(
    "id", zrf::Variant::INT, "", "",
    "Id of the isovolume",
    false);
XQFxPropDef const XQFxPC_Isovolume::DESCRIPTION(
    "description", zrf::Variant::STRING, "", "",
    "Description of the isovolume",
    false);
XQFxPropDef const XQFxPC_Isovolume::DRAW_STYLE(
    "draw_style", zrf::Variant::STRING, "", "surface, surface_mesh, surface_outline_mesh, line, outline",
    "Draw style of the isovolume",
    false);
XQFxPropDef const XQFxPC_Isovolume::OPACITY(
    "opacity", zrf::Variant::FLOAT, "1.0", "",
    "Opacity of the isovolume. 1.0 = totally opaque, 0.0 = totally transparent.",
    false);
XQFxPropDef const XQFxPC_Isovolume::SPECULAR_INTENSITY(
    "specular_intensity", zrf::Variant::FLOAT, "0.5", "",
    "Specular intensity of the isovolume.",
    false);
// Takes only the middle part of the file name, without prefix or extension. A value of "marble"
// refers to 'IsoVolTexture_marble.raw' or 'IsoVolTexture_marble.jpg' in the XQFx file.
XQFxPropDef const XQFxPC_Isovolume::TEXTURE_IMAGE_NAME(
    "texture_image_name", zrf::Variant::STRING, "", "",
    "Name of the texture to use. The file name in the XQFx file must be "
    "'IsoVolTexture_<TextureName>.{raw|jpg}'.",
    false);
XQFxPropDef const XQFxPC_Isovolume::TEXTURE_ENVIRONMENT_MAPPING(
    "texture_environment_mapping", zrf::Variant::BOOL, "false", "",
    "If true, environment texture mapping is used",
    false);

// Sixteen entries, equal to sm_propDefsCount in the header. A definition that is missing here
// still works through its constant but stays hidden from code that walks the array, so a new
// property needs its definition, its declaration, its entry here and a higher count.
XQFxPropDef const* const XQFxPC_Isovolume::sm_propDefsArr[sm_propDefsCount] = {
    &VISIBLE,
    &MIN_ISO_VALUE,
    &MAX_ISO_VALUE,
    &ISO_SCALAR_RESULT_ID,
    &MAP_SCALAR_RESULT_ID,
    &MAP_VECTOR_RESULT_ID,
    &VOLUME_VISIBLE,
    &VOLUME_COLOR,
    &COMPUTE_FROM_VISIBLE_PARTS,
    &ID,
    &DESCRIPTION,
    &DRAW_STYLE,
    &OPACITY,
    &SPECULAR_INTENSITY,
    &TEXTURE_IMAGE_NAME,
    &TEXTURE_ENVIRONMENT_MAPPING,
};
