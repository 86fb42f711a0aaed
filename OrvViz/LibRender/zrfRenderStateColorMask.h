/*
 * Selects which of red, green, blue and alpha reach the colour buffer; a disabled component keeps
 * its old value there.
 */
#pragma once

#include "LibRender/zrfRenderState.h"

namespace zrf {

// Which colour components are written.
class RenderStateColorMask : public RenderState
{
public:
    explicit RenderStateColorMask(bool writeAllComponents);

    // Changes only this object; the context follows at the next applyOpenGL.
    void enable(bool red, bool green, bool blue, bool alpha);
    void enableWriteAllComponents(bool writeAll) { enable(writeAll, writeAll, writeAll, writeAll); }
    bool isRedEnabled() const { return m_writeRed; }
    bool isGreenEnabled() const { return m_writeGreen; }
    bool isBlueEnabled() const { return m_writeBlue; }
    bool isAlphaEnabled() const { return m_writeAlpha; }

    void applyOpenGL(OpenGLContext* oglContext) const override;

private:
    // The four flags are independent, so false in all of them turns colour writes off completely.
    bool m_writeRed;
    bool m_writeGreen;
    bool m_writeBlue;
    bool m_writeAlpha;
};

} // namespace zrf
