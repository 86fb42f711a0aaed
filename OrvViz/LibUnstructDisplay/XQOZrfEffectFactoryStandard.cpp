/*
 * Builds render effects for triangles, lines and points by pairing a shader program with uniforms
 * and render states. The non-const create methods choose a program by lighting, normal mode and
 * texture use. The Const variants read programs and legend textures through plain getters and
 * accept null from them. For normal and fringe triangles and lines, both routes end in the same
 * private helpers, so the uniforms match whichever route was taken. Textured, depth-only and point
 * effects are assembled in their own methods. Mode-shape uniforms held by the factory are attached
 * while an effect is built, so they have to be set beforehand.
 */
#include "LibUnstructDisplay/XQOZrfEffectFactoryStandard.h"

#include "LibCore/zrfColor4f.h"
#include "LibCore/zrfVector2.h"
#include "LibCore/zrfVector3.h"
#include "LibRender/zrfRenderStateBlending.h"
#include "LibRender/zrfRenderStateColorMask.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStateLine.h"
#include "LibRender/zrfRenderStatePoint.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfSampler.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOZrfShaderProgramFactory.h"
#include "LibUnstructGrid/Base/XQAssertText.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"

namespace {

// OpenGL wrap modes a part texture may hold.
const int STANDARD_GL_REPEAT = 0x2901;
const int STANDARD_GL_CLAMP_TO_EDGE = 0x812F;
// Treated like clamp-to-edge when the sampler is set up; core-profile OpenGL no longer has this
// mode.
const int STANDARD_GL_CLAMP = 0x2900;

// The channels go through unscaled. Alpha is a separate argument because the callers differ:
// normal triangles put their opacity here, while lines, points and textured triangles pass 1.
zrf::Color4f StandardColor4(const XQRGBColor& color, float alpha)
{
    return zrf::Color4f(color.r, color.g, color.b, alpha);
}

// The alpha in the options counts only when the transparent flag is set. With alpha 0.4 and the
// flag off the result is 1.0; with the flag on it is 0.4. An opaque effect therefore cannot pick
// up a leftover alpha.
float StandardAlpha(const XQZrfEffectOptions& options)
{
    return options.transparent() ? options.alpha() : 1.0f;
}

} // namespace

// The create methods use the program factory without checking it again, so a null one is reported
// here, at construction. The highlight colour is a dim grey, 0.3 in each channel.
XQZrfEffectFactoryStandard::XQZrfEffectFactoryStandard(XQZrfShaderProgramFactory* shaderProgramFactory)
    : m_shaderProgramFactory(shaderProgramFactory), m_highlightColor(0.3f, 0.3f, 0.3f)
{
    XQ_ASSERT_TEXT(m_shaderProgramFactory.notNull(), "m_shaderProgramFactory.notNull()");
}

XQZrfEffectFactoryStandard::~XQZrfEffectFactoryStandard() = default;

// Static and without use of factory state, so code that builds its own effects can give them the
// same transparency states.
void XQZrfEffectFactoryStandard::addRenderStatesForTransparent(zrf::Effect* eff)
{
    addTransparencyRenderStates(eff);
}

// Sets the emissive colour only if the factory switch, the request in the options and a lit
// program all agree. In every other case the uniform is left off the effect altogether, not set to
// black.
void XQZrfEffectFactoryStandard::addHighlight(zrf::Effect* eff, bool lit, const XQZrfEffectOptions& options) const
{
    if (m_basicHighlight && options.highlight() && lit) {
        eff->setUniform(new zrf::UniformFloat("u_emissiveColor", m_highlightColor));
    }
}

