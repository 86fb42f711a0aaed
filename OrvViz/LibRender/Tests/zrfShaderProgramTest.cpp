/*
 * Checks how shader programs are compiled, linked and fed with uniforms, together with the value
 * classes behind that: uniforms, uniform sets and the matrix state. The tests on the fixture run
 * against a recording OpenGL layer, so they can tell whether a call reached OpenGL and how often.
 * A program there has to link before it can be made current, and it is made current before
 * uniforms are applied. Failures show up as a false result plus a log message, so message wording
 * is part of what is checked.
 */
#include "LibCore/zrfArray.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfVector4.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfShader.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibRender/zrfUniformInt.h"
#include "LibRender/zrfUniformMatrixf.h"
#include "LibRender/zrfUniformSet.h"
#include "Support/zrfRecordingGLTestFixture.h"
#include "Support/zrfRecordingOpenGLFunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace zrf;

namespace {

// Every attribute and uniform feeds an output, because a GLSL compiler may drop unused ones and
// their locations would then be -1. Reading element 11 of the clip planes keeps the linker from
// trimming the array below 12 elements.
const char* const kAllAttributesVs =
    "#version 120\n"
    "attribute vec4 zrfa_vertex;\n"
    "attribute vec3 zrfa_normal;\n"
    "attribute vec3 zrfa_color;\n"
    "attribute vec2 zrfa_texCoord;\n"
    "uniform mat4 zrfu_modelViewProjectionMatrix;\n"
    "uniform int zrfu_viewportWidth;\n"
    "uniform vec4 u_ecClipPlanes[12];\n"
    "uniform float u_scale;\n"
    "varying vec4 v_color;\n"
    "void main() {\n"
    "  v_color = vec4(zrfa_color + zrfa_normal + vec3(zrfa_texCoord, 0.0), u_scale) + u_ecClipPlanes[11] + u_ecClipPlanes[0];\n"
    "  gl_Position = zrfu_modelViewProjectionMatrix * zrfa_vertex * float(zrfu_viewportWidth);\n"
    "}\n";

const char* const kPassFs =
    "#version 120\n"
    "varying vec4 v_color;\n"
    "uniform vec4 u_tint;\n"
    "void main() { gl_FragColor = v_color * u_tint; }\n";

// Compares whole strings, so a message with extra text after it does not count. The cast keeps
// comparisons with plain int literals free of sign mismatches.
int countExactMessages(const std::vector<String>& messages, const String& text)
{
    return static_cast<int>(std::count(messages.begin(), messages.end(), text));
}

} // namespace

// Adds a program slot to the recording fixture, so that a program stored there is released before
// the base teardown runs.
class ShaderProgramGL : public RecordingGLTestFixture<>
{
protected:
    void TearDown() override
    {
        // Programs drop their handles; the group's cleanup deletes the OpenGL objects.
        m_program = nullptr;
        // Programs held in local variables are released earlier, when the test body returns; only
        // the member outlives the body and depends on this order.
        GLTestFixture::TearDown();
    }
    ref<ShaderProgram> m_program;
};

TEST(ShaderProgram, NamesAndSortHash)
{
    ShaderProgram unnamed;
    EXPECT_TRUE(unnamed.programName().isEmpty());
    EXPECT_EQ(0, unnamed.sortHash());
    unnamed.addShader(new Shader(Shader::VERTEX_SHADER, "first"));
    unnamed.addShader(new Shader(Shader::FRAGMENT_SHADER, "second"));
    // With no name set, the program name is joined from the shader names in the order they were
    // added.
    EXPECT_EQ(String("first # second"), unnamed.programName());
    EXPECT_TRUE(unnamed.needsLinking());
    unnamed.setProgramName("ab");
    // The hash multiplies by 31 for each character: 'a' is 97 and 'b' is 98, so "ab" gives 97 * 31
    // + 98 = 3105. The name set here replaces the joined one, and the empty name above gave 0.
    EXPECT_EQ(97 * 31 + 98, unnamed.sortHash());

    // Starts at a value other than the expected one, so the check below proves that the lookup
    // wrote its result.
    ShaderProgram::FixedUniform fixed = ShaderProgram::PROJECTION_MATRIX;
    EXPECT_TRUE(ShaderProgram::mapUniformNameToFixedUniformEnum("zrfu_normalMatrix", &fixed));
    EXPECT_EQ(ShaderProgram::NORMAL_MATRIX, fixed);
    // Differs from the name above only in the capital N: the lookup is case sensitive.
    EXPECT_FALSE(ShaderProgram::mapUniformNameToFixedUniformEnum("zrfu_NormalMatrix", &fixed));
}

