/*
 * Constructing the static object is what registers this edition in SXUI.
 */
#include "SXUIMediaHintHalbrick.h"

const SXUIMediaHintHalbrick SXUIMediaHintHalbrick::sm_registrar;

SXUIMediaHintHalbrick::SXUIMediaHintHalbrick()
    : SXUIMediaHintPartner(1003, "Halbrick 3D Viewer", "1.6-0", "Halbrick")
{
}
