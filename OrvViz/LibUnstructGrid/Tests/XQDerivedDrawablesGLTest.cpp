// Pixels of a cut plane textured through a scalar mapper and of an extruded particle trace, drawn on the
// shader and the fixed-function paths.

#include "LibCore/zrfTextureImage.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfDrawableVectors.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfSampler.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfShaderProgramGenerator.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfTexture.h"
#include "LibRender/zrfTexture2D_FF.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/Tests/Support/zrfImageCompare.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructGrid/Derived/XQParticleTraceExtruder.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"
#include "LibUnstructGrid/Tests/XQDerivedTestMapper.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Expected colours of the checks. The clear colour passed to clearWindow has to match the
// background here.
const zrf::ImageCompare::Rgba DERIVED_BACKGROUND = {0, 0, 0, -1};
const zrf::ImageCompare::Rgba DERIVED_RED = {255, 0, 0, -1};
const zrf::ImageCompare::Rgba DERIVED_BLUE = {0, 0, 255, -1};
const zrf::ImageCompare::Rgba DERIVED_GREEN = {0, 255, 0, -1};

// The OpenGL values of GL_PROJECTION and GL_MODELVIEW for glMatrixMode.
const unsigned int DERIVED_PROJECTION_MODE = 0x1701;
const unsigned int DERIVED_MODELVIEW_MODE = 0x1700;

} // namespace

// Looks down -Z at the square [0, 2] x [0, 2]; the 128 pixels of the view span 2.5 model units.
class XQDerivedDrawablesGL : public zrf::GLTestFixture
{
protected:
    // The program is deleted before the base class runs its own TearDown, because deleting it
    // needs the context. The arrow test leaves m_program null, as its program comes from the
    // resource manager.
    void TearDown() override
    {
        if (m_program.notNull()) {
            m_program->deleteProgram(context());
        }
        m_program = nullptr;
        zrf::GLTestFixture::TearDown();
    }

    // Builds the same view for both drawing paths. The eye is at z = 10 and looks at (1, 1), so
    // the plane z = 1 is 9 units away, between the clip distances 1 and 20, and the model point
    // (1, 1) falls on pixel 64, 64.
    zrf::MatrixState State() const
    {
        zrf::ref<zrf::Camera> camera = new zrf::Camera;
        camera->setViewport(0, 0, static_cast<unsigned int>(m_width), static_cast<unsigned int>(m_height));
        camera->setFromLookAt(zrf::Vec3d(1, 1, 10), zrf::Vec3d(1, 1, 1), zrf::Vec3d(0, 1, 0));
        camera->setProjectionAsOrtho(2.5, 1.0, 20.0);
        return zrf::MatrixState(*camera);
    }

    // The pixel column showing model x on the middle row.
    static int Column(double x) { return static_cast<int>(64.0 + (x - 1.0) / 2.5 * 128.0); }

    // The triangle drawable of the cut z = 1 through 2 x 2 x 2 hexahedra, the node values being their x.
    zrf::ref<zrf::DrawableGeo> CutPlaneGeo(XQDerivedTestMapper const& mapper)
    {
        // Part and cut result are kept in members, so they live as long as the fixture and not
        // just for this call.
        m_part = FemTestModels::CreateHexahedronBlockPart(2, 2, 2);
        XQVectorArray const& coordinates = *m_part->GetNodes()->GetNodeArray();
        XQRealArray values;
        for (int i = 0; i < coordinates.GetNumItems(); ++i) {
            // The scalar equals x, so on the cut it runs from 0 at the left edge to 2 at the
            // right. With a mapper range of 0 to 2 the colour changes at x = 1.
            values.AddGrow(coordinates[i].x);
        }
        XQCutPlaneParameters params;
        params.SetPos(XQVector(1, 1, 1));
        params.SetNormal(XQVector(0, 0, 1));
        m_result.reset(m_part->ComputeCutPlane(params, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES,
                                               *m_part->GetNodes(), nullptr, &values, nullptr, XQFEM_RESMAPPING_NODES,
                                               nullptr));
        // A cut without a result gives a null drawable, which the tests catch with their own
        // assertion.
        if (!m_result) {
            return nullptr;
        }
        return m_result->CreateTrianglesDrawableGeo(const_cast<XQDerivedTestMapper*>(&mapper), false);
    }

