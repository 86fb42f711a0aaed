#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

#include <cstddef>

namespace zrf {
class OpenGLContextGroup;
}

namespace orv {
namespace vis {

class OpenGLContextGroupPrivate;
class OpenGLInfo;

// The process's one OpenGL context group: the function table, the detected capabilities and every
// OpenGL resource shared by all viewers. Made by VisualizationComponent::createOpenGLContextGroup().
class OpenGLContextGroup : public RefCountedObject
{
public:
    // Wraps the framework group, taking a reference to it.
    explicit OpenGLContextGroup(zrf::OpenGLContextGroup* zrfContextGroup);
    ~OpenGLContextGroup() override;

    // The number of viewers whose context is registered in the group.
    size_t contextCount() const;
    // Version, vendor, renderer and backend details; empty before the first initialisation.
    OpenGLInfo info() const;

    zrf::OpenGLContextGroup* internal_zrfOpenGLContextGroup();
    const zrf::OpenGLContextGroup* internal_zrfOpenGLContextGroup() const;

private:
    internal::PimplPointerHolder<OpenGLContextGroupPrivate> m_pimpl;
};

} // namespace vis
} // namespace orv
