#pragma once

#include "LibCore/zrfRef.h"
#include "LibUnstructDisplay/XQVectorSettings.h"

namespace orv {
namespace ug {

// Private part of VectorSettings: the result's display vector settings it reads and writes.
class VectorSettingsPrivate
{
public:
    XQVectorSettings* settings() const { return m_settings.p(); }

    zrf::ref<XQVectorSettings> m_settings;
};

} // namespace ug
} // namespace orv
