/*
 * Tests how shader source travels from stored text to a linked program. The repository supplies
 * text with a platform-dependent header, the provider can also read it from files, the combiner
 * merges several pieces into one source, and the generator does this per stage and adds version,
 * extension and define lines. The plain tests compare text against hand-made capabilities and need
 * no OpenGL context. The fixture tests then compile and link with the capabilities of a real
 * context, and finish with the resource manager's shared programs and their deletion.
 */
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfShader.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfShaderProgramGenerator.h"
#include "LibRender/zrfShaderSourceCombiner.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfShaderSourceRepository.h"
#include "Support/zrfGLTestFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace zrf;

using SSR = ShaderSourceRepository;

namespace {

// Describes a desktop version by hand, so text tests can ask for 2.1 or 3.3 output whatever the
// machine supports.
OpenGLCapabilities desktopCaps(unsigned int major, unsigned int minor)
{
    OpenGLCapabilities caps;
    caps.configureDesktopOpenGLSupport(major, minor, true);
    return caps;
}

OpenGLCapabilities esCaps()
{
    OpenGLCapabilities caps;
    caps.configureOpenGLESSupport(2, 0);
    return caps;
}

std::string text(const String& s) { return s.toStdString(); }

// Searching resumes one character after the previous match, so overlapping matches count too: "aa"
// occurs twice in "aaa".
size_t countOf(const std::string& haystack, const std::string& needle)
{
    size_t count = 0;
    for (size_t pos = haystack.find(needle); pos != std::string::npos; pos = haystack.find(needle, pos + 1))
    {
        ++count;
    }
    return count;
}

// Stages are addressed by position. In these tests index 0 is the vertex shader, 1 the fragment
// shader and 2 the geometry shader when one was added.
std::string stageText(ShaderProgram* program, unsigned int index) { return text(program->shader(index)->source()); }

} // namespace

TEST(ShaderSourceRepository, HeadersByPlatform)
{
    ref<ShaderSourceRepository> repository = new ShaderSourceRepository;
    const OpenGLCapabilities desktop = desktopCaps(3, 3);
    // Comparing find() with 0 tests for a prefix, which pins the header to the very start of the
    // text. A header further down would fail.
    EXPECT_EQ(0u, text(repository->shaderSource(SSR::src_Color, desktop)).find("#version 120\n"));
    EXPECT_EQ(0u, text(repository->shaderSource(SSR::fs_DepthPeeling_Peel_v33, desktop)).find("#version 140\n"));
    const std::string blur = text(repository->shaderSource(SSR::fs_HighlightStencilBlur_v33, desktop));
    EXPECT_EQ(0u, blur.find("#extension GL_ARB_texture_rectangle : enable\n"));
    // This source opens with an extension line and has no version of its own, so a program using
    // it gets its version from elsewhere.
    EXPECT_EQ(std::string::npos, blur.find("#version"));

    const OpenGLCapabilities es = esCaps();
    // The loop walks the identifiers as consecutive integers from 0 up to
    // gs_PassThroughTriangle_v33. An identifier placed after that one in the enum would not be
    // covered unless the bound is changed.
    for (int ident = 0; ident <= SSR::gs_PassThroughTriangle_v33; ++ident)
    {
        EXPECT_EQ(0u, text(repository->shaderSource(static_cast<SSR::ShaderIdent>(ident), es)).find("#version 100\nprecision highp float;\n")) << ident;
    }
    EXPECT_STREQ("calc_PointSizeDirect", SSR::shaderIdentString(SSR::calc_PointSizeDirect));
    EXPECT_STREQ("gs_PassThroughTriangle_v33", SSR::shaderIdentString(SSR::gs_PassThroughTriangle_v33));
}

