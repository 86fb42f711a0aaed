#include "OrvCore/LogDestination.h"

namespace orv {

LogDestination::~LogDestination()
{
}

} // namespace orv
