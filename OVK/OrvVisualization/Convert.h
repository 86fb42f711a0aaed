#pragma once

// For use inside the SDK only: names framework types.

#include "OrvCore/Convert.h"

#include "LibCore/zrfRef.h"

namespace zrf {
class Camera;
}

namespace orv {
namespace vis {

class Camera;

// Conversions of the visualization component's objects to the framework's. Derives the core
// conversions, so that Convert:: inside this namespace still finds them.
class Convert : public orv::Convert
{
public:
    // A new framework camera placed, projected and sized like camera, its viewport at (0, 0); the
    // caller holds the only reference.
    static zrf::ref<zrf::Camera> toZrfCamera(const Camera& camera);

private:
    Convert() = delete;
};

} // namespace vis
} // namespace orv
