/*
 * Starts the collection with an empty map, whose entries release their images when destroyed.
 */
#include "OrvCore/ImageResources_p.h"

namespace orv {

ImageResourcesPrivate::ImageResourcesPrivate()
{
}

} // namespace orv