TEST(ShaderSourceProvider, FileSearchDirectories)
{
    // mkdtemp() replaces the X characters in place, so the templates must be writable arrays, and
    // they hold the real directory names only after the calls below.
    char firstTemplate[] = "/tmp/zrfShadersA_XXXXXX";
    char secondTemplate[] = "/tmp/zrfShadersB_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(firstTemplate));
    ASSERT_NE(nullptr, mkdtemp(secondTemplate));
    const std::string second = secondTemplate;
    {
        // Binary mode keeps the mixed line endings exactly as written. The text also lacks a final
        // newline on purpose, for the check on the returned source. The inner scope closes the
        // file before the provider reads it.
        std::ofstream file(second + "/MyShader.glsl", std::ios::binary);
        file << "void main()\r\n{\n}";
    }

    ShaderSourceProvider provider;
    provider.addFileSearchDirectory(String(std::string(firstTemplate) + "/"));
    EXPECT_TRUE(provider.getSourceFromFile("MyShader").isEmpty());
    provider.addFileSearchDirectory(String(second));
    // The directory string is joined to the file name as it stands, so a directory without its
    // trailing slash finds nothing. Adding the same directory with the slash makes the lookup
    // succeed, after the earlier entries have missed.
    EXPECT_TRUE(provider.getSourceFromFile("MyShader").isEmpty());
    provider.addFileSearchDirectory(String(second + "/"));
    // The carriage return survives, and a newline is appended after the closing brace. That ending
    // keeps a following piece from running on from the last line.
    EXPECT_EQ("void main()\r\n{\n}\n", text(provider.getSourceFromFile("MyShader")));

    // rmdir() removes only empty directories, so the file has to go first.
    std::remove((second + "/MyShader.glsl").c_str());
    rmdir(firstTemplate);
    rmdir(secondTemplate);
}

TEST(ShaderSourceCombiner, VersionAndLineTests)
{
    EXPECT_EQ(330u, ShaderSourceCombiner::findShaderCodeVersion("#version 330\nvoid main() {}\n"));
    // A version counts only when its line is ended by a newline, so the same directive that gave
    // 330 above gives 0 here. Zero also stands for a missing number and for a directive inside a
    // comment.
    EXPECT_EQ(0u, ShaderSourceCombiner::findShaderCodeVersion("#version 330"));
    EXPECT_EQ(0u, ShaderSourceCombiner::findShaderCodeVersion("#version\nx\n"));
    EXPECT_EQ(0u, ShaderSourceCombiner::findShaderCodeVersion("// #version 330\n"));
    // Leading blanks and a tab after the keyword are accepted. The qualifier must still be the
    // first word and have something after it, which is why the bare "uniform" and the "flat
    // varying" line below are rejected.
    EXPECT_TRUE(ShaderSourceCombiner::lineStartsWithGlobalStorageQualifier("  uniform\tvec4 u_color;"));
    EXPECT_FALSE(ShaderSourceCombiner::lineStartsWithGlobalStorageQualifier("uniform"));
    EXPECT_FALSE(ShaderSourceCombiner::lineStartsWithGlobalStorageQualifier("flat varying vec3 v_ecNormal;"));
    EXPECT_FALSE(ShaderSourceCombiner::lineStartsWithGlobalStorageQualifier(""));
    EXPECT_TRUE(ShaderSourceCombiner::lineStartsWithExtensionDirective("#extension GL_X : enable"));
}