    // Generates and links an unlit program, so pixels show the plain colour or texel without
    // shading. A link failure is reported with the program log, but the pointer is returned all
    // the same. m_program holds the program, so the pointer is good only until the next call; a
    // caller that needs a second program deletes the first one's OpenGL object before that.
    zrf::ShaderProgram* Program(zrf::ShaderSourceRepository::ShaderIdent vertex,
                                zrf::ShaderSourceRepository::ShaderIdent source)
    {
        zrf::ShaderProgramGenerator generator("derivedDrawables", zrf::ShaderSourceProvider::instance(),
                                              *group()->capabilities());
        generator.addVertexCode(vertex);
        generator.addFragmentCode(source);
        generator.addFragmentCode(zrf::ShaderSourceRepository::fs_Unlit);
        m_program = generator.generate();
        EXPECT_TRUE(m_program->linkProgram(context())) << m_program->programInfoLog(context()).toStdString();
        return m_program.p();
    }

    // Draws once with the given program; bindings may be null for untextured drawables. The
    // program has to be in use before its uniforms are applied, since OpenGL sets them on the
    // current program.
    void DrawShader(zrf::Drawable* geo, zrf::ShaderProgram* program, zrf::RenderStateTextureBindings* bindings)
    {
        const zrf::MatrixState state = State();
        ASSERT_TRUE(program->useProgram(context()));
        program->clearUniformApplyTracking();
        program->applyDefaultUniforms(context());
        program->applyFixedUniforms(context(), state);
        if (bindings) {
            bindings->applyOpenGL(context());
            // Tells the program which texture unit each sampler reads, so it needs the textures
            // bound in the line above.
            bindings->applySamplerTextureUnitUniforms(context(), program);
        }
        geo->render(context(), program, state);
        // Leaves no program active, so that later drawing does not pick up this one.
        zrf::ShaderProgram::useNoProgram(context());
    }

    // Draws with the matrices loaded by hand, as no program supplies them here. Colour and texture
    // are taken from the current OpenGL state, so the caller sets them first.
    void DrawFixedFunction(zrf::DrawableGeo* geo)
    {
        const zrf::MatrixState state = State();
        zrf::OpenGLFixedFunctions* ff = context()->functions()->fixedFunctions();
        ASSERT_NE(nullptr, ff);
        ff->glMatrixMode(DERIVED_PROJECTION_MODE);
        ff->glLoadMatrixf(state.projectionMatrix().ptr());
        ff->glMatrixMode(DERIVED_MODELVIEW_MODE);
        ff->glLoadMatrixf(state.modelViewMatrix().ptr());
        geo->renderFixedFunction(context(), state);
    }

