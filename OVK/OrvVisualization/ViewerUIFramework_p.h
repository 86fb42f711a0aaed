#pragma once

#include "OrvVisualization/ForwardingOpenGLContext.h"
#include "OrvVisualization/OpenGLContextGroup.h"

#include "OrvCore/PtrRef.h"

#include "LibCore/zrfRef.h"

namespace orv {
namespace vis {

// Private part of orv::vis::ViewerUIFramework.
class ViewerUIFrameworkPrivate
{
public:
    ViewerUIFrameworkPrivate();

    PtrRef<OpenGLContextGroup> m_orvOpenGLContextGroup;
    // Null between a shutdown and the next initialisation.
    zrf::ref<ForwardingOpenGLContext> m_forwardingZrfOGLContext;
};

} // namespace vis
} // namespace orv
