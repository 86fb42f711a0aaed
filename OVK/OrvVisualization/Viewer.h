#pragma once

namespace zrf {
class OpenGLContext;
}

namespace orv {
namespace vis {

// The surface a view is attached to and rendered in.
class Viewer
{
public:
    Viewer();
    virtual ~Viewer();
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    virtual void internal_requestRedraw() = 0;
    virtual void internal_requestImmediateRedraw() = 0;
    virtual bool internal_makeOpenGLContextCurrent() = 0;
    virtual zrf::OpenGLContext* internal_zrfOpenGLContext() = 0;
};

} // namespace vis
} // namespace orv