    // Red left of x = 1, blue right of it, background outside the square.
    void ExpectTwoSides(zrf::TestImage const& image, char const* path)
    {
        // The columns are 17, 38 and 58 for red and 69, 89 and 110 for blue. The edge at x = 1
        // itself is not sampled, as rounding could put that pixel on either side.
        for (double x : {0.1, 0.5, 0.9}) {
            EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, Column(x), 64, DERIVED_RED, 2)) << path << " x " << x;
        }
        for (double x : {1.1, 1.5, 1.9}) {
            EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, Column(x), 64, DERIVED_BLUE, 2)) << path << " x " << x;
        }
        EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, Column(-0.1), 64, DERIVED_BACKGROUND, 2)) << path;
        EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, Column(2.1), 64, DERIVED_BACKGROUND, 2)) << path;
        // Column serves as the row here, which works because the view is square and centred on (1,
        // 1). Row 120 is outside the square whether rows are counted from the top or the bottom.
        EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, 64, Column(2.1), DERIVED_BACKGROUND, 2)) << path;
    }

    // A tube of radius 0.2 along y = 1 from x = 0.2 over 1.0 to 1.8.
    void MakeTube()
    {
        // Three points make two segments that meet at x = 1.0, so one can be drawn without the
        // other.
        m_trace = new XQParticleTraceData;
        m_trace->Configure(false, false, false, 0);
        for (double x : {0.2, 1.0, 1.8}) {
            m_trace->AddPoint(XQVector(x, 1.0, 1.0));
        }
        m_extruder = new XQParticleTraceExtruder(m_trace.p());
        ASSERT_TRUE(m_extruder->MakeCylinderExtrusion(0.2f, nullptr));
        m_tube = m_extruder->CreateDrawableGeo();
        // Indices are shortened before any drawing, so the later UpdateDrawableGeo calls work on
        // the converted drawable.
        EXPECT_EQ(1u, m_tube->convertFromUIntToUShort());
    }

    // Whole tube, then only its first segment.
    void ExpectTubeAndFirstSegment(bool fixedFunction)
    {
        zrf::ShaderProgram* program = nullptr;
        if (!fixedFunction) {
            // One program serves both passes, and its default colour is the green that the
            // fixed-function path sets with glColor4f.
            program = Program(zrf::ShaderSourceRepository::vs_Minimal, zrf::ShaderSourceRepository::src_Color);
            program->setDefaultUniform(new zrf::UniformFloat("u_color", zrf::Color4f(0.0f, 1.0f, 0.0f, 1.0f)));
        }
        for (bool firstOnly : {false, true}) {
            // The range 0 to 2 covers the whole trace, 0 to 1 ends at the middle point x = 1.0.
            // The same drawable is updated in place.
            m_extruder->UpdateDrawableGeo(0, firstOnly ? 1 : 2, m_tube.p());
            // Without clearing in each pass, the green of the whole tube would still be at x = 1.5
            // when only the first segment is drawn.
            clearWindow(0.0f, 0.0f, 0.0f);
            if (fixedFunction) {
                context()->functions()->fixedFunctions()->glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
                DrawFixedFunction(m_tube.p());
            } else {
                DrawShader(m_tube.p(), program, nullptr);
            }
            const zrf::TestImage image = readBack();
            const char* what = fixedFunction ? "fixed function" : "shader";
            EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, Column(0.5), 64, DERIVED_GREEN, 2)) << what;
            // The tube reaches y = 1.2: the row for 1.15 is still inside it, the row for 1.3 below
            // is outside.
            EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, Column(0.5), Column(1.15), DERIVED_GREEN, 2)) << what;
            EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, Column(0.5), Column(1.3), DERIVED_BACKGROUND, 2)) << what;
            EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, Column(0.1), 64, DERIVED_BACKGROUND, 2)) << what;
            // The only check that differs between the passes: x = 1.5 lies in the second segment.
            EXPECT_TRUE(
                zrf::ImageCompare::pixelNear(image, Column(1.5), 64, firstOnly ? DERIVED_BACKGROUND : DERIVED_GREEN, 2))
                << what << (firstOnly ? " first segment" : " whole tube");
        }
    }

    zrf::ref<XQDataFEMPart> m_part;
    std::unique_ptr<XQFeatureExtractionResult> m_result;
    zrf::ref<XQParticleTraceData> m_trace;
    // Kept beside the drawable because UpdateDrawableGeo is called on the extruder for each pass.
    zrf::ref<XQParticleTraceExtruder> m_extruder;
    zrf::ref<zrf::DrawableGeo> m_tube;
    zrf::ref<zrf::ShaderProgram> m_program;
};

TEST_F(XQDerivedDrawablesGL, CutPlaneAndTubeThroughTheShaderPath)
{
    XQDerivedTestMapper mapper(0.0, 2.0);
    zrf::ref<zrf::DrawableGeo> geo = CutPlaneGeo(mapper);
    ASSERT_TRUE(geo.notNull());
    // The colour comes from a texture lookup, so the drawable needs texture coordinates made from
    // the scalars.
    ASSERT_NE(nullptr, geo->textureCoordArray());

    zrf::ref<zrf::TextureImage> image = new zrf::TextureImage;
    mapper.updateTexture(image.p());
    zrf::ref<zrf::Sampler> sampler = new zrf::Sampler;
    // Nearest filtering keeps the step from red to blue sharp; a linear filter could mix the two
    // near x = 1. Clamping keeps the values at the ends of the range from wrapping round to the
    // other colour.
    sampler->setMinFilter(zrf::Sampler::NEAREST);
    sampler->setMagFilter(zrf::Sampler::NEAREST);
    sampler->setWrapMode(zrf::Sampler::CLAMP_TO_EDGE);
    zrf::ref<zrf::RenderStateTextureBindings> bindings =
        new zrf::RenderStateTextureBindings(new zrf::Texture(image.p()), sampler.p(), "u_texture2D");
    // Creates the texture in the context, which has to happen before DrawShader binds it.
    bindings->setupTextures(context());

    zrf::ShaderProgram* program =
        Program(zrf::ShaderSourceRepository::vs_MinimalTexture, zrf::ShaderSourceRepository::src_Texture);
    clearWindow(0.0f, 0.0f, 0.0f);
    DrawShader(geo.p(), program, bindings.p());
    ExpectTwoSides(readBack(), "shader");
    bindings->texture(0)->deleteTexture(context());
    // The tube check below generates a new program into m_program, so this one's OpenGL object is
    // deleted while it can still be reached.
    m_program->deleteProgram(context());

    MakeTube();
    ExpectTubeAndFirstSegment(false);
}

