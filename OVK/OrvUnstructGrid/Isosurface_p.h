#pragma once

#include "LibCore/zrfRef.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"

namespace orv {
namespace ug {

// Private part of Isosurface: the computation parameters and display attributes it shares with the
// isosurface manager of the model it is in, and that model's frame set (null while in no model). The
// model replaces the parameters and attributes by the manager's when it wraps a precomputed isosurface.
class IsosurfacePrivate
{
public:
    IsosurfacePrivate();
    ~IsosurfacePrivate();
    IsosurfacePrivate(const IsosurfacePrivate&) = delete;
    IsosurfacePrivate& operator=(const IsosurfacePrivate&) = delete;

    // Completes the iso scalar, map scalar and map vector results that have no section with the first
    // section the model's file lists for them. Nothing while in no model or without a results database.
    void setValidResultSections();

    // Members, in construction order; released in reverse order.
    zrf::ref<XQIsoSurfaceParameters> m_xqParameters;
    zrf::ref<XQIsoSurfaceAttributes> m_xqAttributes;
    zrf::ref<XQFrameSet> m_frameSet;
};

} // namespace ug
} // namespace orv
