/*
 * Creates the framework file destination that the public class writes through.
 */
#include "OrvCore/LogDestinationFile_p.h"

namespace orv {

LogDestinationFilePrivate::LogDestinationFilePrivate(const zrf::String& fileName)
    : m_destination(new zrf::LogDestinationFile(fileName))
{
}

} // namespace orv
