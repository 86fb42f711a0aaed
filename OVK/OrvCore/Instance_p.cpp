#include "OrvCore/Instance_p.h"

namespace orv {

InstancePrivate::InstancePrivate()
{
}

} // namespace orv