TEST_F(ShaderProgramGL, LinksWithFixedAttributeLocationsAndRelinksOnlyWhenNeeded)
{
    m_program = makeProgram(kAllAttributesVs, kPassFs);
    // Before linking, a location query answers -1 and the program refuses to become current.
    EXPECT_EQ(-1, m_program->attributeLocation(context(), "zrfa_vertex"));
    EXPECT_FALSE(m_program->useProgram(context()));

    ASSERT_TRUE(m_program->linkProgram(context()));
    EXPECT_FALSE(m_program->needsLinking());
    // The slots are fixed numbers with gaps, not whatever the linker would pick for four
    // attributes.
    EXPECT_EQ(0, m_program->attributeLocation(context(), "zrfa_vertex"));
    EXPECT_EQ(2, m_program->attributeLocation(context(), "zrfa_normal"));
    EXPECT_EQ(3, m_program->attributeLocation(context(), "zrfa_color"));
    EXPECT_EQ(8, m_program->attributeLocation(context(), "zrfa_texCoord"));
    // Uniform locations are up to the driver, so only their validity is checked. Arrays are found
    // by their bare name; the "[0]" form gives -1.
    EXPECT_GE(m_program->uniformLocation("u_ecClipPlanes"), 0);
    EXPECT_GE(m_program->uniformLocation("zrfu_viewportWidth"), 0);
    EXPECT_EQ(-1, m_program->uniformLocation("u_ecClipPlanes[0]"));

    // Clearing first leaves only the second link in the recording: an up-to-date program returns
    // true without a single OpenGL call.
    m_recording->clearCalls();
    EXPECT_TRUE(m_program->linkProgram(context()));
    EXPECT_TRUE(m_recording->calls().empty());

    // A shader compiled again moves its tick on: the program relinks.
    m_program->shader(0)->deleteShader(context());
    EXPECT_TRUE(m_program->needsLinking());
    ASSERT_TRUE(m_program->shader(0)->compile(context()));
    EXPECT_EQ(1, m_program->shader(0)->compiledVersionTick());
    // Compiling the shader by itself does not bring the program up to date; the flag clears only
    // after the next link.
    EXPECT_TRUE(m_program->needsLinking());
    EXPECT_TRUE(m_program->linkProgram(context()));
    EXPECT_FALSE(m_program->needsLinking());

    EXPECT_FALSE(m_program->isProgramUsed(context()));
    EXPECT_TRUE(m_program->useProgram(context()));
    EXPECT_TRUE(m_program->isProgramUsed(context()));
    ShaderProgram::useNoProgram(context());
}

TEST_F(ShaderProgramGL, CompileAndLinkMessages)
{
    // Has to exist before the first link attempt, or that attempt's messages would be missed.
    LogCaptureScope capture("orv.zrf");
    m_program = makeProgram("", kPassFs, "broken");
    EXPECT_FALSE(m_program->linkProgram(context()));
    // One failure gives two messages: the shader states the cause, then the program tells which of
    // its shaders failed.
    EXPECT_EQ(1, countExactMessages(capture.messages(), "Error compiling shader: 'vs'\nShader source is empty"));
    EXPECT_EQ(1, countExactMessages(capture.messages(), "Error compiling shader 'vs' attached to program 'broken'"));

    // A failed link logs again on every attempt.
    ref<ShaderProgram> bad = makeProgram("#version 120\nvoid main() { gl_Position = undeclared; }\n", kPassFs, "bad");
    EXPECT_FALSE(bad->linkProgram(context()));
    EXPECT_FALSE(bad->linkProgram(context()));
    const std::vector<String> messages = capture.messages();
    // Only the start is compared, since the text after "GLSL details:" comes from the driver. The
    // empty-source message from 'broken' lacks that part, so the count of 2 is one for each
    // attempt on 'bad'.
    const auto compileErrors = std::count_if(messages.begin(), messages.end(), [](const String& m) {
        return m.startsWith("Error compiling shader: 'vs'\nGLSL details:\n");
    });
    EXPECT_EQ(2, compileErrors);

    // Shaders that compile but do not link.
    ref<ShaderProgram> unlinked = makeProgram("#version 120\nvarying vec4 v_missing;\nvoid main() { gl_Position = vec4(0.0); }\n",
                                              "#version 120\nvarying vec4 v_other;\nvoid missing();\nvoid main() { missing(); gl_FragColor = v_other; }\n",
                                              "unlinked");
    EXPECT_FALSE(unlinked->linkProgram(context()));
    // Fetched again, because the earlier vector is a copy taken before this link.
    const std::vector<String> after = capture.messages();
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const String& m) {
        return m.startsWith("Error linking shader program 'unlinked', GLSL details:\n");
    }));
    EXPECT_TRUE(unlinked->needsLinking());
    EXPECT_FALSE(unlinked->useProgram(context()));
}

