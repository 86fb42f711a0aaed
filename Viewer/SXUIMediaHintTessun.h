#pragma once

#include "SXUIMediaHintPartner.h"

// The partner edition registered under 1011.
class SXUIMediaHintTessun : public SXUIMediaHintPartner
{
private:
    SXUIMediaHintTessun();

    static const SXUIMediaHintTessun sm_registrar;
};
