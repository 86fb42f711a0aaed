/*
 * Keeps parallel loops switched off: enable discards its argument and the flag is constant.
 */
#include "LibCore/zrfTBBControl.h"

namespace zrf {

const bool TBBControl::sm_enabled = false;

void TBBControl::enable(bool)
{
}

bool TBBControl::isEnabled()
{
    return sm_enabled;
}

String TBBControl::info()
{
    return String("Version built without multi-core support (Intel TBB)");
}

} // namespace zrf
