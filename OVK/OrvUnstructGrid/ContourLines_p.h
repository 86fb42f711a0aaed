#pragma once

#include "LibCore/zrfRef.h"
#include "LibUnstructDisplay/XQScalarSettings.h"

namespace orv {
namespace ug {

// Private part of ContourLines: the display settings whose contour lines it reads and writes.
class ContourLinesPrivate
{
public:
    zrf::ref<XQScalarSettings> m_settings;
};

} // namespace ug
} // namespace orv
