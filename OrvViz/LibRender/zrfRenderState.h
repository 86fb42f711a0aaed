#pragma once

#include "LibCore/zrfObject.h"

namespace zrf {

class CodeLocation;
class OpenGLContext;

// One self-contained piece of OpenGL pipeline state that can put itself into the current context.
class RenderState : public Object
{
public:
    // The kinds; the value is also the index of the kind in the tracker's tables.
    enum Type : int
    {
        BLENDING = 0,
        COLOR_MASK,
        CULL_FACE,
        DEPTH,
        FRONT_FACE,
        LINE,
        POINT,
        POLYGON_MODE,
        POLYGON_OFFSET,
        STENCIL,
        TEXTURE_BINDINGS,
        MULTISAMPLE,
        LIGHTING_FF,
        MATERIAL_FF,
        NORMALIZE_FF,
        TEXTURE_MAPPING_FF,
        CLIP_PLANES_FF,
        SHADE_MODEL_FF,
        LINE_STIPPLE_FF,
        COUNT
    };

    ~RenderState() override;

    // Puts the state into the given current context; never changes the state object.
    virtual void applyOpenGL(OpenGLContext* oglContext) const = 0;
    virtual bool isFixedFunction() const;

    Type type() const { return m_type; }

protected:
    explicit RenderState(Type type);
    // Logs an error on the context group's logger when it lets errors through.
    static void logContextError(OpenGLContext* oglContext, const char* message, const CodeLocation& location);

private:
    Type m_type;
};

} // namespace zrf