TEST(ShaderSourceCombiner, DeclarationsCommentsAndBanners)
{
    // Three declarations of u_color probe the duplicate check: two differ only in spacing, and the
    // third has a trailing comment. The whole-line comment mentions a version to show that such
    // lines are dropped before they can be mistaken for a directive.
    const std::vector<String> codes = {"#define A 1\nuniform vec4 u_color;\n// not #version 330\n",
                                       "uniform   vec4  u_color;\nuniform vec4 u_color; // tint\nvoid f() {}\n"};
    const std::vector<String> names = {"first", "second"};
    ShaderSourceCombiner combiner(codes, names);
    const std::string combined = text(combiner.combinedSource());
    EXPECT_EQ(0u, combined.find("\n//====="));
    EXPECT_NE(std::string::npos, combined.find("// File: first\n//-------------------------------------\n\n#define A 1\n"));
    // The two counts cover both spacings, and their sum of 1 means one of the pair survived. The
    // commented declaration is not included, because a space rather than a newline follows its
    // semicolon.
    EXPECT_EQ(1u, countOf(combined, "vec4  u_color;") + countOf(combined, "vec4 u_color;\n"));
    EXPECT_EQ(1u, countOf(combined, "uniform vec4 u_color; // tint"));
    EXPECT_EQ(std::string::npos, combined.find("#version"));
    // Adding 2 skips the slashes, so the comparison starts at the first equals sign of the banner.
    EXPECT_EQ(std::string(105, '='), combined.substr(combined.find("//=") + 2, 105));

    ShaderSourceCombiner quiet(codes, names);
    quiet.enableDebugComments(false);
    // Without banners the whole merge is visible. The first spelling of the declaration is kept,
    // the respaced one and the comment line are gone, and the line with the trailing comment stays
    // because it counts as different text.
    EXPECT_EQ("#define A 1\nuniform vec4 u_color;\nuniform vec4 u_color; // tint\nvoid f() {}\n", text(quiet.combinedSource()));
}

TEST(ShaderProgramGenerator, HeadersVersionsAndFlatSwitches)
{
    {
        ShaderProgramGenerator gen("p", ShaderSourceProvider::instance(), desktopCaps(3, 3));
        gen.addVertexCode(SSR::vs_Standard);
        gen.addFragmentCode(SSR::src_Color);
        gen.addFragmentCode(SSR::light_SimpleHeadlight);
        gen.addFragmentCode(SSR::fs_Shadow_v33);
        ref<ShaderProgram> program = gen.generate();
        ASSERT_EQ(2u, program->shaderCount());
        EXPECT_EQ("p-vert", text(program->shader(0)->shaderName()));
        EXPECT_EQ("p-frag", text(program->shader(1)->shaderName()));
        EXPECT_EQ(0u, stageText(program.p(), 0).find("#version 330\n\n\n\n//====="));
        EXPECT_EQ(0u, stageText(program.p(), 1).find("#version 330\n\n"));
        // src_Color alone opens with version 120 on this desktop level, yet the combined stage
        // opens with 330. The versions of the pieces are therefore merged into one directive at
        // the top, where GLSL requires it.
        EXPECT_EQ(1u, countOf(stageText(program.p(), 1), "#version"));
    }
    {
        ShaderProgramGenerator gen("flat", ShaderSourceProvider::instance(), desktopCaps(3, 3));
        gen.configureStandardHeadlightColor();
        gen.setNormalInterpolationFlat();
        ref<ShaderProgram> program = gen.generate();
        // Flat interpolation raises the version to 130, the first GLSL version with the flat
        // qualifier. The define comes ahead of the first banner, so every piece below it can test
        // for it.
        EXPECT_EQ(0u, stageText(program.p(), 1).find("#version 130\n\n#define ZRF_NORMAL_INTERPOLATION_FLAT\n\n\n//====="));
        EXPECT_NE(std::string::npos, stageText(program.p(), 1).find("// File: src_Color\n"));
    }
    {
        ShaderProgramGenerator gen("gl21", ShaderSourceProvider::instance(), desktopCaps(2, 1));
        gen.configureStandardHeadlightColor();
        gen.setNormalInterpolationFlat();
        ref<ShaderProgram> program = gen.generate();
        for (unsigned int i = 0; i < 2; ++i)
        {
            // Version 130 is not available on OpenGL 2.1, so the version stays at 120 and
            // GL_EXT_gpu_shader4 provides the flat qualifier. Both stages need the switch, since
            // the interpolated normal is declared in each.
            EXPECT_EQ(0u, stageText(program.p(), i).find("#version 120\n\n#extension GL_EXT_gpu_shader4 : require\n#define ZRF_NORMAL_INTERPOLATION_FLAT\n")) << i;
        }
    }
    {
        ShaderProgramGenerator gen("es", ShaderSourceProvider::instance(), esCaps());
        gen.configureStandardHeadlightColor();
        gen.setFragmentShaderComputedFlatNormals();
        ref<ShaderProgram> program = gen.generate();
        EXPECT_EQ(0u, stageText(program.p(), 0).find("#version 100\n\n#define ZRF_GLSL_OPENGL_ES\n\n"));
        // Computing flat normals from screen-space derivatives needs an extension in GLSL ES 1.00.
        // The extension and its define go to the fragment stage only, as the check on the vertex
        // stage below confirms.
        EXPECT_EQ(0u, stageText(program.p(), 1).find(
                          "#version 100\n\n#define ZRF_GLSL_OPENGL_ES\n#extension GL_OES_standard_derivatives : enable\n#define ZRF_FRAGMENT_COMPUTED_FLAT_NORMALS\n"));
        // Unlike the version directive, the precision statement that heads each ES source is not
        // merged, so it appears repeatedly in the combined stage. GLSL allows such repetition.
        EXPECT_EQ(3u, countOf(stageText(program.p(), 1), "precision highp float;"));
        EXPECT_EQ(std::string::npos, stageText(program.p(), 0).find("ZRF_FRAGMENT_COMPUTED_FLAT_NORMALS"));
    }
    {
        ShaderProgramGenerator gen("literal", ShaderSourceProvider::instance(), desktopCaps(3, 3));
        gen.addVertexCode(String("#define X\nvoid main() {}\n"));
        gen.addFragmentCode(String("void main() {}\n"));
        ref<ShaderProgram> program = gen.generate();
        // Literal code brings no version and no switch is set, so nothing is written above the
        // first banner. Having no repository name, the pieces are labelled Vert and Frag instead.
        EXPECT_EQ(0u, stageText(program.p(), 0).find("\n//=====")) << stageText(program.p(), 0);
        EXPECT_NE(std::string::npos, stageText(program.p(), 0).find("// File: Vert\n"));
        EXPECT_NE(std::string::npos, stageText(program.p(), 1).find("// File: Frag\n"));
    }
}