TEST_F(ShaderProgramGL, UniformsUploadTrackAndReport)
{
    m_program = makeProgram(kAllAttributesVs, kPassFs, "uniforms");
    ASSERT_TRUE(m_program->linkProgram(context()));
    ASSERT_TRUE(m_program->useProgram(context()));

    // Twelve elements, matching the size declared in the vertex shader; the whole array must go up
    // in one glUniform4fv call.
    ref<Array<Vector4<float>>> planes = new Array<Vector4<float>>(12);
    for (size_t i = 0; i < 12; ++i) (*planes)[i] = Vector4<float>(float(i), 0.0f, 1.0f, 2.0f);
    ref<UniformFloat> clipPlanes = new UniformFloat("u_ecClipPlanes");
    clipPlanes->setArray(*planes);
    m_recording->clearCalls();
    EXPECT_TRUE(m_program->applyUniform(context(), *clipPlanes));
    EXPECT_EQ(1, m_recording->callCount("glUniform4fv"));

    LogCaptureScope capture("orv.zrf");
    // Applying a name the program lacks returns false, uploads nothing and logs one message.
    // Applying the same uniform through applyActiveUniformsOnly skips it silently, so the total
    // stays at one.
    ref<UniformFloat> unknown = new UniformFloat("u_notThere", 1.0f);
    m_recording->clearCalls();
    EXPECT_FALSE(m_program->applyUniform(context(), *unknown));
    EXPECT_EQ(0, m_recording->callCount("glUniform1fv"));
    EXPECT_EQ(1, countExactMessages(capture.messages(), "In program 'uniforms', error applying uniform: u_notThere"));
    UniformSet set;
    set.setUniform(unknown.p());
    m_program->applyActiveUniformsOnly(context(), set);
    EXPECT_EQ(1u, capture.messages().size());

    // Only the fixed uniforms applied: the ordinary ones are reported unless exempted.
    m_program->clearUniformApplyTracking();
    const MatrixState state(Vector2<int>(0, 0), Vector2<unsigned int>(128, 128), Matrix4<double>(), Matrix4<double>());
    m_program->applyFixedUniforms(context(), state);
    m_program->disableUniformTrackingForUniform("u_scale");
    m_program->checkReportAllUniformsApplied(context());
    const std::vector<String> messages = capture.messages();
    EXPECT_EQ(1, countExactMessages(messages, "In program 'uniforms', uniform not set: u_ecClipPlanes"));
    EXPECT_EQ(1, countExactMessages(messages, "In program 'uniforms', uniform not set: u_tint"));
    EXPECT_EQ(0, countExactMessages(messages, "In program 'uniforms', uniform not set: u_scale"));

    // Everything applied: nothing reported.
    m_program->setDefaultUniform(new UniformFloat("u_scale", 2.0f));
    m_program->setDefaultUniform(new UniformFloat("u_tint", Color4f(1.0f, 1.0f, 1.0f, 1.0f)));
    m_program->setDefaultUniform(clipPlanes.p());
    EXPECT_TRUE(m_program->applyDefaultUniforms(context()));
    // Earlier messages are still in the capture, so the count is compared before and after. The
    // fixed uniforms still count as applied, since tracking was not cleared in between.
    const size_t before = capture.messages().size();
    m_program->checkReportAllUniformsApplied(context());
    EXPECT_EQ(before, capture.messages().size());
    ShaderProgram::useNoProgram(context());
}

