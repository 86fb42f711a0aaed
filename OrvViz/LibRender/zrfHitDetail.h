#pragma once

#include "LibCore/zrfObject.h"

namespace zrf {

// Base of the drawable-specific details of a picking hit.
class HitDetail : public Object
{
};

} // namespace zrf