// Attaches the mode-shape uniforms. Without a factor uniform nothing is added, even if a scalar
// factor uniform is set. Effects coloured by a legend pass it in for the extra fringe uniforms;
// all others pass null and get the factor alone.
void XQZrfEffectFactoryStandard::addModeShapeUniforms(zrf::Effect* eff, const XQColorLegend* fringeLegend) const
{
    if (m_modeShapeFactorUniform.isNull()) {
        return;
    }
    // The uniform object itself is attached, not a new one with its current value, so one later
    // change to it reaches all the effects that hold it.
    eff->setUniform(m_modeShapeFactorUniform.p());
    if (fringeLegend) {
        // The texture coordinate of scalar value 0 is worked out once, here. An effect keeps this
        // number if the legend's mapping changes later, so it then has to be created again.
        eff->setUniform(new zrf::UniformFloat("u_modeShapeZeroTextureCoord", fringeLegend->mapToTextureCoord(0.0)));
        if (fringeLegend->GetCategoryLevels()) {
            // Categories are labels: their colours stay in every mode-shape frame.
            eff->setUniform(new zrf::UniformFloat("u_modeShapeFactorScalar", 1.0f));
        } else if (m_modeShapeFactorScalarUniform.notNull()) {
            // Shared like the factor uniform, so fringe colours can follow the animation. If no
            // scalar uniform was set, the effect simply goes without one.
            eff->setUniform(m_modeShapeFactorScalarUniform.p());
        }
    }
}

// Common end of the one-sided and two-sided normal triangle methods. The caller must pass a lit
// flag that fits the program, since it decides whether the specular and highlight uniforms are
// added.
zrf::ref<zrf::Effect> XQZrfEffectFactoryStandard::normalTrianglesEffect(zrf::ShaderProgram* program, bool lit,
                                                                         const XQRGBColor& color, float specularIntensity,
                                                                         const XQZrfEffectOptions& options) const
{
    zrf::ref<zrf::Effect> eff = new zrf::Effect;
    // The Const route passes a plain pointer that may be null; the effect is then built with its
    // uniforms and states but without a program.
    if (program) {
        eff->setShaderProgram(program);
    }
    if (options.transparent()) {
        addRenderStatesForTransparent(eff.p());
    }
    // Opacity travels in the alpha of the colour here, unlike fringe and textured triangles, which
    // have a separate u_alpha.
    eff->setUniform(new zrf::UniformFloat("u_color", StandardColor4(color, StandardAlpha(options))));
    if (lit) {
        eff->setUniform(new zrf::UniformFloat("u_specularIntensity", specularIntensity));
    }
    addHighlight(eff.p(), lit, options);
    addModeShapeUniforms(eff.p(), nullptr);
    return eff;
}

// Lighting is tested first, so the normal mode has no influence on unlit triangles. Any mode other
// than the two flat ones falls through to the default lit program.
zrf::ref<zrf::Effect> XQZrfEffectFactoryStandard::createNormalTriangles(const XQRGBColor& color, float specularIntensity,
                                                                         const XQZrfEffectOptions& options)
{
    XQZrfShaderProgramFactory* f = m_shaderProgramFactory.p();
    // The reference keeps the program alive until the effect has been built from it.
    zrf::ref<zrf::ShaderProgram> program;
    const bool lit = options.lighting();
    if (!lit) {
        program = f->gocNormalTrianglesUnlit();
    } else if (options.triangleNormalMode() == XQZrfEffectOptions::FLAT_NORMAL_INTERPOLATION) {
        program = f->gocNormalTrianglesNormalInterpolationFlat();
    } else if (options.triangleNormalMode() == XQZrfEffectOptions::FLAT_SHADER_COMPUTED) {
        program = f->gocNormalTrianglesShaderComputedFlatNormals();
    } else {
        program = f->gocNormalTriangles();
    }
    return normalTrianglesEffect(program.p(), lit, color, specularIntensity, options);
}

// Chooses by lighting alone: both flat normal modes get the same lit program as the default mode.
// Uniforms and states equal those of createNormalTriangles.
zrf::ref<zrf::Effect> XQZrfEffectFactoryStandard::createNormalTrianglesConst(const XQRGBColor& color,
                                                                              float specularIntensity,
                                                                              const XQZrfEffectOptions& options) const
{
    const bool lit = options.lighting();
    zrf::ShaderProgram* program =
        lit ? m_shaderProgramFactory->normalTriangles() : m_shaderProgramFactory->normalTrianglesUnlit();
    return normalTrianglesEffect(program, lit, color, specularIntensity, options);
}