TEST(ShaderProgramGenerator, SharedDeclarationsAndExtensionSections)
{
    ShaderProgramGenerator gen("decl", ShaderSourceProvider::instance(), desktopCaps(3, 3));
    // Both vertex pieces need the model-view matrix. The declaration that is kept must be the
    // earlier one, otherwise calcShadowCoord would use the uniform before it is declared.
    gen.addVertexCode(SSR::calcShadowCoord);
    gen.addVertexCode(SSR::vs_Standard);
    gen.addFragmentCode(String("#define USE_TEXTURE_RECT\n#define HORIZONTAL_BLUR\n#define KERNEL_SIZE 5.0\n"));
    gen.addFragmentCode(SSR::src_MultiTexture_Fringes_SG2);
    gen.addFragmentCode(SSR::fs_GaussianBlur);
    gen.addGeometryCode(SSR::gs_PassThroughTriangle_v33);
    ref<ShaderProgram> program = gen.generate();

    const std::string vs = stageText(program.p(), 0);
    EXPECT_EQ(1u, countOf(vs, "uniform mat4 zrfu_modelViewMatrix;"));
    EXPECT_LT(vs.find("uniform mat4 zrfu_modelViewMatrix;"), vs.find("// File: vs_Standard"));

    const std::string fs = stageText(program.p(), 1);
    EXPECT_EQ(1u, countOf(fs, "varying vec2 v_texCoord;"));
    // The extension section is lifted out of its piece to just below the version, because GLSL
    // wants extension directives ahead of ordinary code. Its surrounding condition moves with it,
    // and the section markers are removed.
    EXPECT_EQ(0u, fs.find("#version 120\n\n#if defined(USE_TEXTURE_RECT)\n#extension GL_ARB_texture_rectangle : enable\n#endif\n\n"));
    EXPECT_EQ(std::string::npos, fs.find("ZRF_BEGIN_EXTENSION_SECTION"));
    EXPECT_GT(fs.find("#define USE_TEXTURE_RECT"), fs.find("// File: Frag"));

    ASSERT_EQ(3u, program->shaderCount());
    EXPECT_EQ(Shader::GEOMETRY_SHADER, program->shader(2)->shaderType());
    EXPECT_EQ("decl-geo", text(program->shader(2)->shaderName()));
    // Versions can differ between stages: the geometry shader has 330 while the fragment shader of
    // the same program has 120.
    EXPECT_EQ(0u, stageText(program.p(), 2).find("#version 330\n\n"));
}

