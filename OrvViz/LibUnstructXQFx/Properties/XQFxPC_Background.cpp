/*
 * Defines the colour properties of the "background" class and the table through which
 * PropertyDocumenter lists them.
 */
#include "LibUnstructXQFx/Properties/XQFxPC_Background.h"

char const* const XQFxPC_Background::sm_classTypeString = "background";

char const* const XQFxPC_Background::sm_classDescription =
    "Specification of the background color(s). Specify either single_background_color or both "
    "top_background_color and bottom_background_color.";

XQFxPropDef const XQFxPC_Background::SINGLE_BACKGROUND_COLOR(
    "single_background_color", zrf::Variant::COLOR3F, "", "",
    "Single (uniform) background color",
    false);
XQFxPropDef const XQFxPC_Background::TOP_BACKGROUND_COLOR(
    "top_background_color", zrf::Variant::COLOR3F, "", "",
    "Top color of a graded background",
    false);
XQFxPropDef const XQFxPC_Background::BOTTOM_BACKGROUND_COLOR(
    "bottom_background_color", zrf::Variant::COLOR3F, "", "",
    "Bottom color of a graded background",
    false);

// Row order in the documentation. The size comes from the header: one initializer too many does
// not compile, while one too few leaves a null pointer at the end, which writeGroupDoc skips.
XQFxPropDef const* const XQFxPC_Background::sm_propDefsArr[sm_propDefsCount] = {
    &SINGLE_BACKGROUND_COLOR,
    &TOP_BACKGROUND_COLOR,
    &BOTTOM_BACKGROUND_COLOR,
};