// Same selection order as createNormalTriangles, but among the two-sided programs. The front
// colour takes the role of the ordinary colour in the shared helper.
zrf::ref<zrf::Effect> XQZrfEffectFactoryStandard::createTwoSidedNormalTriangles(const XQRGBColor& frontColor,
                                                                                 const XQRGBColor& backColor,
                                                                                 float specularIntensity,
                                                                                 const XQZrfEffectOptions& options)
{
    XQZrfShaderProgramFactory* f = m_shaderProgramFactory.p();
    zrf::ref<zrf::ShaderProgram> program;
    const bool lit = options.lighting();
    if (!lit) {
        program = f->gocTwoSidedNormalTrianglesUnlit();
    } else if (options.triangleNormalMode() == XQZrfEffectOptions::FLAT_NORMAL_INTERPOLATION) {
        program = f->gocTwoSidedNormalTrianglesNormalInterpolationFlat();
    } else if (options.triangleNormalMode() == XQZrfEffectOptions::FLAT_SHADER_COMPUTED) {
        program = f->gocTwoSidedNormalTrianglesShaderComputedFlatNormals();
    } else {
        program = f->gocTwoSidedNormalTriangles();
    }
    zrf::ref<zrf::Effect> eff = normalTrianglesEffect(program.p(), lit, frontColor, specularIntensity, options);
    // The back colour is added after the shared part and uses the same alpha, so both sides are
    // equally transparent.
    eff->setUniform(new zrf::UniformFloat("u_backColor", StandardColor4(backColor, StandardAlpha(options))));
    return eff;
}

// Common end of both scalar fringe triangle methods. No colour uniform is set, because the colours
// come from the legend's texture. The legend is passed as well as its bindings because the
// mode-shape uniforms depend on its mapping and categories.
zrf::ref<zrf::Effect> XQZrfEffectFactoryStandard::fringeTrianglesEffect(zrf::ShaderProgram* program, bool lit,
                                                                         const XQColorLegend* legend,
                                                                         zrf::RenderState* textureBindings,
                                                                         const XQZrfEffectOptions& options) const
{
    zrf::ref<zrf::Effect> eff = new zrf::Effect;
    if (program) {
        eff->setShaderProgram(program);
    }
    if (textureBindings) {
        eff->setRenderState(textureBindings);
    }
    if (options.transparent()) {
        addRenderStatesForTransparent(eff.p());
    }
    // Set for opaque effects too, with the value 1.
    eff->setUniform(new zrf::UniformFloat("u_alpha", StandardAlpha(options)));
    addHighlight(eff.p(), lit, options);
    addModeShapeUniforms(eff.p(), legend);
    return eff;
}

// A null legend is reported and gives an effect without program, uniforms or states, not a null
// reference. Otherwise the program choice follows createNormalTriangles, among the fringe
// programs.
zrf::ref<zrf::Effect> XQZrfEffectFactoryStandard::createScalarFringesTriangles(XQColorLegend* legend,
                                                                                const XQZrfEffectOptions& options)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(legend, "pLegend", new zrf::Effect);
    XQZrfShaderProgramFactory* f = m_shaderProgramFactory.p();
    zrf::ref<zrf::ShaderProgram> program;
    const bool lit = options.lighting();
    if (!lit) {
        program = f->gocScalarFringesTrianglesUnlit();
    } else if (options.triangleNormalMode() == XQZrfEffectOptions::FLAT_NORMAL_INTERPOLATION) {
        program = f->gocScalarFringesTrianglesNormalInterpolationFlat();
    } else if (options.triangleNormalMode() == XQZrfEffectOptions::FLAT_SHADER_COMPUTED) {
        program = f->gocScalarFringesTrianglesShaderComputedFlatNormals();
    } else {
        program = f->gocScalarFringesTriangles();
    }
    return fringeTrianglesEffect(program.p(), lit, legend, legend->gocLegendTextureBindings(), options);
}