TEST_F(XQDerivedDrawablesGL, CutPlaneAndTubeThroughTheFixedFunctionPath)
{
    XQDerivedTestMapper mapper(0.0, 2.0);
    zrf::ref<zrf::DrawableGeo> geo = CutPlaneGeo(mapper);
    ASSERT_TRUE(geo.notNull());

    zrf::ref<zrf::TextureImage> image = new zrf::TextureImage;
    mapper.updateTexture(image.p());
    zrf::ref<zrf::Texture2D_FF> texture = new zrf::Texture2D_FF(image.p(), zrf::Texture2D_FF::MIPMAP_NEVER);
    texture->setWrapMode(zrf::Texture2D_FF::CLAMP);
    texture->setMinFilter(zrf::Texture2D_FF::NEAREST);
    texture->setMagFilter(zrf::Texture2D_FF::NEAREST);
    zrf::ref<zrf::RenderStateTextureMapping_FF> mapping = new zrf::RenderStateTextureMapping_FF(texture.p());
    mapping->setupTexture(context());

    clearWindow(0.0f, 0.0f, 0.0f);
    mapping->applyOpenGL(context());
    // White leaves the texels unchanged when the texture is multiplied by the current colour.
    context()->functions()->fixedFunctions()->glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawFixedFunction(geo.p());
    // Applying a mapping without a texture ends the texturing, so the tube drawn next shows its
    // plain green.
    zrf::RenderStateTextureMapping_FF(nullptr).applyOpenGL(context());
    ExpectTwoSides(readBack(), "fixed function");
    texture->deleteTexture(context());

    MakeTube();
    ExpectTubeAndFirstSegment(true);
}

TEST_F(XQDerivedDrawablesGL, ArrowsTakeTheirPlacementAndColourFromTheirUniforms)
{
    // One per-node vector of length 1.6 along +X from (0.2, 1, 1), coloured by a value above the middle.
    XQFeatureExtractionResult r;
    // One vertex, one vector and one scalar: both results are mapped per node, so their counts
    // have to match the vertices.
    r.m_vertices = new zrf::Array<zrf::Vec3f>(std::vector<zrf::Vec3f>{{0.2f, 1.0f, 1.0f}});
    r.m_mapVectorResult = new XQDataPartVectorResult;
    XQVectorArray* vectors = new XQVectorArray;
    vectors->AddGrow(XQVector(0.8, 0, 0));
    r.m_mapVectorResult->SetVectors(vectors);
    r.m_mapVectorResult->SetResultMapping(XQFEM_RESMAPPING_NODES);
    r.m_mapScalarResult = new XQDataPartScalarResult;
    XQRealArray values;
    values.AddGrow(1.8);
    r.m_mapScalarResult->CopyResults(values);
    r.m_mapScalarResult->SetResultMapping(XQFEM_RESMAPPING_NODES);
    XQDerivedTestMapper mapper(0.0, 2.0);
    // The scale 2.0 turns the vector 0.8 into a length of 1.6, so the tip is at 0.2 + 1.6 = 1.8.
    // The value 1.8 lies in the upper half of the range 0 to 2, which the mapper colours blue.
    zrf::ref<zrf::DrawableVectors> arrows = r.CreateDrawableVectors(&mapper, 2.0, 1, 0, 1, 0, 0.1, 0.2, 0.2);
    ASSERT_TRUE(arrows.notNull());

    zrf::ShaderProgram* program = context()->resourceManager()->getLinkedVectorDrawerShaderProgram(context());
    ASSERT_NE(nullptr, program);
    clearWindow(0.0f, 0.0f, 0.0f);
    // No texture bindings are passed, since the arrows take their colour from uniforms.
    DrawShader(arrows.p(), program, nullptr);
    const zrf::TestImage image = readBack();
    // The shaft faces the viewer in the mapper's colour; nothing is drawn before the start or past the tip.
    for (double x : {0.4, 1.0, 1.4}) {
        // Limits are used instead of an exact colour, which leaves room for shading on the shaft:
        // blue has to be strong and red nearly absent.
        EXPECT_GT(image.pixel(Column(x), 64)[2], 200) << x;
        EXPECT_LT(image.pixel(Column(x), 64)[0], 30) << x;
    }
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, Column(0.1), 64, DERIVED_BACKGROUND, 2));
    // Column 110 for x = 1.9 is just past the tip at 1.8, so an arrow scaled too long would show
    // here.
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, Column(1.9), 64, DERIVED_BACKGROUND, 2));
}
