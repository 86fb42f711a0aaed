/*
 * Keeps the framework legend, null until one is assigned, beside the result id, which starts at
 * -1.
 */
#pragma once

#include "LibCore/zrfRef.h"
#include "LibRender/zrfOverlayColorLegendContinuousDomain.h"
#include "LibUnstructGrid/Base/XQResultID.h"

namespace orv {
namespace ug {

class OverlayColorLegendPrivate
{
public:
    zrf::ref<zrf::OverlayColorLegendContinuousDomain> m_zrfLegend;
    XQResultID m_resultId{-1, -1};
};

} // namespace ug
} // namespace orv
