/*
 * Checks the transparent shader factory in two ways. Tests without a GL context generate programs
 * and compare pointers, names, source text and default uniforms, using the helpers in the
 * anonymous namespace to pull one stage's text out of a program. They cover caching and slot
 * numbers, the snippet that ends each mode's fragment stage, the lighting defaults, and the
 * fallbacks after a broken rule. The last test needs a real context and links what the factory
 * builds for each mode, option set and normal interpolation.
 */
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/zrfShader.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibRender/zrfUniformSet.h"
#include "LibViewing/zrfTransparentCachingShaderFactory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace zrf;

namespace {

using TCSF = TransparentCachingShaderFactory;

// Copies the characters into a std::string, so the result owns its text and offers the find and
// compare calls used below.
std::string factoryTestText(const String& s)
{
    return std::string(s.toAscii().ptr());
}

// Walks the program's shaders and returns the source of the first fragment shader, or an empty
// string if there is none. An empty result fails an endsWith check against a non-empty tail.
std::string fragmentSource(ShaderProgram* program)
{
    for (unsigned int i = 0; i < program->shaderCount(); ++i)
    {
        if (program->shader(i)->shaderType() == Shader::FRAGMENT_SHADER) return factoryTestText(program->shader(i)->source());
    }
    return std::string();
}

// Same search as fragmentSource, but for the vertex stage, where the mode shape and clip distance
// code is looked for.
std::string vertexSource(ShaderProgram* program)
{
    for (unsigned int i = 0; i < program->shaderCount(); ++i)
    {
        if (program->shader(i)->shaderType() == Shader::VERTEX_SHADER) return factoryTestText(program->shader(i)->source());
    }
    return std::string();
}

bool endsWith(const std::string& text, const std::string& tail)
{
    // The size test must come first: the sizes are unsigned, so a tail longer than the text would
    // make the start offset wrap round. For "abcd" and "cd" the comparison starts at 2 and covers
    // 2 characters.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The last lines of a snippet, which survive the combiner's header handling.
std::string snippetTail(ShaderSourceRepository::ShaderIdent ident, const OpenGLCapabilities& caps)
{
    const std::string text = factoryTestText(ShaderSourceProvider::instance()->getSourceFromRepository(ident, caps));
    // Taking the smaller of the length and 120 keeps the start offset from wrapping: 500
    // characters start at 380, while 50 characters start at 0 and are returned whole.
    return text.substr(text.size() - std::min<size_t>(text.size(), 120));
}

// Reads only the first component of a default uniform. A missing set or uniform gives -1, which
// none of the expected values equals, so absence shows up as a failed comparison instead of a null
// access.
float defaultFloat(ShaderProgram* program, const char* name)
{
    UniformSet* set = program->defaultUniformSet();
    const Uniform* u = set ? set->uniformByName(name) : nullptr;
    return u ? u->floatPtr()[0] : -1.0f;
}

// Capabilities are filled in by hand as desktop OpenGL 4.5, so the tests that only inspect source
// need no context.
OpenGLCapabilities factoryTestCaps()
{
    OpenGLCapabilities caps;
    caps.configureDesktopOpenGLSupport(4, 5, true);
    return caps;
}

} // namespace

TEST(TransparentCachingShaderFactory, CachesByVariantAndOptionsWithNames)
{
    TCSF factory(TCSF::WEIGHTED_AVERAGE, ShaderSourceProvider::instance(), factoryTestCaps());
    TCSF::Options clipped;
    clipped.clipping = true;
    ShaderProgram* a = factory.gocColor(TCSF::FLAT, clipped);
    ShaderProgram* b = factory.gocColor(TCSF::FLAT, clipped);
    ASSERT_NE(nullptr, a);
    // The same pointer for equal arguments shows that the second call was served from the cache
    // and did not generate another program.
    EXPECT_EQ(a, b);
    EXPECT_EQ(String("TranspColor_normFlat_clipping"), a->programName());

    const TCSF::Options none;
    ShaderProgram* smooth = factory.gocColor(TCSF::SMOOTH, none);
    ShaderProgram* unlit = factory.gocColorUnlit(none);
    // Null and SMOOTH map to the same slot numbers, so lit and unlit programs must not share one
    // cache; equal pointers here would mean that they do.
    EXPECT_NE(smooth, unlit);
    EXPECT_EQ(String("TranspColor_normSmooth"), smooth->programName());
    EXPECT_EQ(String("TranspColorUnlit"), unlit->programName());
    EXPECT_EQ(String("TranspTextureUnlit"), factory.gocTextureUnlit(none)->programName());

    TCSF::Options both;
    both.clipping = true;
    both.shaderModeShape = true;
    // With both options set, the name suffixes have a fixed order: interpolation, clipping, then
    // mode shape.
    EXPECT_EQ(String("TranspColor_normFlat_clipping_shaderModeShape"), factory.gocColor(TCSF::FLAT, both)->programName());
    EXPECT_EQ(String("ScalarFringes_normFragComputedFlat"), factory.gocScalarFringes(TCSF::FRAG_COMPUTED_FLAT, none)->programName());

    // Slots: options in the low two bits, the interpolation above them.
    TCSF::Options modeShape;
    modeShape.shaderModeShape = true;
    const TCSF::NormalInterpolation flat = TCSF::FLAT;
    const TCSF::NormalInterpolation frag = TCSF::FRAG_COMPUTED_FLAT;
    const TCSF::NormalInterpolation smoothNi = TCSF::SMOOTH;
    // A null interpolation, as for unlit programs, adds nothing, so only the option bits count:
    // clipping is 1 and mode shape is 2.
    EXPECT_EQ(0u, TCSF::indexFromParams(nullptr, none));
    EXPECT_EQ(3u, TCSF::indexFromParams(nullptr, both));
    EXPECT_EQ(2u, TCSF::indexFromParams(&smoothNi, modeShape));
    EXPECT_EQ(5u, TCSF::indexFromParams(&flat, clipped));
    // The index is interpolation * 4 + option bits: SMOOTH with mode shape is 0 * 4 + 2 = 2, FLAT
    // with clipping is 1 * 4 + 1 = 5, and FRAG_COMPUTED_FLAT with both is 2 * 4 + 3 = 11.
    EXPECT_EQ(11u, TCSF::indexFromParams(&frag, both));

    // Plain options: no clip snippet, the plain vertex stage; mode shape changes only the vertex stage.
    const std::string plainVs = vertexSource(smooth);
    EXPECT_EQ(std::string::npos, plainVs.find("#define ZRF_CALC_CLIP_DISTANCES_IMPL"));
    EXPECT_EQ(std::string::npos, plainVs.find("u_modeShapeFactor"));
    EXPECT_EQ(std::string::npos, fragmentSource(smooth).find("u_clipPlaneEnabled"));
    ShaderProgram* shaped = factory.gocColor(TCSF::SMOOTH, modeShape);
    EXPECT_NE(std::string::npos, vertexSource(shaped).find("u_modeShapeFactor"));
    EXPECT_EQ(fragmentSource(smooth), fragmentSource(shaped));
    // Counterpart to the negative check above: program a was built with clipping, so the same
    // search must succeed there.
    EXPECT_NE(std::string::npos, fragmentSource(a).find("u_clipPlaneEnabled"));

    // Environment mapping: the texture variant's fragment stage with its own vertex stage.
    ShaderProgram* env = factory.gocEnvironmentMapping(TCSF::SMOOTH, none);
    ShaderProgram* tex = factory.gocTexture(TCSF::SMOOTH, none);
    EXPECT_EQ(fragmentSource(tex), fragmentSource(env));
    EXPECT_NE(vertexSource(tex), vertexSource(env));
    EXPECT_EQ(String("TranspEnvironmentMapping_normSmooth"), env->programName());
}

TEST(TransparentCachingShaderFactory, ModesEndWithTheirMainSnippetAndLitDefaults)
{
    const OpenGLCapabilities caps = factoryTestCaps();
    const TCSF::Options none;
    struct ModeCase
    {
        TCSF::TransparencyMode mode;
        ShaderSourceRepository::ShaderIdent main;
    };
    const ModeCase modes[] = {
        { TCSF::DEPTH_PEELING, ShaderSourceRepository::fs_DepthPeeling_Peel_v33 },
        { TCSF::DEPTH_PEELING_FRONT, ShaderSourceRepository::fs_DepthPeelingFront_Peel_v33 },
        { TCSF::WEIGHTED_AVERAGE, ShaderSourceRepository::fs_TransparentWeightedAverage_Init_v33 },
    };
    for (const ModeCase& mc : modes)
    {
        EXPECT_EQ(mc.main, TCSF::mainFragShaderIdentForMode(mc.mode));
        // The mode is fixed when a factory is constructed, so each mode needs its own factory.
        TCSF factory(mc.mode, ShaderSourceProvider::instance(), caps);
        const std::string tail = snippetTail(mc.main, caps);
        EXPECT_TRUE(endsWith(fragmentSource(factory.gocColor(TCSF::SMOOTH, none)), tail)) << mc.mode;
        EXPECT_TRUE(endsWith(fragmentSource(factory.gocTwoSidedColorUnlit(none)), tail)) << mc.mode;
        EXPECT_TRUE(endsWith(fragmentSource(factory.gocScalarFringes(TCSF::FLAT, none)), tail)) << mc.mode;
        // The mode is not part of the name.
        EXPECT_EQ(String("TranspColorUnlit"), factory.gocColorUnlit(none)->programName());
    }

    // The init program is only available from a factory in DEPTH_PEELING mode;
    // RuleViolationsReportAndFallBack covers the refusal in another mode.
    TCSF factory(TCSF::DEPTH_PEELING, ShaderSourceProvider::instance(), caps);
    EXPECT_TRUE(endsWith(fragmentSource(factory.gocDepthPeeling_Init(none)), snippetTail(ShaderSourceRepository::fs_DepthPeeling_Init, caps)));
    EXPECT_EQ(String("DepthPeelingInit"), factory.gocDepthPeeling_Init(none)->programName());
    // Programs without lighting defaults have no default uniform set at all, so callers must test
    // for null before looking up a uniform.
    EXPECT_EQ(nullptr, factory.gocDepthPeeling_Init(none)->defaultUniformSet());
    EXPECT_EQ(nullptr, factory.gocTextureUnlit(none)->defaultUniformSet());

    struct LitCase
    {
        // The call is wrapped so that the program is fetched inside the loop. The lambdas capture
        // factory and none by reference, so both locals must outlive the vector.
        std::function<ShaderProgram*()> goc;
        float specular;
    };
    const std::vector<LitCase> lit = {
        { [&] { return factory.gocColor(TCSF::SMOOTH, none); }, 0.5f },
        { [&] { return factory.gocTwoSidedColor(TCSF::FLAT, none); }, 0.5f },
        { [&] { return factory.gocTextureModulate(TCSF::SMOOTH, none); }, 0.5f },
        { [&] { return factory.gocTexture(TCSF::SMOOTH, none); }, 0.1f },
        { [&] { return factory.gocEnvironmentMapping(TCSF::FRAG_COMPUTED_FLAT, none); }, 0.1f },
        { [&] { return factory.gocScalarFringes(TCSF::SMOOTH, none); }, 0.1f },
    };
    for (const LitCase& lc : lit)
    {
        ShaderProgram* program = lc.goc();
        EXPECT_FLOAT_EQ(lc.specular, defaultFloat(program, "u_specularIntensity")) << factoryTestText(program->programName());
        EXPECT_FLOAT_EQ(0.2f, defaultFloat(program, "u_ambientIntensity"));
        EXPECT_FLOAT_EQ(0.0f, defaultFloat(program, "u_emissiveColor"));
        // This has to be an ASSERT, because the next line dereferences the uniform and reads its
        // third component, z.
        ASSERT_NE(nullptr, program->defaultUniformSet()->uniformByName("u_ecLightPosition"));
        EXPECT_FLOAT_EQ(7.0f, program->defaultUniformSet()->uniformByName("u_ecLightPosition")->floatPtr()[2]);
    }
}

TEST(TransparentCachingShaderFactory, RuleViolationsReportAndFallBack)
{
    // Failed assertions would otherwise get in the way of this test, which breaks rules on
    // purpose. With CONTINUE, control comes back and the fallback return values can be checked.
    Assert::ScopedFailedAction action(Assert::CONTINUE);
    // Must exist before the calls below, or their messages would be missed.
    LogCaptureScope capture;
    // The value 7 matches no mode, so the lookup reports it and falls back to fs_Void.
    EXPECT_EQ(ShaderSourceRepository::fs_Void, TCSF::mainFragShaderIdentForMode(static_cast<TCSF::TransparencyMode>(7)));
    TCSF front(TCSF::DEPTH_PEELING_FRONT, ShaderSourceProvider::instance(), factoryTestCaps());
    EXPECT_EQ(nullptr, front.gocDepthPeeling_Init(TCSF::Options()));
    int unhandled = 0;
    int initMode = 0;
    for (const String& message : capture.messages())
    {
        const std::string text = factoryTestText(message);
        if (text.find("Unhandled transparency mode") != std::string::npos) ++unhandled;
        if (text.find("m_transparencyMode == DEPTH_PEELING") != std::string::npos) ++initMode;
    }
    // Exactly one message per broken rule is expected, so a missing report and a repeated one both
    // fail.
    EXPECT_EQ(1, unhandled);
    EXPECT_EQ(1, initMode);
}

class TransparentShaderFactoryGL : public GLTestFixture
{
};

TEST_F(TransparentShaderFactoryGL, EveryCacheSlotLinksInEachMode)
{
    const OpenGLCapabilities& caps = *group()->capabilities();
    ASSERT_TRUE(caps.supportsDesktopOpenGLVer(3, 3));
    const TCSF::NormalInterpolation interpolations[] = { TCSF::SMOOTH, TCSF::FLAT, TCSF::FRAG_COMPUTED_FLAT };
    for (TCSF::TransparencyMode mode : { TCSF::DEPTH_PEELING, TCSF::DEPTH_PEELING_FRONT, TCSF::WEIGHTED_AVERAGE })
    {
        TCSF factory(mode, ShaderSourceProvider::instance(), caps);
        std::vector<ShaderProgram*> programs;
        // Bit 0 is clipping and bit 1 is mode shape, so the values 0 to 3 run through the four
        // option sets in slot order.
        for (int bits = 0; bits < 4; ++bits)
        {
            TCSF::Options options;
            options.clipping = (bits & 1) != 0;
            options.shaderModeShape = (bits & 2) != 0;
            // Guarded because the other modes return null here, which would trip the null check
            // below.
            if (mode == TCSF::DEPTH_PEELING) programs.push_back(factory.gocDepthPeeling_Init(options));
            programs.push_back(factory.gocColorUnlit(options));
            programs.push_back(factory.gocTwoSidedColorUnlit(options));
            programs.push_back(factory.gocTextureUnlit(options));
            programs.push_back(factory.gocTextureModulateUnlit(options));
            programs.push_back(factory.gocScalarFringesUnlit(options));
            for (TCSF::NormalInterpolation ni : interpolations)
            {
                programs.push_back(factory.gocColor(ni, options));
                programs.push_back(factory.gocTwoSidedColor(ni, options));
                programs.push_back(factory.gocTexture(ni, options));
                programs.push_back(factory.gocTextureModulate(ni, options));
                programs.push_back(factory.gocEnvironmentMapping(ni, options));
                programs.push_back(factory.gocScalarFringes(ni, options));
            }
        }
        // Each option set yields 5 unlit programs and 3 * 6 lit ones, so 4 * 23 = 92.
        // DEPTH_PEELING adds one init program per option set, giving 96. Update both totals when a
        // program kind is added.
        EXPECT_EQ(mode == TCSF::DEPTH_PEELING ? 96u : 92u, programs.size());
        for (ShaderProgram* program : programs)
        {
            ASSERT_NE(nullptr, program);
            EXPECT_TRUE(program->linkProgram(context())) << mode << " " << factoryTestText(program->programName());
            // Releases the GL program while the context and the factory are still alive; the
            // vector holds only raw pointers.
            program->deleteProgram(context());
        }
    }
}
