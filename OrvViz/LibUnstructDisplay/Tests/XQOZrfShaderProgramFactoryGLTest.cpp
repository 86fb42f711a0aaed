// The display programs generated from the snippet library, linked on the test context.

#include "LibUnstructDisplay/XQOZrfShaderProgramFactory.h"

#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/zrfShader.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfUniform.h"
#include "LibRender/zrfUniformSet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Position of a snippet's file marker in a stage's combined text, or npos.
size_t ProgramSnippetPosition(zrf::ShaderProgram* program, unsigned int stage, const char* ident)
{
    // Stage 0 is the vertex shader and stage 1 the fragment shader. The newline after ident makes
    // the whole name match, so a snippet whose name merely begins with ident is not taken for it.
    const std::string text = program->shader(stage)->source().toStdString();
    return text.find(std::string("// File: ") + ident + "\n");
}

// Reads the first float of a default uniform. -1 stands for a program without defaults or without
// that name, which works because the defaults expected here are positive.
float ProgramDefault(zrf::ShaderProgram* program, const char* name)
{
    const zrf::UniformSet* defaults = program->defaultUniformSet();
    const zrf::Uniform* uniform = defaults ? defaults->uniformByName(name) : nullptr;
    return uniform ? uniform->floatPtr()[0] : -1.0f;
}

// A program may have no default set at all, which counts as 0.
size_t ProgramDefaultCount(zrf::ShaderProgram* program)
{
    return program->defaultUniformSet() ? program->defaultUniformSet()->count() : 0u;
}

} // namespace

class ShaderProgramFactoryGL : public zrf::GLTestFixture
{
protected:
    // The 0.2f is expected back as the default of u_ambientIntensity in the DefaultUniforms test.
    zrf::ref<XQZrfShaderProgramFactory> Factory(bool clipping, bool modeShape)
    {
        return new XQZrfShaderProgramFactory(zrf::ShaderSourceProvider::instance(), clipping, modeShape, 0.2f,
                                             *group()->capabilities());
    }
};

TEST_F(ShaderProgramFactoryGL, EveryProgramOfEveryFactoryLinks)
{
    // Bit 0 of variant switches clipping and bit 1 mode shapes: 2 is mode shapes without clipping,
    // 3 is both.
    for (int variant = 0; variant < 4; ++variant) {
        zrf::ref<XQZrfShaderProgramFactory> factory = Factory((variant & 1) != 0, (variant & 2) != 0);
        for (int i = 0; i < XQZrfShaderProgramFactory::PROGRAM_COUNT; ++i) {
            zrf::ref<zrf::ShaderProgram> program = factory->gocProgramByIndex(i);
            ASSERT_TRUE(program.notNull());
            EXPECT_TRUE(program->linkProgram(context()))
                << "variant " << variant << " program " << program->programName().toStdString() << ":\n"
                << program->programInfoLog(context()).toStdString();
            // Frees the GL program right after its check, while the test context still exists, so
            // the programs of all variants do not pile up.
            program->deleteProgram(context());
        }
    }
}

TEST_F(ShaderProgramFactoryGL, ProgramsAreCachedPerFactory)
{
    zrf::ref<XQZrfShaderProgramFactory> plain = Factory(false, false);
    zrf::ref<XQZrfShaderProgramFactory> clip = Factory(true, false);
    // The plain getters create nothing: they give null until the goc call for the same program has
    // stored one, and then both hand out that object.
    EXPECT_EQ(nullptr, plain->normalTriangles());
    EXPECT_EQ(nullptr, plain->fringesArrows());
    zrf::ref<zrf::ShaderProgram> first = plain->gocNormalTriangles();
    EXPECT_EQ(first.p(), plain->gocNormalTriangles().p());
    EXPECT_EQ(first.p(), plain->normalTriangles());
    zrf::ref<zrf::ShaderProgram> clipped = clip->gocNormalTriangles();
    // The cache belongs to one factory. The clipping variant is another program under the same
    // name, so a program name does not tell which factory it came from.
    EXPECT_NE(first.p(), clipped.p());
    EXPECT_EQ(first->programName(), clipped->programName());
    EXPECT_EQ(zrf::String("NormalTriangles"), first->programName());
    EXPECT_EQ(zrf::String("VectorDrawer_UnstructDisplay"), plain->gocVectorDrawer()->programName());
}

