/*
 * Looks up the mirror handler through the frame set on every call, so no handler pointer is
 * cached.
 */
#include "OrvUnstructGrid/MirrorSettings_p.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructDisplay/XQOFrameSet.h"

namespace orv {
namespace ug {

XQMirrorHandler* MirrorSettingsPrivate::handler() const
{
    ZRF_ASSERT_RETURN_VALUE(m_frameSet, nullptr);
    return m_frameSet->GetMirrorHandler();
}

} // namespace ug
} // namespace orv
