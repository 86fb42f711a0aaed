#pragma once

#include "OrvUnstructGrid/IsoObject_p.h"

#include "OrvCore/Image.h"
#include "OrvCore/PtrRef.h"

#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructGrid/Derived/XQIsoVolumeParameters.h"

namespace orv {
namespace ug {

// Private part of Isovolume: the computation parameters and display attributes it shares with the
// isovolume manager of the model it is in, that model's frame set (null while in no model) and the public
// copy of the texture image. The model replaces the parameters and attributes by the manager's when it
// wraps a precomputed isovolume.
class IsovolumePrivate : public IsoObjectPrivate<XQIsoVolumeParameters, XQIsoVolumeAttributes, XQDisplayIsoVolume>
{
public:
    IsovolumePrivate() = default;
    // The image goes first, before the members the shared part releases.
    ~IsovolumePrivate() { m_textureImage = nullptr; }

    // The image given to setTextureImage, or the public copy of the attributes' image made on the first
    // read; not refreshed when the attributes' image changes later.
    mutable PtrRef<Image> m_textureImage;
};

} // namespace ug
} // namespace orv
