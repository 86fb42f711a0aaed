/*
 * Constructing the static object is what enters this edition under 1010.
 */
#include "SXUIMediaHintRIMO.h"

const SXUIMediaHintRIMO SXUIMediaHintRIMO::sm_registrar;

SXUIMediaHintRIMO::SXUIMediaHintRIMO()
    : SXUIMediaHintPartner(1010, "RIMO 3D Viewer", "1.6-0", "RIMO")
{
}
