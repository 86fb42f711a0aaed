#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfColor4f.h"
#include "LibRender/zrfClippingUniformSetController.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfShaderProgramGenerator.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfShaderSourceRepository.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfPart.h"

namespace zrf {

// A GL test fixture (GLTestFixture or a recording one) drawing into a Width x Height target.
template <class Fixture, int Width, int Height>
class SizedViewingGLTest : public Fixture
{
protected:
    void SetUp() override
    {
        this->m_width = Width;
        this->m_height = Height;
        Fixture::SetUp();
    }
};

// A quad through the four corners in order, as the two indexed triangles (0, 1, 2) and (0, 2, 3).
inline ref<DrawableGeo> makeViewingTestQuadFromCorners(const Vector3<float>& c0, const Vector3<float>& c1, const Vector3<float>& c2,
                                                       const Vector3<float>& c3)
{
    ref<Array<Vector3<float>>> vertices = new Array<Vector3<float>>(4);
    (*vertices)[0] = c0;
    (*vertices)[1] = c1;
    (*vertices)[2] = c2;
    (*vertices)[3] = c3;
    ref<Array<unsigned int>> indices = new Array<unsigned int>(6);
    const unsigned int idx[6] = { 0, 1, 2, 0, 2, 3 };
    for (int i = 0; i < 6; ++i) (*indices)[i] = idx[i];
    ref<DrawableGeo> geo = new DrawableGeo;
    geo->setVertexArray(vertices.p());
    geo->addPrimitiveSet(new PrimitiveSetIndexedUInt(PT_TRIANGLES, indices.p()));
    geo->recomputeBoundingBox();
    return geo;
}

// A quad over [x0, x1] x [y0, y1] at depth z as two indexed triangles.
inline ref<DrawableGeo> makeViewingTestQuad(float x0, float y0, float x1, float y1, float z)
{
    return makeViewingTestQuadFromCorners(Vector3<float>(x0, y0, z), Vector3<float>(x1, y0, z), Vector3<float>(x1, y1, z), Vector3<float>(x0, y1, z));
}

// Unlit single-colour program (with clip distances when asked), colour in the default uniform "u_color".
inline ref<ShaderProgram> makeViewingTestColorProgram(const OpenGLCapabilities& caps, const Color4f& color, bool clipping = false,
                                                     const char* name = "ViewingTestColor")
{
    ShaderProgramGenerator gen(name, ShaderSourceProvider::instance(), caps);
    if (clipping) gen.addVertexCode(ShaderSourceRepository::calcClipDistances);
    gen.addVertexCode(ShaderSourceRepository::vs_Minimal);
    if (clipping) gen.addFragmentCode(ShaderSourceRepository::checkDiscard_ClipDistances);
    gen.addFragmentCode(ShaderSourceRepository::src_Color);
    gen.addFragmentCode(ShaderSourceRepository::fs_Unlit);
    ref<ShaderProgram> program = gen.generate();
    if (clipping) ClippingUniformSetController::setupDefaultClippingUniformsInShaderProgram(program.p());
    program->setDefaultUniform(new UniformFloat("u_color", color));
    return program;
}

inline ref<Part> makeViewingTestPart(Drawable* drawable, Effect* effect, const char* name = "")
{
    ref<Part> part = new Part(-1, name);
    part->setDrawable(drawable);
    part->setEffect(effect);
    part->updateBoundingBox();
    return part;
}

} // namespace zrf