TEST_F(ShaderProgramFactoryGL, ClippingSnippetsComeFirst)
{
    zrf::ref<XQZrfShaderProgramFactory> clip = Factory(true, true);
    for (zrf::ref<zrf::ShaderProgram> program : {clip->gocNormalPoints(), clip->gocScalarFringesPoints(), clip->gocArrows()}) {
        const size_t clipVertex = ProgramSnippetPosition(program.p(), 0, "calcClipDistances");
        ASSERT_NE(std::string::npos, clipVertex) << program->programName().toStdString();
        const std::string text = program->shader(0)->source().toStdString();
        // The first marker in the combined text must be that of the clipping snippet.
        EXPECT_EQ(clipVertex, text.find("// File: ")) << program->programName().toStdString();
        const size_t pointSize = ProgramSnippetPosition(program.p(), 0, "calc_PointSizeDirect");
        // A program without the point-size snippet is let through; where the snippet is present it
        // must follow the clipping one.
        if (pointSize != std::string::npos) {
            EXPECT_LT(clipVertex, pointSize);
        }
        const std::string fragment = program->shader(1)->source().toStdString();
        EXPECT_EQ(ProgramSnippetPosition(program.p(), 1, "checkDiscard_ClipDistances"), fragment.find("// File: "));
    }
    // Without clipping the point-size snippet leads.
    zrf::ref<zrf::ShaderProgram> points = Factory(false, false)->gocNormalPoints();
    EXPECT_EQ(std::string::npos, ProgramSnippetPosition(points.p(), 0, "calcClipDistances"));
    EXPECT_EQ(ProgramSnippetPosition(points.p(), 0, "calc_PointSizeDirect"),
              points->shader(0)->source().toStdString().find("// File: "));
    // The factory and the program are temporaries that live to the end of the full expression,
    // long enough for the bare pointer.
    EXPECT_NE(std::string::npos, ProgramSnippetPosition(Factory(false, true)->gocNormalLines().p(), 0, "vs_Minimal_ModeShape"));
}

TEST_F(ShaderProgramFactoryGL, DefaultUniforms)
{
    zrf::ref<XQZrfShaderProgramFactory> modeShape = Factory(false, true);
    zrf::ref<XQZrfShaderProgramFactory> plain = Factory(false, false);
    for (zrf::ref<zrf::ShaderProgram> program : {modeShape->gocTexturedTriangles(), modeShape->gocTexturedTrianglesUnlit(),
                                                 modeShape->gocTexturedTrianglesModulateNormalInterpolationFlat()}) {
        // Guards the uniform(0) reads below, which need a set with at least one entry.
        ASSERT_GT(ProgramDefaultCount(program.p()), 0u);
        EXPECT_STREQ("u_modeShapeFactorScalar", program->defaultUniformSet()->uniform(0)->name());
        EXPECT_EQ(1.0f, program->defaultUniformSet()->uniform(0)->floatPtr()[0]);
    }
    // -1 is ProgramDefault's answer for a missing name: without mode shapes the factor is not
    // among the defaults.
    EXPECT_EQ(-1.0f, ProgramDefault(plain->gocTexturedTriangles().p(), "u_modeShapeFactorScalar"));
    EXPECT_EQ(0u, ProgramDefaultCount(plain->gocTexturedTrianglesUnlit().p()));

    // These fringe and environment-mapping programs default to a specular intensity of 0.1, those
    // in the next loop to 0.5.
    for (zrf::ref<zrf::ShaderProgram> program : {plain->gocScalarFringesTriangles(), plain->gocEnvironmentMappingTriangles(),
                                                 plain->gocScalarFringesTrianglesShaderComputedFlatNormals()}) {
        EXPECT_FLOAT_EQ(0.1f, ProgramDefault(program.p(), "u_specularIntensity")) << program->programName().toStdString();
        EXPECT_FLOAT_EQ(0.2f, ProgramDefault(program.p(), "u_ambientIntensity"));
    }
    for (zrf::ref<zrf::ShaderProgram> program : {plain->gocNormalTriangles(), plain->gocTwoSidedNormalTriangles(),
                                                 plain->gocTexturedTrianglesModulate()}) {
        EXPECT_FLOAT_EQ(0.5f, ProgramDefault(program.p(), "u_specularIntensity")) << program->programName().toStdString();
    }
    for (zrf::ref<zrf::ShaderProgram> program :
         {plain->gocNormalTrianglesUnlit(), plain->gocScalarFringesLines(), plain->gocNormalPoints(),
          plain->gocVectorDrawer(), plain->gocVectorSimple(), plain->gocComets()}) {
        // Holds for a missing default set as well as for an empty one.
        EXPECT_EQ(0u, ProgramDefaultCount(program.p())) << program->programName().toStdString();
    }
}