// Compiles and links generated programs in a real context.
class ShaderLibraryGL : public GLTestFixture
{
protected:
    // Generates, links and deletes one program. Because the check is an EXPECT, a failure is
    // recorded without stopping, so the program is still deleted and a calling loop goes on to its
    // next combination.
    void expectLinks(ShaderProgramGenerator& gen, const std::string& what)
    {
        ref<ShaderProgram> program = gen.generate();
        const bool linked = program->linkProgram(context());
        std::string logs;
        if (!linked)
        {
            // The logs must be read before the program is deleted. The full source is added for
            // each stage because compiler messages give positions in the combined text, not in the
            // separate pieces.
            for (unsigned int i = 0; i < program->shaderCount(); ++i)
            {
                logs += text(program->shader(i)->shaderName()) + ":\n" + text(program->shader(i)->shaderInfoLog(context())) + "\n" +
                        text(program->shader(i)->source()) + "\n";
            }
            logs += "program:\n" + text(program->programInfoLog(context()));
        }
        EXPECT_TRUE(linked) << what << "\n" << logs;
        program->deleteProgram(context());
    }
};

namespace {

// One program to link. The vectors give the order in which pieces are added, with helper functions
// ahead of the main shader that uses them. fragmentPrefix is null or holds defines that must
// precede the fragment pieces.
struct MainCase
{
    std::vector<SSR::ShaderIdent> vertex;
    std::vector<SSR::ShaderIdent> fragment;
    const char* fragmentPrefix;
};

} // namespace

