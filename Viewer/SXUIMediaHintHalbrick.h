#pragma once

#include "SXUIMediaHintPartner.h"

// The partner edition registered under 1003.
class SXUIMediaHintHalbrick : public SXUIMediaHintPartner
{
private:
    SXUIMediaHintHalbrick();

    static const SXUIMediaHintHalbrick sm_registrar;
};
