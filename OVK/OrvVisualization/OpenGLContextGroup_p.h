#pragma once

#include "LibCore/zrfRef.h"
#include "LibRender/zrfOpenGLContextGroup.h"

namespace orv {
namespace vis {

class OpenGLInfo;

// Private part of orv::vis::OpenGLContextGroup.
class OpenGLContextGroupPrivate
{
public:
    explicit OpenGLContextGroupPrivate(zrf::OpenGLContextGroup* zrfContextGroup);

    // The framework group's info() texts as a public record.
    static OpenGLInfo toOpenGLInfo(const zrf::OpenGLContextGroup& zrfContextGroup);

    zrf::ref<zrf::OpenGLContextGroup> m_zrfContextGroup;
};

} // namespace vis
} // namespace orv