TEST_F(ShaderLibraryGL, EveryMainCompilesAndLinks)
{
    // Pairing a vertex shader with this single fixed-colour fragment shader keeps the fragment
    // side constant, so a failure in those rows points to the vertex pieces.
    const SSR::ShaderIdent magenta = SSR::fs_FixedColorMagenta;
    // In the rows with real fragment shaders, checkDiscard_ClipDistances appears only where the
    // vertex list has calcClipDistances, and a new row should keep that pairing. The blur shader
    // appears twice with different defines, so both directions and both texture kinds are
    // compiled.
    const std::vector<MainCase> cases = {
        {{SSR::calcShadowCoord, SSR::calcClipDistances, SSR::vs_Standard}, {magenta}, nullptr},
        {{SSR::calcClipDistances, SSR::vs_EnvironmentMapping}, {magenta}, nullptr},
        {{SSR::vs_FullScreenQuad}, {magenta}, nullptr},
        {{SSR::calc_PointSizeDirect, SSR::calcClipDistances, SSR::vs_Minimal}, {magenta}, nullptr},
        {{SSR::calcClipDistances, SSR::vs_MinimalTexture}, {magenta}, nullptr},
        {{SSR::calcClipDistances, SSR::vs_VectorDrawer}, {magenta}, nullptr},
        {{SSR::calcClipDistances, SSR::vs_VectorSimple}, {magenta}, nullptr},
        {{SSR::vs_VectorSimple}, {magenta}, nullptr},
        {{SSR::calcClipDistances, SSR::vs_DistanceScaledPoints}, {magenta}, nullptr},
        {{SSR::calcClipDistances, SSR::vs_ParticleTraceArrows}, {magenta}, nullptr},
        {{SSR::vs_ParticleTraceComets}, {magenta}, nullptr},
        {{SSR::calcClipDistances, SSR::vs_FixedPixelSize}, {magenta}, nullptr},
        {{SSR::vs_Standard_WorldPos}, {magenta}, nullptr},
        {{SSR::calcClipDistances, SSR::vs_Standard_ModeShape}, {magenta}, nullptr},
        {{SSR::vs_Standard_NoTexture_ModeShape}, {magenta}, nullptr},
        {{SSR::vs_EnvironmentMapping_ModeShape}, {magenta}, nullptr},
        {{SSR::calcClipDistances, SSR::vs_Minimal_ModeShape}, {magenta}, nullptr},
        {{SSR::vs_MinimalTexture_ModeShape}, {magenta}, nullptr},
        {{SSR::calcClipDistances, SSR::vs_Standard}, {SSR::checkDiscard_ClipDistances, SSR::src_Color, SSR::light_Phong, SSR::fs_Standard}, nullptr},
        {{SSR::calcShadowCoord, SSR::vs_Standard}, {SSR::src_Texture, SSR::light_PhongDual, SSR::fs_Shadow_v33}, nullptr},
        {{SSR::vs_MinimalTexture}, {SSR::src_TextureGlobalAlpha, SSR::fs_Unlit}, nullptr},
        {{SSR::vs_MinimalTexture}, {SSR::src_TextureMultiSample, SSR::fs_Unlit}, nullptr},
        {{SSR::vs_Minimal}, {SSR::src_TextureRectFromFragCoord_v33, SSR::fs_Unlit}, nullptr},
        {{SSR::vs_Minimal}, {SSR::fs_Void}, nullptr},
        {{SSR::calcClipDistances, SSR::vs_MinimalTexture}, {SSR::checkDiscard_ClipDistances, SSR::fs_Text}, nullptr},
        {{SSR::vs_VectorDrawer}, {SSR::fs_VectorDrawer}, nullptr},
        {{SSR::vs_VectorSimple}, {SSR::fs_VectorSimple}, nullptr},
        {{SSR::vs_Minimal}, {SSR::fs_UnlitInstancedDrawer}, nullptr},
        {{SSR::vs_DistanceScaledPoints}, {SSR::src_TextureFromPointCoord, SSR::fs_CenterLitSpherePoints}, nullptr},
        {{SSR::vs_ParticleTraceArrows}, {SSR::src_TextureFringes, SSR::fs_ParticleTraceArrows}, nullptr},
        {{SSR::vs_ParticleTraceComets}, {SSR::src_TextureFringesGlobalAlpha, SSR::fs_ParticleTraceComets}, nullptr},
        {{SSR::vs_FullScreenQuad}, {SSR::fs_GradientTopBottom}, nullptr},
        {{SSR::vs_FullScreenQuad}, {SSR::fs_GradientTopMiddleBottom}, nullptr},
        {{SSR::vs_FullScreenQuad}, {SSR::fs_HighlightStencilBlur_v33}, nullptr},
        {{SSR::vs_Minimal}, {SSR::fs_HighlightStencilDraw}, nullptr},
        {{SSR::vs_FullScreenQuad}, {SSR::fs_HighlightStencilMix_v33}, nullptr},
        {{SSR::vs_FullScreenQuad}, {SSR::fs_GaussianBlur}, "#define VERTICAL_BLUR\n#define KERNEL_SIZE 7.0\n"},
        {{SSR::vs_FullScreenQuad}, {SSR::fs_GaussianBlur}, "#define USE_TEXTURE_RECT\n#define HORIZONTAL_BLUR\n#define KERNEL_SIZE 5.0\n"},
        {{SSR::vs_FullScreenQuad}, {SSR::fs_HighlightMix}, nullptr},
        {{SSR::vs_Minimal}, {SSR::fs_DepthPeeling_Init}, nullptr},
        {{SSR::vs_Standard}, {SSR::src_TwoSidedColor, SSR::light_Headlight, SSR::fs_DepthPeeling_Peel_v33}, nullptr},
        {{SSR::vs_FullScreenQuad}, {SSR::fs_DepthPeeling_Blend_v33}, nullptr},
        {{SSR::vs_FullScreenQuad}, {SSR::fs_DepthPeeling_Final_v33}, nullptr},
        {{SSR::vs_Standard}, {SSR::src_Color, SSR::light_SimpleHeadlight, SSR::fs_DepthPeelingFront_Init}, nullptr},
        {{SSR::vs_Standard}, {SSR::src_Color, SSR::light_PassThrough, SSR::fs_DepthPeelingFront_Peel_v33}, nullptr},
        {{SSR::vs_FullScreenQuad}, {SSR::fs_DepthPeelingFront_Blend_v33}, nullptr},
        {{SSR::vs_FullScreenQuad}, {SSR::fs_DepthPeelingFront_Final_v33}, nullptr},
        {{SSR::calcClipDistances, SSR::vs_Standard}, {SSR::checkDiscard_ClipDistances, SSR::src_Color, SSR::light_Headlight, SSR::fs_TransparentWeightedAverage_Init_v33}, nullptr},
        {{SSR::vs_FullScreenQuad}, {SSR::fs_TransparentWeightedAverage_Final_v33}, nullptr},
        {{SSR::vs_FullScreenQuad}, {SSR::fs_TransparentWeightedAverage_Final_Multisample_v33}, nullptr},
        {{SSR::vs_Standard_WorldPos}, {SSR::src_MultiTexture_SG2, SSR::light_Headlight, SSR::fs_Standard}, nullptr},
        {{SSR::vs_Standard_WorldPos}, {SSR::src_MultiTexture_Fringes_SG2, SSR::light_PassThrough, SSR::fs_Standard}, nullptr},
        {{SSR::vs_MinimalTexture}, {SSR::src_TextureModulateGlobalAlpha, SSR::fs_Unlit}, nullptr},
    };
    for (const MainCase& c : cases)
    {
        // The capabilities come from the test context, so the generated version and extensions
        // match what the driver is about to compile.
        ShaderProgramGenerator gen("main", ShaderSourceProvider::instance(), *group()->capabilities());
        std::string what;
        for (SSR::ShaderIdent ident : c.vertex)
        {
            gen.addVertexCode(ident);
            what += std::string(SSR::shaderIdentString(ident)) + " ";
        }
        // The prefix is added first because a define affects only the text after it.
        if (c.fragmentPrefix)
        {
            gen.addFragmentCode(String(c.fragmentPrefix));
        }
        for (SSR::ShaderIdent ident : c.fragment)
        {
            gen.addFragmentCode(ident);
            what += std::string(SSR::shaderIdentString(ident)) + " ";
        }
        expectLinks(gen, what);
    }

    // MainCase has no list for geometry shaders, so this combination is built by hand.
    ShaderProgramGenerator geo("geo", ShaderSourceProvider::instance(), *group()->capabilities());
    geo.addVertexCode(SSR::vs_Minimal);
    geo.addFragmentCode(SSR::fs_FixedColorMagenta);
    geo.addGeometryCode(SSR::gs_PassThroughTriangle_v33);
    expectLinks(geo, "gs_PassThroughTriangle_v33");
}

