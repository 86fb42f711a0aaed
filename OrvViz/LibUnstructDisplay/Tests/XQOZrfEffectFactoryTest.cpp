/*
 * Builds effects and inspects what they hold, without drawing, so no graphics context is needed.
 * The fixture makes a program factory, an effect factory on top of it and a generated five-level
 * legend anew for each test. The tests vary the options, create effects and read back the program
 * name, uniforms and render states through small lookup helpers that tolerate missing parts. Two
 * of the rules checked are that the options decide which program and uniforms an effect gets, and
 * that mode shape uniforms and legend textures are shared by pointer instead of copied.
 */
#include "LibUnstructDisplay/XQOZrfEffectFactorySoftware.h"
#include "LibUnstructDisplay/XQOZrfEffectFactoryStandard.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfRenderStateBlending.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStateSet.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfSampler.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfUniform.h"
#include "LibRender/zrfUniformSet.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOZrfShaderProgramFactory.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"

#include <gtest/gtest.h>

namespace {

// Describes a desktop OpenGL 3.3 level by hand, since there is no context to query here.
zrf::OpenGLCapabilities EffectContentCaps()
{
    zrf::OpenGLCapabilities caps;
    caps.configureDesktopOpenGLSupport(3, 3, true);
    return caps;
}

// An effect without a uniform set gives null, just as the tests expect for a uniform that is not
// there, so they can check for absence without caring which of the two it was.
const zrf::Uniform* EffectUniform(const zrf::Effect* effect, const char* name)
{
    return effect->uniformSet() ? effect->uniformSet()->uniformByName(name) : nullptr;
}

// A missing uniform yields -99, a value none of the tests expects, so the comparison fails with a
// readable number instead of dereferencing null. The component is not range-checked: 3, for alpha,
// is valid only for a uniform with four components.
float EffectUniformValue(const zrf::Effect* effect, const char* name, int component)
{
    const zrf::Uniform* uniform = EffectUniform(effect, name);
    return uniform ? uniform->floatPtr()[component] : -99.0f;
}

// Without a program the name is empty, so a comparison with an expected name fails instead of
// crashing.
zrf::String EffectProgramName(const zrf::Effect* effect)
{
    return effect->shaderProgram() ? effect->shaderProgram()->programName() : zrf::String();
}

class EffectContent : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The effect factory is built on the program factory, so that one comes first.
        m_programs = new XQZrfShaderProgramFactory(zrf::ShaderSourceProvider::instance(), false, false, 0.2f,
                                                   EffectContentCaps());
        m_factory = new XQZrfEffectFactoryStandard(m_programs.p());
        m_legend = new XQColorLegend;
        m_legend->SetMode(XQ_LEGEND_LEVELS);
        m_legend->SetRange(XQRealRange(0.0, 10.0), false);
        m_legend->SetNumLevels(5, true);
        // The legend is generated once its mode, range and levels are set.
        // ConstFringesWithoutLegendTexturesGoWithoutThem shows the other case, where a legend as
        // constructed has no texture bindings.
        m_legend->Generate();
    }

    zrf::ref<XQZrfShaderProgramFactory> m_programs;
    zrf::ref<XQZrfEffectFactoryStandard> m_factory;
    zrf::ref<XQColorLegend> m_legend;
    const XQRGBColor m_red{1.0f, 0.0f, 0.0f};
    const XQRGBColor m_blue{0.0f, 0.0f, 1.0f};
};

} // namespace