TEST(Uniform, TypesAndCounts)
{
    UniformFloat f("u_f");
    EXPECT_EQ(Uniform::UNDEFINED, f.type());
    EXPECT_EQ(0u, f.valueCount());
    f.set(2.5f);
    EXPECT_EQ(Uniform::FLOAT, f.type());
    EXPECT_EQ(1u, f.valueCount());
    EXPECT_EQ(2.5f, f.floatPtr()[0]);
    // Setting another kind of value changes the type. A colour is one FLOAT_VEC3 value, not three
    // floats.
    f.set(Color3f(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(Uniform::FLOAT_VEC3, f.type());
    EXPECT_EQ(1u, f.valueCount());

    Array<Matrix4<float>> matrices(3);
    UniformMatrixf m("u_m");
    m.setArray(matrices);
    EXPECT_EQ(3u, m.valueCount());

    UniformInt i("u_i");
    EXPECT_EQ(0u, i.valueCount());
    Array<int> ints(12);
    for (int k = 0; k < 12; ++k) ints[k] = k;
    i.setArray(ints);
    EXPECT_EQ(12u, i.valueCount());
    EXPECT_EQ(11, i.intPtr()[11]);

    UniformSet set;
    ref<UniformFloat> a = new UniformFloat("u_a", 1.0f);
    ref<UniformFloat> b = new UniformFloat("u_a", 2.0f);
    set.setUniform(new UniformFloat("u_first", 0.0f));
    set.setUniform(a.p());
    // The name is already taken by a, so b replaces it in the same position: the count stays 2 and
    // index 1 now holds b.
    set.setUniform(b.p());
    EXPECT_EQ(2u, set.count());
    EXPECT_EQ(b.p(), set.uniform(1));
    // The set has let go of a; the local reference is the only one left.
    EXPECT_EQ(1, a->refCount());
    EXPECT_EQ(nullptr, set.uniformByName("U_A"));
    // Removal goes by object and not by name, so b stays although it shares the name.
    set.removeUniform(a.p());
    EXPECT_EQ(2u, set.count());
}

TEST(MatrixState, TicksAndDerivedMatrices)
{
    Matrix4<double> projection;
    projection(0, 0) = 2.0;
    MatrixState state(Vector2<int>(0, 0), Vector2<unsigned int>(100, 500), projection, Matrix4<double>());
    EXPECT_EQ(1u, state.versionTick());
    EXPECT_TRUE(state.modelMatrix().isIdentity());
    EXPECT_EQ(state.viewMatrix(), state.modelViewMatrix());
    // The model matrix is already identity, so clearing it does not advance the tick.
    state.clearModelMatrix();
    EXPECT_EQ(1u, state.versionTick());
    Matrix4<double> singular;
    singular(0, 0) = 0.0;
    state.setModelMatrix(singular);
    // Setting an equal matrix still counts as a change: two calls take the tick from 1 to 3.
    state.setModelMatrix(singular);
    EXPECT_EQ(3u, state.versionTick());
    // A zero on the diagonal makes the determinant zero. The inverse is then the zero matrix, and
    // that carries over to the normal matrix.
    EXPECT_TRUE(state.modelMatrixInverse().isZero());
    EXPECT_TRUE(state.modelMatrixInverseTranspose().isZero());
    EXPECT_EQ(0.0f, state.normalMatrix()(0, 0));
    state.clearModelMatrix();
    EXPECT_EQ(4u, state.versionTick());

    // Orthographic, 10 units high on 500 pixels.
    Matrix4<double> ortho;
    // The visible height is 2 / 0.2 = 10 units, and 10 / 500 pixels gives 0.02 units per pixel.
    ortho(1, 1) = 2.0 / 10.0;
    const MatrixState orthoState(Vector2<int>(0, 0), Vector2<unsigned int>(500, 500), ortho, Matrix4<double>());
    EXPECT_NEAR(0.02f, orthoState.pixelHeightAtUnitDistance(), 1e-6f);

    // Perspective with a 40-degree field of view on 600 pixels.
    const double f = 1.0 / std::tan(20.0 * 3.14159265358979 / 180.0);
    const double n = 0.1, fa = 100.0;
    const Matrix4<double> perspective(f, 0, 0, 0, 0, f, 0, 0, 0, 0, (fa + n) / (n - fa), 2 * fa * n / (n - fa), 0, 0, -1, 0);
    const MatrixState perspectiveState(Vector2<int>(0, 0), Vector2<unsigned int>(800, 600), perspective, Matrix4<double>());
    EXPECT_NEAR(0.0012132f, perspectiveState.pixelHeightAtUnitDistance(), 1e-6f);
    // A viewport of zero height gives 0 instead of a division by zero.
    const MatrixState flat(Vector2<int>(0, 0), Vector2<unsigned int>(800, 0), perspective, Matrix4<double>());
    EXPECT_EQ(0.0f, flat.pixelHeightAtUnitDistance());
}