TEST_F(ShaderLibraryGL, StandardHeadlightConfigurationsLink)
{
    for (int configuration = 0; configuration < 3; ++configuration)
    {
        // flat is a bit mask: bit 0 selects flat interpolation and bit 1 computed flat normals.
        // Value 3 sets both, and 0 leaves the normals smooth. With three configurations this links
        // twelve programs.
        for (int flat = 0; flat < 4; ++flat)
        {
            ShaderProgramGenerator gen("headlight", ShaderSourceProvider::instance(), *group()->capabilities());
            if (configuration == 0) gen.configureStandardHeadlightColor();
            if (configuration == 1) gen.configureStandardHeadlightColorWithClipping();
            if (configuration == 2) gen.configureStandardHeadlightTexture();
            if (flat & 1) gen.setNormalInterpolationFlat();
            if (flat & 2) gen.setFragmentShaderComputedFlatNormals();
            expectLinks(gen, "configuration " + std::to_string(configuration) + " flat " + std::to_string(flat));
        }
    }
    // Flat interpolation through the extension, as on a 2.1 context.
    OpenGLCapabilities caps = *group()->capabilities();
    // caps is a copy, so lowering it to 2.1 leaves the group's own capabilities alone. The
    // generator then writes version 120 code with the extension, while the real context still does
    // the compiling.
    caps.configureDesktopOpenGLSupport(2, 1, true);
    ShaderProgramGenerator gen("headlight21", ShaderSourceProvider::instance(), caps);
    gen.addVertexCode(SSR::vs_EnvironmentMapping);
    gen.addFragmentCode(SSR::src_Color);
    gen.addFragmentCode(SSR::light_Headlight);
    gen.addFragmentCode(SSR::fs_Standard);
    gen.setNormalInterpolationFlat();
    expectLinks(gen, "flat via GL_EXT_gpu_shader4");
}

