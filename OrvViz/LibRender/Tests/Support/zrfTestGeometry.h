#pragma once

#include "LibCore/zrfObject.h"
#include "LibCore/zrfVector3.h"

namespace zrf {

class DrawableGeo;

// Headlight program: colour u_color scaled by the eye-space normal's z (the light looks down -z).
extern const char* const kTestHeadlightVs;
extern const char* const kTestHeadlightFs;

// A grid of quads over [x0, x1] x [y0, y1] at z 0 with shared vertices, one normal for all and an indexed triangle set.
ref<DrawableGeo> makeTestGrid(int quadsX, int quadsY, float x0, float y0, float x1, float y1, const Vector3<float>& normal);

} // namespace zrf
