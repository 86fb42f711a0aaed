#pragma once

#include "OrvCore/Image.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include <map>

namespace orv {

// Private part of orv::ImageResources.
class ImageResourcesPrivate
{
public:
    ImageResourcesPrivate();

    std::map<Str, PtrRef<Image>> m_images;
};

} // namespace orv
