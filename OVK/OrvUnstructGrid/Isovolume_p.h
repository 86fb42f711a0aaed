#pragma once

#include "OrvCore/Image.h"
#include "OrvCore/PtrRef.h"

#include "LibCore/zrfRef.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructGrid/Derived/XQIsoVolumeParameters.h"

namespace orv {
namespace ug {

// Private part of Isovolume: the computation parameters and display attributes it shares with the
// isovolume manager of the model it is in, that model's frame set (null while in no model) and the public
// copy of the texture image. The model replaces the parameters and attributes by the manager's when it
// wraps a precomputed isovolume.
class IsovolumePrivate
{
public:
    IsovolumePrivate();
    ~IsovolumePrivate();
    IsovolumePrivate(const IsovolumePrivate&) = delete;
    IsovolumePrivate& operator=(const IsovolumePrivate&) = delete;

    // Completes the iso scalar, map scalar and map vector results that have no section with the first
    // section the model's file lists for them. Nothing while in no model or without a results database.
    void setValidResultSections();

    // Members, in construction order; released in reverse order.
    zrf::ref<XQIsoVolumeParameters> m_xqParameters;
    zrf::ref<XQIsoVolumeAttributes> m_xqAttributes;
    zrf::ref<XQFrameSet> m_frameSet;
    // The image given to setTextureImage, or the public copy of the attributes' image made on the first
    // read; not refreshed when the attributes' image changes later.
    mutable PtrRef<Image> m_textureImage;
};

} // namespace ug
} // namespace orv