// Works on a const legend, so it takes the bindings from the plain getter, which may give null.
// The normal mode is not looked at, as in createNormalTrianglesConst.
zrf::ref<zrf::Effect> XQZrfEffectFactoryStandard::createScalarFringesTrianglesConst(const XQColorLegend* legend,
                                                                                     const XQZrfEffectOptions& options) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(legend, "pLegend", new zrf::Effect);
    const bool lit = options.lighting();
    zrf::ShaderProgram* program =
        lit ? m_shaderProgramFactory->scalarFringesTriangles() : m_shaderProgramFactory->scalarFringesTrianglesUnlit();
    zrf::RenderStateTextureBindings* textureBindings = legend->GetLegendTextureBindings();
    // Without the legend's texture state the effect goes without one.
    XQ_ASSERT_TEXT(textureBindings != nullptr, "textureBindings.notNull()");
    return fringeTrianglesEffect(program, lit, legend, textureBindings, options);
}

// Has three outcomes which callers must tell apart: an empty effect if there is no image, a null
// reference if the image yields no texture, and otherwise the full effect. The program depends on
// environment mapping first, then decal, then lighting and normal mode.
zrf::ref<zrf::Effect> XQZrfEffectFactoryStandard::createTexturedTriangles(const XQRGBColor& color,
                                                                           XQTextureAttributes* textureAttributes,
                                                                           const XQZrfEffectOptions& options)
{
    zrf::ref<zrf::Effect> eff = new zrf::Effect;
    XQRGBImage* rgbImage = textureImage(textureAttributes);
    // The effect returned here has no program, states or uniforms, but it is not null, unlike the
    // case below.
    if (!rgbImage) {
        return eff;
    }
    // An image without pixels, or without memory for its texture (logged), is left out: the caller draws the
    // triangles without it.
    zrf::Texture* texture = rgbImage->GetImageDataPtr() ? rgbImage->gocTexture() : nullptr;
    if (!texture) {
        return nullptr;
    }

    zrf::ref<zrf::Sampler> sampler = new zrf::Sampler;
    if (textureAttributes->GetFilterNearest()) {
        sampler->setMinFilter(zrf::Sampler::NEAREST);
        sampler->setMagFilter(zrf::Sampler::NEAREST);
    } else {
        sampler->setMinFilter(zrf::Sampler::LINEAR);
        sampler->setMagFilter(zrf::Sampler::LINEAR);
    }
    const int wrapMode = textureAttributes->GetTextureWrapMode();
    // A wrap mode outside the three known constants leaves the sampler at its own default.
    if (wrapMode == STANDARD_GL_REPEAT) {
        sampler->setWrapMode(zrf::Sampler::REPEAT);
    } else if (wrapMode == STANDARD_GL_CLAMP_TO_EDGE || wrapMode == STANDARD_GL_CLAMP) {
        sampler->setWrapMode(zrf::Sampler::CLAMP_TO_EDGE);
    }
    zrf::ref<zrf::RenderStateTextureBindings> bindings = new zrf::RenderStateTextureBindings;
    // The name ties texture and sampler to the shader's sampler uniform, so it must match the name
    // used in the shader source.
    bindings->addBinding(texture, sampler.p(), "u_texture2D");

    XQZrfShaderProgramFactory* f = m_shaderProgramFactory.p();
    const XQZrfEffectOptions::TriangleNormalMode mode = options.triangleNormalMode();
    const bool environment = textureAttributes->GetEnvironmentMapping();
    const bool decal = textureAttributes->GetDecal();
    zrf::ref<zrf::ShaderProgram> program;
    // Environment mapping wins if decal is set as well. The lighting option is not consulted in
    // this branch; only the normal mode selects the program.
    if (environment) {
        if (mode == XQZrfEffectOptions::FLAT_NORMAL_INTERPOLATION) {
            program = f->gocEnvironmentMappingTrianglesNormalInterpolationFlat();
        } else if (mode == XQZrfEffectOptions::FLAT_SHADER_COMPUTED) {
            program = f->gocEnvironmentMappingTrianglesShaderComputedFlatNormals();
        } else {
            program = f->gocEnvironmentMappingTriangles();
        }
    } else if (decal) {
        if (!options.lighting()) {
            program = f->gocTexturedTrianglesUnlit();
        } else if (mode == XQZrfEffectOptions::FLAT_NORMAL_INTERPOLATION) {
            program = f->gocTexturedTrianglesNormalInterpolationFlat();
        } else if (mode == XQZrfEffectOptions::FLAT_SHADER_COMPUTED) {
            program = f->gocTexturedTrianglesShaderComputedFlatNormals();
        } else {
            program = f->gocTexturedTriangles();
        }
    } else {
        // Neither environment nor decal: the texture is modulated, and this is the one case in
        // which the color argument is used.
        if (!options.lighting()) {
            program = f->gocTexturedTrianglesModulateUnlit();
        } else if (mode == XQZrfEffectOptions::FLAT_NORMAL_INTERPOLATION) {
            program = f->gocTexturedTrianglesModulateNormalInterpolationFlat();
        } else if (mode == XQZrfEffectOptions::FLAT_SHADER_COMPUTED) {
            program = f->gocTexturedTrianglesModulateShaderComputedFlatNormals();
        } else {
            program = f->gocTexturedTrianglesModulate();
        }
    }

    eff->setRenderState(bindings.p());
    eff->setShaderProgram(program.p());
    if (options.transparent()) {
        addRenderStatesForTransparent(eff.p());
    }
    eff->setUniform(new zrf::UniformFloat("u_alpha", StandardAlpha(options)));
    // Alpha is 1 in this colour because the opacity has already gone into u_alpha.
    if (!environment && !decal) {
        eff->setUniform(new zrf::UniformFloat("u_color", StandardColor4(color, 1.0f)));
    }
    // Lit is derived from the chosen program, not from the options, so environment mapping can be
    // highlighted even with lighting off. The two names must stay equal to those the program
    // factory gives its unlit programs; after a rename there, unlit triangles would count as lit
    // here.
    const zrf::String name = program->programName();
    const bool lit = name != zrf::String("TexturedTrianglesUnlit") && name != zrf::String("TexturedTrianglesModulateUnlit");
    addHighlight(eff.p(), lit, options);
    // Only the factor is needed, as no legend is involved; the result equals addModeShapeUniforms
    // with a null legend.
    if (m_modeShapeFactorUniform.notNull()) {
        eff->setUniform(m_modeShapeFactorUniform.p());
    }
    return eff;
}

