/*
 * Constructing the static object is what enters this edition under 1011.
 */
#include "SXUIMediaHintTessun.h"

const SXUIMediaHintTessun SXUIMediaHintTessun::sm_registrar;

SXUIMediaHintTessun::SXUIMediaHintTessun()
    : SXUIMediaHintPartner(1011, "Tessun 3D Viewer", "1.6-0", "Tessun")
{
}
