#pragma once

#include "LibCore/zrfRef.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"

class XQDisplayCutPlane;

namespace orv {
namespace ug {

// Private part of CuttingPlane: the computation parameters and display attributes it shares with the
// model's cut-plane manager once it is in a model, and the model's frame set while it is in one.
class CuttingPlanePrivate
{
public:
    // New parameters and attributes with the display library's defaults; no frame set.
    CuttingPlanePrivate();
    // Releases the frame set, the attributes and the parameters, in this order.
    ~CuttingPlanePrivate();
    CuttingPlanePrivate(const CuttingPlanePrivate&) = delete;
    CuttingPlanePrivate& operator=(const CuttingPlanePrivate&) = delete;

    // Completes the map scalar and map vector result ids with the first section the model's results
    // database lists for them; nothing while the plane is in no model (or the model has no database).
    // The contour-lines result is left alone.
    void setValidResultSections();

    // The plane as displayed in the first frame showing the state, or null (no such frame, plane not in
    // the manager, not computed there). The plane must be in a model.
    XQDisplayCutPlane* displayedPlane(int stateId) const;

    zrf::ref<XQCutPlaneParameters> m_xqParameters;
    zrf::ref<XQCutPlaneAttributes> m_xqAttributes;
    // The model's frame set while the plane is in a model, else null.
    zrf::ref<XQFrameSet> m_frameSet;
};

} // namespace ug
} // namespace orv
