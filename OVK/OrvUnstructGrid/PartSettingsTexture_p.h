#pragma once

#include "OrvCore/Image.h"
#include "OrvCore/PtrRef.h"

#include "LibCore/zrfRef.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"

namespace orv {
namespace ug {

// Private part of PartSettingsTexture: the part's display record and the image last set or made.
class PartSettingsTexturePrivate
{
public:
    zrf::ref<XQFrameSetPartAttributes> m_record;
    PtrRef<Image> m_image;
};

} // namespace ug
} // namespace orv
