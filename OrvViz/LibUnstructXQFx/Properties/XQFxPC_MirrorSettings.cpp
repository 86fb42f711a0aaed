/*
 * Describes the properties of a "mirror_settings" set: a number of passes, three mirror planes and
 * a reflective flag. Each plane is spread over four scalar properties, one for each coefficient of
 * its equation, so a plane is complete only when all four are taken together. The definitions are
 * static XQFxPropDef objects, listed by address in sm_propDefsArr.
 */
#include "LibUnstructXQFx/Properties/XQFxPC_MirrorSettings.h"

char const* const XQFxPC_MirrorSettings::sm_classTypeString = "mirror_settings";

char const* const XQFxPC_MirrorSettings::sm_classDescription =
    "This groups specifies the mirror settings to use. Only one mirror group is supported.";

XQFxPropDef const XQFxPC_MirrorSettings::NUM_MIRROR_PASSES(
    "num_mirror_passes", zrf::Variant::INT, "", "",
    "Number of rotational mirror passes",
    false);
// The four plane_first properties are the coefficients of A*x + B*y + C*z + D = 0. For example, A
// = 1, B = 0, C = 0 and D = -2 gives the plane x = 2; note that D carries the opposite sign of the
// offset. A, B and C form the normal and must not all be zero, since the equation then describes
// no plane.
XQFxPropDef const XQFxPC_MirrorSettings::PLANE_FIRST_A(
    "plane_first_a", zrf::Variant::DOUBLE, "", "",
    "First mirror plane. A in plane equation.",
    false);
XQFxPropDef const XQFxPC_MirrorSettings::PLANE_FIRST_B(
    "plane_first_b", zrf::Variant::DOUBLE, "", "",
    "First mirror plane. B in plane equation.",
    false);
XQFxPropDef const XQFxPC_MirrorSettings::PLANE_FIRST_C(
    "plane_first_c", zrf::Variant::DOUBLE, "", "",
    "First mirror plane. C in plane equation.",
    false);
XQFxPropDef const XQFxPC_MirrorSettings::PLANE_FIRST_D(
    "plane_first_d", zrf::Variant::DOUBLE, "", "",
    "First mirror plane. D in plane equation.",
    false);
// The second plane uses the same form with its own four coefficients, so nothing is shared with
// the first plane. Multiplying all four by the same nonzero factor gives the same plane, but
// scaling only some of them changes it.
XQFxPropDef const XQFxPC_MirrorSettings::PLANE_SECOND_A(
    "plane_second_a", zrf::Variant::DOUBLE, "", "",
    "Second mirror plane. A in plane equation.",
    false);
XQFxPropDef const XQFxPC_MirrorSettings::PLANE_SECOND_B(
    "plane_second_b", zrf::Variant::DOUBLE, "", "",
    "Second mirror plane. B in plane equation.",
    false);
XQFxPropDef const XQFxPC_MirrorSettings::PLANE_SECOND_C(
    "plane_second_c", zrf::Variant::DOUBLE, "", "",
    "Second mirror plane. C in plane equation.",
    false);
XQFxPropDef const XQFxPC_MirrorSettings::PLANE_SECOND_D(
    "plane_second_d", zrf::Variant::DOUBLE, "", "",
    "Second mirror plane. D in plane equation.",
    false);
// Third set of coefficients, read in the same way: A = 0, B = 1, C = 0, D = 0 is the plane y = 0,
// which passes through the origin because D is zero.
XQFxPropDef const XQFxPC_MirrorSettings::PLANE_MASTER_A(
    "plane_master_a", zrf::Variant::DOUBLE, "", "",
    "Master mirror plane. A in plane equation.",
    false);
XQFxPropDef const XQFxPC_MirrorSettings::PLANE_MASTER_B(
    "plane_master_b", zrf::Variant::DOUBLE, "", "",
    "Master mirror plane. B in plane equation.",
    false);
XQFxPropDef const XQFxPC_MirrorSettings::PLANE_MASTER_C(
    "plane_master_c", zrf::Variant::DOUBLE, "", "",
    "Master mirror plane. C in plane equation.",
    false);
XQFxPropDef const XQFxPC_MirrorSettings::PLANE_MASTER_D(
    "plane_master_d", zrf::Variant::DOUBLE, "", "",
    "Master mirror plane. D in plane equation.",
    false);
XQFxPropDef const XQFxPC_MirrorSettings::REFLECTIVE(
    "reflective", zrf::Variant::BOOL, "", "",
    "Reflective mirroring flag.",
    false);

// The coefficients stand in A, B, C, D order within each plane, and the planes follow one another
// as first, second, master. With the pass count at index 0, the planes start at indices 1, 5 and
// 9, and the reflective flag is at index 13.
XQFxPropDef const* const XQFxPC_MirrorSettings::sm_propDefsArr[sm_propDefsCount] = {
    &NUM_MIRROR_PASSES,
    &PLANE_FIRST_A,
    &PLANE_FIRST_B,
    &PLANE_FIRST_C,
    &PLANE_FIRST_D,
    &PLANE_SECOND_A,
    &PLANE_SECOND_B,
    &PLANE_SECOND_C,
    &PLANE_SECOND_D,
    &PLANE_MASTER_A,
    &PLANE_MASTER_B,
    &PLANE_MASTER_C,
    &PLANE_MASTER_D,
    &REFLECTIVE,
};
