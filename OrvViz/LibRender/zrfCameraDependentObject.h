#pragma once

#include "LibCore/zrfObject.h"

namespace zrf {

class Camera;

// Something a rendering brings up to date with its camera before it builds its render queue.
class CameraDependentObject : public Object
{
public:
    virtual void updateFromCamera(const Camera& camera) = 0;
};

} // namespace zrf
