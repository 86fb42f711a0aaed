/*
 * Turns collected textures, shader pieces, uniforms and states into a ready rendering that holds a
 * single full-viewport quad. The setters only store their input; generate() does the building,
 * from geometry through part, effect and program to model, scene and rendering. It leaves the
 * collected lists untouched, so it can run again, but the renderings then share the same uniform
 * and texture objects, and a change to one shows in all of them. No camera or target framebuffer
 * is set here.
 */
#include "LibViewing/zrfSingleQuadRenderingGenerator.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCharArray.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfPrimitiveSetIndexedUShort.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfSampler.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfShaderProgramGenerator.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfTexture.h"
#include "LibRender/zrfUniform.h"
#include "LibViewing/zrfCullSettings.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"

#include <algorithm>

namespace zrf {

SingleQuadRenderingGenerator::SingleQuadRenderingGenerator(const OpenGLCapabilities& capabilities, const String& renderingName)
    : m_renderingName(renderingName.isEmpty() ? String("SingleQuadRendering") : renderingName),
      m_renderStateSet(new RenderStateSet),
      m_uniformSet(new UniformSet),
      m_capabilities(capabilities)
{
}

SingleQuadRenderingGenerator::~SingleQuadRenderingGenerator() = default;

// The three lists grow together, so one index always names a texture with its sampler and its
// uniform name.
void SingleQuadRenderingGenerator::addTexture(Texture* texture, Sampler* sampler, String samplerName)
{
    m_textures.push_back(texture);
    m_samplers.push_back(sampler);
    m_samplerNames.push_back(samplerName);
}

void SingleQuadRenderingGenerator::addFragmentShaderCode(String code)
{
    m_fragmentShaderCode.push_back(code);
}

void SingleQuadRenderingGenerator::setUniform(Uniform* uniform)
{
    ZRF_ASSERT_RETURN(uniform);
    m_uniformSet->setUniform(uniform);
}

void SingleQuadRenderingGenerator::setRenderState(RenderState* renderState)
{
    ZRF_ASSERT_RETURN(renderState);
    m_renderStateSet->setRenderState(renderState);
}

ref<Rendering> SingleQuadRenderingGenerator::generate()
{
    // The unit square at the near plane; vs_FullScreenQuad stretches it over the viewport.
    ref<Array<Vector3<float>>> vertices = new Array<Vector3<float>>(4);
    (*vertices)[0] = Vector3<float>(0.0f, 0.0f, -1.0f);
    (*vertices)[1] = Vector3<float>(1.0f, 0.0f, -1.0f);
    (*vertices)[2] = Vector3<float>(1.0f, 1.0f, -1.0f);
    (*vertices)[3] = Vector3<float>(0.0f, 1.0f, -1.0f);
    ref<Array<unsigned short>> indices = new Array<unsigned short>(6);
    // Two triangles share the diagonal from corner 0 to corner 2, and both run counter-clockwise
    // seen from +z, so the quad has one consistent front face.
    const unsigned short quadIndices[6] = { 0, 1, 2, 0, 2, 3 };
    for (size_t i = 0; i < 6; ++i) (*indices)[i] = quadIndices[i];
    ref<PrimitiveSetIndexedUShort> primitives = new PrimitiveSetIndexedUShort(PT_TRIANGLES);
    primitives->setIndices(indices.p());

    ref<DrawableGeo> geo = new DrawableGeo;
    geo->addPrimitiveSet(primitives.p());
    geo->setVertexArray(vertices.p());
    // Comes after the vertices and the primitives are set, because normals are derived from the
    // triangles.
    geo->computeNormals();

    ref<Part> part = new Part;
    part->setDrawable(0, geo.p());
    ref<Effect> effect = new Effect;
    part->setEffect(effect.p());

    if (!m_textures.empty())
    {
        ref<RenderStateTextureBindings> bindings = new RenderStateTextureBindings;
        effect->setRenderState(bindings.p());
        ZRF_ASSERT_MSG((m_textures.size() == m_samplers.size()) && (m_textures.size() == m_samplerNames.size()),
                       "SingleQuadRenderingGenerator::generate(): texture, sampler and name lists differ in length");
        // The shortest list sets the count, so no index runs past an end even if the lengths ever
        // differ.
        const size_t n = std::min(m_textures.size(), std::min(m_samplers.size(), m_samplerNames.size()));
        for (size_t i = 0; i < n; ++i)
        {
            bindings->addBinding(m_textures[i].p(), m_samplers[i].p(), m_samplerNames[i].toAscii().ptr());
        }
    }

    ShaderProgramGenerator generator(m_renderingName + String("ShaderProg"), ShaderSourceProvider::instance(), m_capabilities);
    generator.addVertexCode(ShaderSourceRepository::vs_FullScreenQuad);
    // Order matters: a piece that defines a function has to be added before the piece that calls
    // it.
    for (const String& code : m_fragmentShaderCode) generator.addFragmentCode(code);
    ref<ShaderProgram> program = generator.generate();
    effect->setShaderProgram(program.p());

    // The default goes in before the collected states, so a caller's depth state replaces it; the
    // other way round the default would win.
    effect->setRenderState(new RenderStateDepth(true, RenderStateDepth::LESS, false));
    // A collected texture bindings state would likewise replace the one filled above, and with it
    // the textures from addTexture().
    for (unsigned int i = 0; i < m_renderStateSet->count(); ++i) effect->setRenderState(m_renderStateSet->renderState(i));
    // The uniform objects themselves are handed over, so a caller who keeps a pointer can change a
    // value after generating.
    for (size_t i = 0; i < m_uniformSet->count(); ++i) effect->setUniform(m_uniformSet->uniform(i));

    ref<ModelBasicList> model = new ModelBasicList;
    model->addPart(part.p());
    // Needs the part in the model first, so that the model's box covers the quad.
    model->updateBoundingBoxesRecursive();
    ref<Scene> scene = new Scene;
    scene->addModel(model.p());

    ref<Rendering> rendering = new Rendering;
    rendering->setScene(scene.p());
    rendering->setRenderingName(m_renderingName);
    // The vertex stage ignores the camera, so culling against its frustum could only lose the quad.
    rendering->cullSettings()->enableViewFrustumCulling(false);
    return rendering;
}

} // namespace zrf
