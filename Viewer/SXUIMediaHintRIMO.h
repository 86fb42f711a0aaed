#pragma once

#include "SXUIMediaHintPartner.h"

// The partner edition registered under 1010.
class SXUIMediaHintRIMO : public SXUIMediaHintPartner
{
private:
    SXUIMediaHintRIMO();

    static const SXUIMediaHintRIMO sm_registrar;
};
