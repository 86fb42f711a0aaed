#pragma once

#include "OrvUnstructGrid/IsoObject_p.h"

#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"

namespace orv {
namespace ug {

// Private part of Isosurface: the computation parameters and display attributes it shares with the
// isosurface manager of the model it is in, and that model's frame set (null while in no model). The
// model replaces the parameters and attributes by the manager's when it wraps a precomputed isosurface.
class IsosurfacePrivate : public IsoObjectPrivate<XQIsoSurfaceParameters, XQIsoSurfaceAttributes, XQDisplayIsoSurface>
{
};

} // namespace ug
} // namespace orv