TEST_F(ShaderLibraryGL, SharedProgramsOfTheResourceManager)
{
    OpenGLResourceManager* manager = group()->resourceManager();
    using Getter = ShaderProgram* (OpenGLResourceManager::*)(OpenGLContext*);
    // Pointers to member functions let one loop test getters that share a signature. The text
    // beside each is the exact program name expected, including the differently styled "Nudge
    // Shader".
    const std::vector<std::pair<Getter, const char*>> getters = {
        {&OpenGLResourceManager::getLinkedTextShaderProgram, "TextShaderProgram"},
        {&OpenGLResourceManager::getLinkedNudgeShaderProgram, "Nudge Shader"},
        {&OpenGLResourceManager::getLinkedUnlitColorShaderProgram, "UnlitColorShaderProgram"},
        {&OpenGLResourceManager::getLinkedUnlitTextureShaderProgram, "UnlitTextureShaderProgram"},
        {&OpenGLResourceManager::getLinkedUnlitPointsColorShaderProgram, "UnlitPointsColorShaderProgram"},
        {&OpenGLResourceManager::getLinkedVectorDrawerShaderProgram, "VectorDrawerShaderProgram"},
        {&OpenGLResourceManager::getLinkedVectorSimpleShaderProgram, "VectorSimpleShaderProgram"},
    };
    for (const auto& getter : getters)
    {
        ShaderProgram* program = (manager->*getter.first)(context());
        ASSERT_NE(nullptr, program);
        EXPECT_EQ(getter.second, text(program->programName()));
        EXPECT_FALSE(program->needsLinking()) << getter.second << "\n" << text(program->programInfoLog(context()));
        // A second request must return the same object, which shows that the manager keeps the
        // program rather than building a new one on each call.
        EXPECT_EQ(program, (manager->*getter.first)(context()));
    }

    // Holding a reference keeps this object alive after the manager lets go of it. Its address
    // therefore cannot be reused, which makes the later comparison with the second program
    // reliable.
    ref<ShaderProgram> first = manager->getLinkedUnlitColorShaderProgram(context());
    // The program is made current before the deletion because OpenGL only marks a current program
    // for deletion and keeps it in use. Deleting the resources must therefore also unbind it.
    ASSERT_TRUE(first->useProgram(context()));
    EXPECT_TRUE(manager->deleteAllOpenGLResources(context()));
    EXPECT_FALSE(manager->hasAnyOpenGLResources());
    // Starting at -1 means that a 0 can come only from the query, not from a call that left the
    // variable unwritten.
    int current = -1;
    context()->functions()->glGetIntegerv(0x8B8D, &current); // GL_CURRENT_PROGRAM
    EXPECT_EQ(0, current);

    // The manager stays usable after the wipe: the next request builds and links a new program,
    // and the manager reports having resources again.
    ShaderProgram* second = manager->getLinkedUnlitColorShaderProgram(context());
    EXPECT_NE(first.p(), second);
    EXPECT_FALSE(second->needsLinking());
    EXPECT_TRUE(manager->hasAnyOpenGLResources());
}