// Follows one options object from its defaults through unlit to the flat normal modes and checks
// the program name chosen at each stage.
TEST_F(EffectContent, DefaultAndUnlitTriangles)
{
    XQZrfEffectOptions options;
    zrf::ref<zrf::Effect> lit = m_factory->createNormalTriangles(m_red, 0.35f, options);
    EXPECT_EQ(zrf::String("NormalTriangles"), EffectProgramName(lit.p()));
    EXPECT_EQ(1.0f, EffectUniformValue(lit.p(), "u_color", 0));
    // Component 3 is the alpha, which is 1 because default options are opaque; the missing
    // blending state below belongs to the same case.
    EXPECT_EQ(1.0f, EffectUniformValue(lit.p(), "u_color", 3));
    EXPECT_EQ(0.35f, EffectUniformValue(lit.p(), "u_specularIntensity", 0));
    EXPECT_EQ(nullptr, EffectUniform(lit.p(), "u_emissiveColor"));
    EXPECT_EQ(nullptr, lit->renderStateOfType(zrf::RenderState::BLENDING));
    // The first effect is still held, so its address cannot be reused; a different pointer proves
    // that the non-const form makes a new effect on every call.
    EXPECT_NE(lit.p(), m_factory->createNormalTriangles(m_red, 0.35f, options).p());

    options.setLighting(false);
    // Highlighting is switched on together with unlit drawing to show that it has no effect there:
    // neither the emissive nor the specular uniform is added.
    options.setHighlight(true);
    zrf::ref<zrf::Effect> effects[] = {
        m_factory->createNormalTriangles(m_red, 0.35f, options),
        m_factory->createTwoSidedNormalTriangles(m_red, m_blue, 0.35f, options),
        m_factory->createNormalTrianglesConst(m_red, 0.35f, options),
        m_factory->createScalarFringesTriangles(m_legend.p(), options),
    };
    // Parallel to the effects array above. The const form ends up with the same unlit program name
    // as the ordinary one.
    const char* names[] = {"NormalTrianglesUnlit", "TwoSidedNormalTrianglesUnlit", "NormalTrianglesUnlit",
                           "ScalarFringesTrianglesUnlit"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(zrf::String(names[i]), EffectProgramName(effects[i].p())) << i;
        EXPECT_EQ(nullptr, EffectUniform(effects[i].p(), "u_specularIntensity")) << i;
        EXPECT_EQ(nullptr, EffectUniform(effects[i].p(), "u_emissiveColor")) << i;
    }

    // The options are reused, so lighting and highlight must be put back before the normal modes
    // are tried; with lighting off the names would be the unlit ones.
    options.setLighting(true);
    options.setHighlight(false);
    options.setTriangleNormalMode(XQZrfEffectOptions::FLAT_NORMAL_INTERPOLATION);
    EXPECT_EQ(zrf::String("NormalTrianglesNormalInterpolationFlat"),
              EffectProgramName(m_factory->createNormalTriangles(m_red, 0.5f, options).p()));
    options.setTriangleNormalMode(XQZrfEffectOptions::FLAT_SHADER_COMPUTED);
    EXPECT_EQ(zrf::String("ScalarFringesTrianglesShaderComputedFlatNormals"),
              EffectProgramName(m_factory->createScalarFringesTriangles(m_legend.p(), options).p()));
    // The const form ignores the normal mode.
    EXPECT_EQ(zrf::String("NormalTriangles"),
              EffectProgramName(m_factory->createNormalTrianglesConst(m_red, 0.5f, options).p()));
}