// Triangles that fill the depth buffer but leave the colour buffer untouched. They get the same
// mode-shape factor uniform as the visible triangles.
zrf::ref<zrf::Effect> XQZrfEffectFactoryStandard::createZBufferOnlyTriangles()
{
    zrf::ref<zrf::Effect> eff = new zrf::Effect;
    eff->setShaderProgram(m_shaderProgramFactory->gocNormalTriangles().p());
    // With colour writes masked off, the white set below does not show up in the image.
    eff->setRenderState(new zrf::RenderStateColorMask(false));
    eff->setUniform(new zrf::UniformFloat("u_color", zrf::Color4f(1.0f, 1.0f, 1.0f, 1.0f)));
    addModeShapeUniforms(eff.p(), nullptr);
    return eff;
}

// Common end of both normal line methods. Lines take no effect options, so they are opaque and get
// neither transparency states nor highlight.
zrf::ref<zrf::Effect> XQZrfEffectFactoryStandard::normalLinesEffect(zrf::ShaderProgram* program, const XQRGBColor& color,
                                                                     int lineWidth) const
{
    zrf::ref<zrf::Effect> eff = new zrf::Effect;
    if (program) {
        eff->setShaderProgram(program);
    }
    eff->setRenderState(new zrf::RenderStateLine(static_cast<float>(lineWidth)));
    eff->setUniform(new zrf::UniformFloat("u_color", StandardColor4(color, 1.0f)));
    addModeShapeUniforms(eff.p(), nullptr);
    return eff;
}

zrf::ref<zrf::Effect> XQZrfEffectFactoryStandard::createNormalLines(const XQRGBColor& color, int lineWidth)
{
    return normalLinesEffect(m_shaderProgramFactory->gocNormalLines().p(), color, lineWidth);
}

