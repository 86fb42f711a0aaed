/*
 * Defines the properties of a 2D image placed at a fixed spot in the 3D view: which image, its
 * scale, its corner and layout direction, and how it blends. The definitions are constant
 * metadata, gathered in a pointer table for generic access.
 */
#include "LibUnstructXQFx/Properties/XQFxPC_OverlayImage.h"

char const* const XQFxPC_OverlayImage::sm_classTypeString = "overlay_image";

char const* const XQFxPC_OverlayImage::sm_classDescription =
    "Specification of an overlay image (2D image shown somwhere fixed in the 3D view, e.g. a company logo). A "
    "property set can have many such groups.";

XQFxPropDef const XQFxPC_OverlayImage::IMAGE_NAME(
    "image_name", zrf::Variant::STRING, "", "",
    "Name of the image to display",
    false);
XQFxPropDef const XQFxPC_OverlayImage::IMAGE_SCALE_WIDTH(
    "image_scale_width", zrf::Variant::DOUBLE, "1.0", "",
    "Scale factor (x direction) for the image",
    false);
XQFxPropDef const XQFxPC_OverlayImage::IMAGE_SCALE_HEIGHT(
    "image_scale_height", zrf::Variant::DOUBLE, "1.0", "",
    "Scale factor (y direction) for the image",
    false);
XQFxPropDef const XQFxPC_OverlayImage::LAYOUT_CORNER(
    "layout_corner", zrf::Variant::STRING, "", "top_left, bottom_left, top_right, bottom_right",
    "Corner to position the layout item in",
    false);
XQFxPropDef const XQFxPC_OverlayImage::LAYOUT_DIRECTION(
    "layout_direction", zrf::Variant::STRING, "", "horizontal, vertical",
    "Direction from the given corner to layout the item ",
    false);
XQFxPropDef const XQFxPC_OverlayImage::BLENDING_MODE(
    "blending_mode", zrf::Variant::STRING, "", "no_blending, global_alpha, texture_alpha",
    "Image blending mode (transparency)",
    false);
// The opacity that goes with the "global_alpha" blending mode, which shares its spelling with this
// key; one is a value, the other a property name.
XQFxPropDef const XQFxPC_OverlayImage::GLOBAL_ALPHA(
    "global_alpha", zrf::Variant::FLOAT, "", "",
    "Global alpha opacity value (1.0 opaque, 0.0 totally transparent)",
    false);

// Stores addresses, not copies, so an entry and the named member are the same object.
XQFxPropDef const* const XQFxPC_OverlayImage::sm_propDefsArr[sm_propDefsCount] = {
    &IMAGE_NAME,
    &IMAGE_SCALE_WIDTH,
    &IMAGE_SCALE_HEIGHT,
    &LAYOUT_CORNER,
    &LAYOUT_DIRECTION,
    &BLENDING_MODE,
    &GLOBAL_ALPHA,
};