// Checks transparency and highlight for the shader factory and then for the fixed-function one,
// where the same settings end up in render states instead of uniforms.
TEST_F(EffectContent, TransparencyAndHighlight)
{
    XQZrfEffectOptions options;
    options.setTransparent(true, 0.4f);
    options.setHighlight(true);
    zrf::ref<zrf::Effect> twoSided = m_factory->createTwoSidedNormalTriangles(m_red, m_blue, 0.5f, options);
    // The opacity goes into the alpha of both the front and the back colour, so the two sides are
    // equally see-through.
    EXPECT_FLOAT_EQ(0.4f, EffectUniformValue(twoSided.p(), "u_color", 3));
    EXPECT_FLOAT_EQ(0.4f, EffectUniformValue(twoSided.p(), "u_backColor", 3));
    EXPECT_EQ(1.0f, EffectUniformValue(twoSided.p(), "u_backColor", 2));
    EXPECT_FLOAT_EQ(0.3f, EffectUniformValue(twoSided.p(), "u_emissiveColor", 0));
    EXPECT_NE(nullptr, twoSided->renderStateOfType(zrf::RenderState::BLENDING));
    // States are looked up by their type tag, which is what makes the static_cast valid; the
    // ASSERT that follows stops the test before a null pointer is used.
    const auto* depth = static_cast<const zrf::RenderStateDepth*>(twoSided->renderStateOfType(zrf::RenderState::DEPTH));
    ASSERT_NE(nullptr, depth);
    EXPECT_TRUE(depth->isDepthTestEnabled());
    EXPECT_EQ(zrf::RenderStateDepth::LESS, depth->function());
    // Transparent surfaces are tested against the depth buffer but leave it unchanged, so they are
    // hidden by nearer opaque parts without hiding what is drawn after them.
    EXPECT_FALSE(depth->isDepthWriteEnabled());
    zrf::ref<zrf::Effect> fringes = m_factory->createScalarFringesTriangles(m_legend.p(), options);
    // Fringes take their colour from the legend texture and have no single colour to carry the
    // opacity, so it travels in a uniform of its own.
    EXPECT_FLOAT_EQ(0.4f, EffectUniformValue(fringes.p(), "u_alpha", 0));
    EXPECT_EQ(m_legend->GetLegendTextureBindings(), fringes->renderStateOfType(zrf::RenderState::TEXTURE_BINDINGS));

    // This switch acts on the whole factory and wins over the options, which still ask for a
    // highlight. SetUp makes a new factory for each test, so the setting does not leak.
    m_factory->enableBasicHighlight(false);
    EXPECT_EQ(nullptr, EffectUniform(m_factory->createNormalTriangles(m_red, 0.5f, options).p(), "u_emissiveColor"));

    // The options still hold opacity 0.4 and the highlight, which now show up as the material's
    // front alpha and emission.
    zrf::ref<XQZrfEffectFactorySoftware> software = new XQZrfEffectFactorySoftware;
    zrf::ref<zrf::Effect> ff = software->createNormalTriangles(m_red, 0.5f, options);
    EXPECT_EQ(nullptr, ff->shaderProgram());
    const auto* material = static_cast<const zrf::RenderStateMaterial_FF*>(ff->renderStateOfType(zrf::RenderState::MATERIAL_FF));
    ASSERT_NE(nullptr, material);
    EXPECT_FLOAT_EQ(0.4f, material->frontAlpha());
    EXPECT_FLOAT_EQ(0.3f, material->frontEmission().r());
    EXPECT_NE(nullptr, ff->renderStateOfType(zrf::RenderState::BLENDING));
    const auto* lighting = static_cast<const zrf::RenderStateLighting_FF*>(ff->renderStateOfType(zrf::RenderState::LIGHTING_FF));
    ASSERT_NE(nullptr, lighting);
    EXPECT_TRUE(lighting->isEnabled());
    EXPECT_TRUE(lighting->isTwoSidedEnabled());
    // Flat interpolation can be expressed as a fixed-function shade model, so a state is added.
    // The mode computed in a shader has no such counterpart, and the effect gets none.
    options.setTriangleNormalMode(XQZrfEffectOptions::FLAT_NORMAL_INTERPOLATION);
    EXPECT_NE(nullptr, software->createNormalTriangles(m_red, 0.5f, options)->renderStateOfType(zrf::RenderState::SHADE_MODEL_FF));
    options.setTriangleNormalMode(XQZrfEffectOptions::FLAT_SHADER_COMPUTED);
    EXPECT_EQ(nullptr, software->createNormalTriangles(m_red, 0.5f, options)->renderStateOfType(zrf::RenderState::SHADE_MODEL_FF));
}

// Steps one texture through modulate, decal and environment mapping, then through the wrap modes.
// The settings accumulate, so the order of the steps matters. The image is never given pixels,
// since only names, uniforms and bindings are read.
TEST_F(EffectContent, TexturedEffectsByMode)
{
    XQFrameSetPartAttributes attributes;
    XQTextureAttributes& texture = attributes.GetTextureAttributes();
    zrf::ref<XQRGBImage> image = new XQRGBImage;
    image->Alloc(2, 2, true);
    texture.Enable(true);
    texture.SetImage(image.p());
    XQZrfEffectOptions options;

    zrf::ref<zrf::Effect> modulate = m_factory->createTexturedTriangles(m_red, &texture, options);
    EXPECT_EQ(zrf::String("TexturedTrianglesModulate"), EffectProgramName(modulate.p()));
    EXPECT_EQ(1.0f, EffectUniformValue(modulate.p(), "u_color", 0));
    EXPECT_EQ(1.0f, EffectUniformValue(modulate.p(), "u_alpha", 0));
    texture.SetDecal(true);
    zrf::ref<zrf::Effect> decal = m_factory->createTexturedTriangles(m_red, &texture, options);
    EXPECT_EQ(zrf::String("TexturedTriangles"), EffectProgramName(decal.p()));
    // In decal mode the texture replaces the part colour, so there is no colour uniform.
    EXPECT_EQ(nullptr, EffectUniform(decal.p(), "u_color"));
    texture.SetEnvironmentMapping(true);
    // Decal is still on, which is why the colour uniform stays absent; turning lighting off does
    // not change the program name to an unlit one here.
    options.setLighting(false);
    zrf::ref<zrf::Effect> environment = m_factory->createTexturedTriangles(m_red, &texture, options);
    EXPECT_EQ(zrf::String("EnvironmentMappingTriangles"), EffectProgramName(environment.p()));
    EXPECT_EQ(nullptr, EffectUniform(environment.p(), "u_color"));

    // Wrap modes: repeat, clamp to edge, clamp, anything else repeats.
    const struct
    {
        int mode;
        zrf::Sampler::WrapMode expected;
    } wraps[] = {{0x2901, zrf::Sampler::REPEAT}, {0x812F, zrf::Sampler::CLAMP_TO_EDGE},
                 {0x2900, zrf::Sampler::CLAMP_TO_EDGE}, {0x8370, zrf::Sampler::REPEAT}};
    for (const auto& w : wraps) {
        // A new effect is made for each mode, because the sampler is read from the effect created
        // after the mode was set. The last entry, 0x8370, is the case that falls back to repeat.
        texture.SetTextureWrapMode(static_cast<XQTextureWrapMode>(w.mode));
        zrf::ref<zrf::Effect> eff = m_factory->createTexturedTriangles(m_red, &texture, options);
        const auto* bindings =
            static_cast<const zrf::RenderStateTextureBindings*>(eff->renderStateOfType(zrf::RenderState::TEXTURE_BINDINGS));
        ASSERT_NE(nullptr, bindings);
        EXPECT_EQ(w.expected, bindings->sampler(0)->wrapModeS()) << w.mode;
        EXPECT_EQ(zrf::String("u_texture2D"), bindings->samplerUniformName(0));
    }
}

