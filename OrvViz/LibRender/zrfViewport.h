#pragma once

#include "LibCore/zrfColor4f.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfString.h"

namespace zrf {

class OpenGLContext;

// Window rectangle a camera draws into, with the values it is cleared to.
class Viewport : public Object
{
public:
    enum ClearMode
    {
        DO_NOT_CLEAR = 0,
        CLEAR_COLOR = 1,
        CLEAR_DEPTH = 2,
        CLEAR_STENCIL = 3,
        CLEAR_COLOR_DEPTH = 4,
        CLEAR_COLOR_STENCIL = 5,
        CLEAR_DEPTH_STENCIL = 6,
        CLEAR_COLOR_DEPTH_STENCIL = 7
    };

    Viewport();
    ~Viewport() override;

    void set(int x, int y, unsigned int width, unsigned int height);
    int x() const { return m_x; }
    int y() const { return m_y; }
    unsigned int width() const { return m_width; }
    unsigned int height() const { return m_height; }
    // width / height; 1 for a height of 0.
    double aspectRatio() const;

    void setClearColor(Color4f color) { m_clearColor = color; }
    Color4f clearColor() const { return m_clearColor; }
    void setClearDepthValue(double depth) { m_clearDepth = depth; }
    double clearDepthValue() const { return m_clearDepth; }

    static unsigned int clearFlagsOpenGL(ClearMode mode);

    // Sets the OpenGL viewport and clears the buffers of the mode inside the rectangle only.
    void applyOpenGL(OpenGLContext* oglContext, ClearMode clearMode);

    String debugString() const;

private:
    int m_x;
    int m_y;
    unsigned int m_width;
    unsigned int m_height;
    Color4f m_clearColor;
    double m_clearDepth;
    int m_clearStencil;
};

} // namespace zrf