// The plain getter may give null, which the helper accepts.
zrf::ref<zrf::Effect> XQZrfEffectFactoryStandard::createNormalLinesConst(const XQRGBColor& color, int lineWidth) const
{
    return normalLinesEffect(m_shaderProgramFactory->normalLines(), color, lineWidth);
}

// Common end of both fringe line methods; a null program or null bindings are skipped. As with
// fringe triangles, the colour comes from the legend's texture, but there is no alpha uniform.
zrf::ref<zrf::Effect> XQZrfEffectFactoryStandard::fringeLinesEffect(zrf::ShaderProgram* program,
                                                                     const XQColorLegend* legend,
                                                                     zrf::RenderState* textureBindings,
                                                                     int lineWidth) const
{
    zrf::ref<zrf::Effect> eff = new zrf::Effect;
    if (program) {
        eff->setShaderProgram(program);
    }
    if (textureBindings) {
        eff->setRenderState(textureBindings);
    }
    eff->setRenderState(new zrf::RenderStateLine(static_cast<float>(lineWidth)));
    addModeShapeUniforms(eff.p(), legend);
    return eff;
}

zrf::ref<zrf::Effect> XQZrfEffectFactoryStandard::createScalarFringesLines(XQColorLegend* legend, int lineWidth)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(legend, "pLegend", new zrf::Effect);
    return fringeLinesEffect(m_shaderProgramFactory->gocScalarFringesLines().p(), legend,
                             legend->gocLegendTextureBindings(), lineWidth);
}

// A null legend ends here with an empty effect, whereas missing bindings are only reported and the
// effect is still built, without the legend's texture.
zrf::ref<zrf::Effect> XQZrfEffectFactoryStandard::createScalarFringesLinesConst(const XQColorLegend* legend,
                                                                                 int lineWidth) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(legend, "pLegend", new zrf::Effect);
    zrf::RenderStateTextureBindings* textureBindings = legend->GetLegendTextureBindings();
    XQ_ASSERT_TEXT(textureBindings != nullptr, "textureBindings.notNull()");
    return fringeLinesEffect(m_shaderProgramFactory->scalarFringesLines(), legend, textureBindings, lineWidth);
}

zrf::ref<zrf::Effect> XQZrfEffectFactoryStandard::createNormalPoints(const XQRGBColor& color, int pointSize)
{
    zrf::ref<zrf::Effect> eff = new zrf::Effect;
    eff->setShaderProgram(m_shaderProgramFactory->gocNormalPoints().p());
    // The point size is left to the shader program, which is why it is passed as the u_pointSize
    // uniform instead of as a fixed size in the state.
    eff->setRenderState(new zrf::RenderStatePoint(zrf::RenderStatePoint::PROGRAM_SIZE));
    eff->setUniform(new zrf::UniformFloat("u_color", StandardColor4(color, 1.0f)));
    eff->setUniform(new zrf::UniformFloat("u_pointSize", static_cast<float>(pointSize)));
    addModeShapeUniforms(eff.p(), nullptr);
    return eff;
}

// Points have no shared helper and no Const variant, so the whole effect is assembled here.
zrf::ref<zrf::Effect> XQZrfEffectFactoryStandard::createScalarFringesPoints(XQColorLegend* legend, int pointSize)
{
    zrf::ref<zrf::Effect> eff = new zrf::Effect;
    // Checked before anything is added, so a null legend returns the effect still empty.
    XQ_ASSERT_TEXT_RETURN_VALUE(legend, "pLegend", eff);
    eff->setShaderProgram(m_shaderProgramFactory->gocScalarFringesPoints().p());
    if (zrf::RenderStateTextureBindings* bindings = legend->gocLegendTextureBindings()) {
        eff->setRenderState(bindings);
    }
    eff->setRenderState(new zrf::RenderStatePoint(zrf::RenderStatePoint::PROGRAM_SIZE));
    eff->setUniform(new zrf::UniformFloat("u_pointSize", static_cast<float>(pointSize)));
    addModeShapeUniforms(eff.p(), legend);
    return eff;
}