// Compares pointers, not values: effects must refer to the very uniforms given to the factory, so
// that one set() reaches them all without rebuilding any.
TEST_F(EffectContent, ModeShapeUniformsAreShared)
{
    zrf::ref<zrf::UniformFloat> factor = new zrf::UniformFloat("u_modeShapeFactor", 1.0f);
    zrf::ref<zrf::UniformFloat> scalar = new zrf::UniformFloat("u_modeShapeFactorScalar", 1.0f);
    m_factory->setModeShapeFactorUniform(factor.p());
    m_factory->setModeShapeFactorScalarUniform(scalar.p());
    XQZrfEffectOptions options;
    zrf::ref<zrf::Effect> triangles = m_factory->createNormalTriangles(m_red, 0.5f, options);
    zrf::ref<zrf::Effect> lines = m_factory->createNormalLines(m_red, 2);
    zrf::ref<zrf::Effect> fringes = m_factory->createScalarFringesTriangles(m_legend.p(), options);
    EXPECT_EQ(factor.p(), EffectUniform(triangles.p(), "u_modeShapeFactor"));
    EXPECT_EQ(factor.p(), EffectUniform(lines.p(), "u_modeShapeFactor"));
    // Plain triangles have no scalars to scale, so the scalar factor is found on the fringes
    // alone.
    EXPECT_EQ(nullptr, EffectUniform(triangles.p(), "u_modeShapeFactorScalar"));
    EXPECT_EQ(scalar.p(), EffectUniform(fringes.p(), "u_modeShapeFactorScalar"));
    // Fringes also carry the legend's texture coordinate for the scalar 0, alongside the factor
    // that scales the scalars.
    EXPECT_FLOAT_EQ(m_legend->mapToTextureCoord(0.0).x(), EffectUniformValue(fringes.p(), "u_modeShapeZeroTextureCoord", 0));
    // The line effect was created before this change and still reports 0.25, which proves the
    // sharing.
    factor->set(0.25f);
    EXPECT_EQ(0.25f, EffectUniformValue(lines.p(), "u_modeShapeFactor", 0));
}

TEST_F(EffectContent, ConstFringesWithoutLegendTexturesGoWithoutThem)
{
    // This legend is never generated, so it has no texture bindings to offer.
    zrf::ref<XQColorLegend> fresh = new XQColorLegend;
    // Both scopes must be in place before the effects are created: the first lets execution go on
    // after a failed assertion, the second collects the messages counted below.
    zrf::Assert::ScopedFailedAction keepGoing(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    XQZrfEffectOptions options;
    zrf::ref<zrf::Effect> triangles = m_factory->createScalarFringesTrianglesConst(fresh.p(), options);
    zrf::ref<zrf::Effect> lines = m_factory->createScalarFringesLinesConst(fresh.p(), 1);
    EXPECT_EQ(nullptr, triangles->renderStateOfType(zrf::RenderState::TEXTURE_BINDINGS));
    EXPECT_EQ(nullptr, lines->renderStateOfType(zrf::RenderState::TEXTURE_BINDINGS));
    EXPECT_NE(nullptr, lines->renderStateOfType(zrf::RenderState::LINE));
    int asserted = 0;
    for (const zrf::String& message : capture.messages()) {
        asserted += message.find(zrf::String("textureBindings.notNull()")) != zrf::String::npos ? 1 : 0;
    }
    // One failed assertion for each of the two create calls; the line state above shows that the
    // rest of the effect is still built.
    EXPECT_EQ(2, asserted);
    // Before their get-or-create call the const programs are missing too.
    EXPECT_EQ(nullptr, triangles->shaderProgram());
}
