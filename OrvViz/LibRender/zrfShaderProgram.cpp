/*
 * Turns an ordered list of shaders into a linked OpenGL program object and feeds it uniform
 * values. Linking compiles and attaches the shaders, then reads the active uniforms back into
 * name-to-location maps, and the apply methods find their targets in those maps. Each applied
 * location is noted in a shared set, which the final check compares with the maps to report
 * uniforms that were left unset. Link first, then make the program current, then apply uniforms,
 * because the glUniform calls act on whichever program is current. A flag and one version tick per
 * shader decide when a new link is due.
 */
#include "LibRender/zrfShaderProgram.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogger.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfOglRc.h"
#include "LibRender/zrfOglRcProgram.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfUniform.h"
#include "LibRender/zrfUniformSet.h"

#include <cstring>
#include <string_view>

namespace zrf {

namespace {
const unsigned int kProgramLinkStatus = 0x8B82;          // GL_LINK_STATUS
const unsigned int kProgramValidateStatus = 0x8B83;      // GL_VALIDATE_STATUS
const unsigned int kProgramInfoLogLength = 0x8B84;       // GL_INFO_LOG_LENGTH
const unsigned int kProgramActiveUniforms = 0x8B86;      // GL_ACTIVE_UNIFORMS
const unsigned int kProgramActiveUniformMaxLen = 0x8B87; // GL_ACTIVE_UNIFORM_MAX_LENGTH
const unsigned int kProgramCurrentProgram = 0x8B8D;      // GL_CURRENT_PROGRAM

// The position of a name here is its FixedUniform value, so the order must match the enum exactly.
// A new entry needs a new enumerator at the same place.
const char* const kFixedUniformNames[] = {
    "zrfu_projectionMatrix", "zrfu_viewMatrix", "zrfu_viewMatrixInverse", "zrfu_modelMatrix", "zrfu_modelMatrixInverse",
    "zrfu_modelMatrixInverseTranspose", "zrfu_modelViewMatrix", "zrfu_modelViewMatrixInverse", "zrfu_modelViewProjectionMatrix",
    "zrfu_normalMatrix", "zrfu_viewportWidth", "zrfu_viewportHeight", "zrfu_pixelHeightAtUnitDistance",
};

struct FixedAttribute
{
    const char* name;
    unsigned int location;
};
// These names get the same index in each program linked here, so vertex data for them can be set
// up without asking the program for a location.
const FixedAttribute kFixedAttributes[] = { { "zrfa_vertex", 0 }, { "zrfa_normal", 2 }, { "zrfa_color", 3 }, { "zrfa_texCoord", 8 } };

// The message is dropped silently when the context has no group, the group has no logger, or the
// level is below LEVEL_ERROR.
void logProgramError(OpenGLContext* oglContext, const String& message, const CodeLocation& location)
{
    Logger* logger = oglContext->group() ? oglContext->group()->logger() : nullptr;
    if (logger && logger->level() >= Logger::LEVEL_ERROR) logger->error(message, location);
}
} // namespace

ShaderProgram::ShaderProgram(const String& programName)
    : m_programName(programName), m_sortHash(0), m_needsLinking(true)
{
    updateSortHash();
}

// There is no context here to delete the GL object with, so the destructor only asserts that the
// wrapper may be let go. deleteProgram is the step that takes a context and frees the object.
ShaderProgram::~ShaderProgram()
{
    ZRF_ASSERT(OglRc::isSafeToRelease(m_oglRcProgram.p()));
}

// The reference points into this object, so a later setProgramName or addShader can change the
// text behind it.
const String& ShaderProgram::programName() const
{
    return m_programName.isEmpty() ? m_nameFromShaders : m_programName;
}

void ShaderProgram::setProgramName(const String& programName)
{
    m_programName = programName;
    updateSortHash();
}

// Hashes only the name that was given, not the one joined from the shaders, so programs without a
// given name all have hash 0.
void ShaderProgram::updateSortHash()
{
    unsigned int hash = 0;
    if (!m_programName.isEmpty())
    {
        const CharArray text = m_programName.toAscii();
        // Characters 97 and 98 in a row give 97 * 31 + 98 = 3105. The sum is unsigned so that
        // overflow wraps instead of being undefined, and the cast through signed char gives the
        // same hash whether plain char is signed or not.
        for (size_t i = 0; i < text.size(); ++i) hash = hash * 31u + static_cast<unsigned int>(static_cast<int>(static_cast<signed char>(text[i])));
    }
    m_sortHash = static_cast<int>(hash);
}

void ShaderProgram::addShader(Shader* shader)
{
    ZRF_ASSERT_RETURN(shader);
    // The joined name is built in a local string and swapped in after the shader is stored.
    // Shaders "A-vert" and "A-frag" give "A-vert # A-frag". The test for an empty list has to come
    // before the push, or the first name would get a separator too.
    String name = m_nameFromShaders;
    if (!m_shaders.empty()) name += " # ";
    name += shader->shaderName();
    m_shaders.push_back(shader);
    m_nameFromShaders.swap(name);
    // Runs parallel to m_shaders, one tick per shader at the same index. The value -1 stands for
    // not linked yet.
    m_linkedShaderVersionTicks.push_back(-1);
    m_needsLinking = true;
}

Shader* ShaderProgram::shader(unsigned int index)
{
    ZRF_ASSERT_RETURN_VALUE(index < m_shaders.size(), nullptr);
    return m_shaders[index].p();
}

bool ShaderProgram::needsLinking() const
{
    // A program object deleted with its context group's resources is linked anew.
    if (m_needsLinking || programOglId() == 0) return true;
    for (size_t i = 0; i < m_shaders.size(); ++i)
    {
        // The second test is needed because -1 on both sides would compare as equal and pass for
        // up to date.
        const int tick = m_shaders[i]->compiledVersionTick();
        if (tick != m_linkedShaderVersionTicks[i] || tick == -1) return true;
    }
    return false;
}

// Does nothing when the link is still current, so it can be called before each use. On failure
// m_needsLinking stays true, and the next call throws the half-built object away and starts over.
bool ShaderProgram::linkProgram(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN_VALUE(supportedOpenGL(oglContext), false);

    if (m_oglRcProgram.notNull() && !needsLinking()) return true;

    // Starting from a fresh object keeps shaders attached for an earlier link out of this one. The
    // ticks are reset to -1 as well.
    deleteProgram(oglContext);
    if (!createProgram(oglContext))
    {
        logProgramError(oglContext, String("Unable to create program '%1'").arg(programName()), ZRF_CODE_LOCATION);
        return false;
    }

    OpenGLFunctions* gl = oglContext->functions();
    const unsigned int programId = m_oglRcProgram->oglId();
    for (size_t i = 0; i < m_shaders.size(); ++i)
    {
        Shader* s = m_shaders[i].p();
        if (!s->compile(oglContext))
        {
            logProgramError(oglContext, String("Error compiling shader '%1' attached to program '%2'").arg(s->shaderName()).arg(programName()),
                            ZRF_CODE_LOCATION);
            return false;
        }
        gl->glAttachShader(programId, s->shaderOglId());
        ZRF_CHECK_OGL(oglContext);
        // Read after compile, so it belongs to the version that was just attached. needsLinking
        // compares against this value later.
        m_linkedShaderVersionTicks[i] = s->compiledVersionTick();
    }

    // Attribute bindings take effect at the next link, so this has to come before glLinkProgram.
    bindFixedAttributes(oglContext);

    gl->glLinkProgram(programId);
    int status = 0;
    gl->glGetProgramiv(programId, kProgramLinkStatus, &status);
    if (status == 1)
    {
        m_needsLinking = false;
        // Uniform locations exist only after a successful link and may differ from those of the
        // previous one, so the maps are rebuilt here each time.
        discoverActiveUniforms(oglContext);
        return true;
    }

    logProgramError(oglContext, String("Error linking shader program '%1', GLSL details:\n%2").arg(programName()).arg(programInfoLog(oglContext)),
                    ZRF_CODE_LOCATION);
    return false;
}

// Asks the context's resource manager for a program object unless one is held already. Success
// leaves the program marked as needing a link, since creating an object links nothing.
bool ShaderProgram::createProgram(OpenGLContext* oglContext)
{
    if (m_oglRcProgram.isNull())
    {
        m_oglRcProgram = oglContext->resourceManager()->createOglRcProgram(oglContext);
        if (m_oglRcProgram.isNull())
        {
            ZRF_CHECK_OGL(oglContext);
            return false;
        }
    }
    m_needsLinking = true;
    return true;
}

void ShaderProgram::bindFixedAttributes(OpenGLContext* oglContext)
{
    OpenGLFunctions* gl = oglContext->functions();
    for (const FixedAttribute& a : kFixedAttributes) gl->glBindAttribLocation(m_oglRcProgram->oglId(), a.location, a.name);
    ZRF_CHECK_OGL(oglContext);
}

// Fills the maps that uniformLocation and applyFixedUniforms rely on. Applied locations are
// forgotten too, since they refer to the previous link. A program without active uniforms ends up
// with empty maps.
void ShaderProgram::discoverActiveUniforms(OpenGLContext* oglContext)
{
    m_fixedUniformsMap.clear();
    m_fixedUniformsNameLocationMap.clear();
    m_uniformsNameLocationMap.clear();
    m_uniformsApplied.clear();

    OpenGLFunctions* gl = oglContext->functions();
    const unsigned int programId = m_oglRcProgram->oglId();
    int count = 0;
    int maxLength = 0;
    gl->glGetProgramiv(programId, kProgramActiveUniforms, &count);
    gl->glGetProgramiv(programId, kProgramActiveUniformMaxLen, &maxLength);
    if (count <= 0 || maxLength <= 0) return;

    // The maximum length reported by GL includes the terminating null, so the longest name fits as
    // it is.
    std::vector<char> buffer(static_cast<size_t>(maxLength), 0);
    for (int index = 0; index < count; ++index)
    {
        int length = 0;
        int size = 0;
        unsigned int type = 0;
        gl->glGetActiveUniform(programId, static_cast<unsigned int>(index), maxLength, &length, &size, &type, buffer.data());
        ZRF_CHECK_OGL(oglContext);
        if (length <= 0) continue;

        std::string name(buffer.data());
        const size_t bracket = name.find('[');
        // GL reports an array as "colors[0]". It is stored as "colors", so callers look it up
        // without the brackets.
        if (bracket != std::string::npos) name.resize(bracket);
        const int location = gl->glGetUniformLocation(programId, name.c_str());
        ZRF_CHECK_OGL(oglContext);

        FixedUniform fixed;
        if (mapUniformNameToFixedUniformEnum(name.c_str(), &fixed))
        {
            // A fixed uniform goes into two maps: by enum value for applyFixedUniforms, and by
            // name for lookups and for the report of unset uniforms. It stays out of the ordinary
            // map, so the two name maps never share a name.
            m_fixedUniformsMap[fixed] = location;
            m_fixedUniformsNameLocationMap[name] = location;
        }
        else
        {
            m_uniformsNameLocationMap[name] = location;
        }
    }
}

// Tests the flag and not needsLinking(), so a program whose shader has changed since keeps running
// with its last link until linkProgram is called.
bool ShaderProgram::useProgram(OpenGLContext* oglContext) const
{
    if (m_needsLinking) return false;
    ZRF_ASSERT_RETURN_VALUE(m_oglRcProgram.notNull(), false);
    // Gone with a cleanup of the context group: not usable until linked again.
    if (m_oglRcProgram->oglId() == 0) return false;
    // Clears errors left by earlier GL calls, which would otherwise be taken for a failure of
    // glUseProgram below.
    OpenGLError::clearOpenGLError(oglContext);
    oglContext->functions()->glUseProgram(m_oglRcProgram->oglId());
    return !OpenGLError::testAndReportOpenGLError(oglContext, "Use shader program", ZRF_CODE_LOCATION);
}

void ShaderProgram::useNoProgram(OpenGLContext* oglContext)
{
    oglContext->functions()->glUseProgram(0);
}

bool ShaderProgram::isProgramUsed(OpenGLContext* oglContext) const
{
    int current = 0;
    oglContext->functions()->glGetIntegerv(kProgramCurrentProgram, &current);
    // With no program current GL returns 0, which must not match a program whose own id is 0
    // because its object is gone.
    if (current == 0) return false;
    return static_cast<unsigned int>(current) == programOglId();
}

unsigned int ShaderProgram::programOglId() const
{
    return OglRc::safeOglId(m_oglRcProgram.p());
}

// Ends in the state from before the first link: no object, ticks at -1 and the flag set. With no
// object there is nothing to free, and the flag must already be set.
void ShaderProgram::deleteProgram(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN(oglContext);
    if (m_oglRcProgram.isNull())
    {
        ZRF_ASSERT(m_needsLinking);
        return;
    }
    m_oglRcProgram->deleteResource(oglContext);
    ZRF_CHECK_OGL(oglContext);
    m_oglRcProgram = nullptr;
    for (int& tick : m_linkedShaderVersionTicks) tick = -1;
    m_needsLinking = true;
}

// Accepts a null context and answers false, which is how linkProgram turns one down.
bool ShaderProgram::supportedOpenGL(OpenGLContext* oglContext)
{
    return oglContext && oglContext->capabilities()->supportsShaderBasedPipeline();
}

String ShaderProgram::programInfoLog(OpenGLContext* oglContext) const
{
    if (m_oglRcProgram.isNull()) return "Program object not created.";
    OpenGLFunctions* gl = oglContext->functions();
    if (!gl->glIsProgram(m_oglRcProgram->oglId())) return "Program object identifier does not correspond to a shader program object.";
    int length = 0;
    gl->glGetProgramiv(m_oglRcProgram->oglId(), kProgramInfoLogLength, &length);
    if (length <= 0) return String();
    // One extra zeroed character keeps the text terminated whatever GL writes into the first
    // length characters.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, 0);
    gl->glGetProgramInfoLog(m_oglRcProgram->oglId(), length, nullptr, buffer.data());
    return String::fromUtf8(buffer.data());
}

// GL validates against its current state, so the answer holds only for the state at the time of
// the call. On failure the info log goes to the logger.
bool ShaderProgram::validateProgram(OpenGLContext* oglContext) const
{
    if (m_oglRcProgram.isNull()) return false;
    OpenGLFunctions* gl = oglContext->functions();
    gl->glValidateProgram(m_oglRcProgram->oglId());
    int status = 0;
    gl->glGetProgramiv(m_oglRcProgram->oglId(), kProgramValidateStatus, &status);
    if (status == 1) return true;
    logProgramError(oglContext, programInfoLog(oglContext), ZRF_CODE_LOCATION);
    return false;
}

int ShaderProgram::attributeLocation(OpenGLContext* oglContext, const char* name) const
{
    if (m_oglRcProgram.isNull()) return -1;
    return oglContext->functions()->glGetAttribLocation(m_oglRcProgram->oglId(), name);
}

int ShaderProgram::uniformLocation(const char* name) const
{
    // Looked up without building a string: drawing allocates nothing.
    const std::string_view key(name);
    // The maps compare with std::less<>, which lets find take a string_view. With the default
    // comparison it would need a std::string.
    auto it = m_uniformsNameLocationMap.find(key);
    if (it != m_uniformsNameLocationMap.end()) return it->second;
    it = m_fixedUniformsNameLocationMap.find(key);
    if (it != m_fixedUniformsNameLocationMap.end()) return it->second;
    return -1;
}

// Writes to the program that is current, which must be the one the location came from. The count
// is in elements, not floats: a FLOAT_VEC3 uniform with count 3 makes GL read 9 floats from the
// pointer.
void ShaderProgram::applyUniformAtLocation(OpenGLContext* oglContext, int location, const Uniform& uniform)
{
    const int count = static_cast<int>(uniform.valueCount());
    ZRF_ASSERT_MSG(count > 0, "No data set for uniform");
    if (count <= 0) return;
    OpenGLFunctions* gl = oglContext->functions();
    switch (uniform.type())
    {
        case Uniform::INT: gl->glUniform1iv(location, count, uniform.intPtr()); break;
        case Uniform::FLOAT: gl->glUniform1fv(location, count, uniform.floatPtr()); break;
        case Uniform::FLOAT_VEC2: gl->glUniform2fv(location, count, uniform.floatPtr()); break;
        case Uniform::FLOAT_VEC3: gl->glUniform3fv(location, count, uniform.floatPtr()); break;
        case Uniform::FLOAT_VEC4: gl->glUniform4fv(location, count, uniform.floatPtr()); break;
        case Uniform::FLOAT_MAT4: gl->glUniformMatrix4fv(location, count, 0, uniform.floatPtr()); break;
        default: ZRF_FAIL_MSG("Unhandled type"); break;
    }
}

// A name that is not active in the program is an error here: it is logged and gives false. Use
// applyActiveUniformsOnly where surplus uniforms are expected.
bool ShaderProgram::applyUniform(OpenGLContext* oglContext, const Uniform& uniform)
{
    const int location = uniformLocation(uniform.name());
    if (location == -1)
    {
        logProgramError(oglContext, String("In program '%1', error applying uniform: %2").arg(programName()).arg(String(uniform.name())),
                        ZRF_CODE_LOCATION);
        return false;
    }
    applyUniformAtLocation(oglContext, location, uniform);
    m_uniformsApplied.insert(location);
    ZRF_CHECK_OGL(oglContext);
    return true;
}

bool ShaderProgram::applyUniforms(OpenGLContext* oglContext, const UniformSet& uniformSet)
{
    bool allFound = true;
    for (size_t i = 0; i < uniformSet.count(); ++i)
    {
        // Carries on after a miss, so the remaining uniforms are still applied and each missing
        // name gets its own log entry.
        if (!applyUniform(oglContext, *uniformSet.uniform(i))) allFound = false;
    }
    return allFound;
}

void ShaderProgram::applyActiveUniformsOnly(OpenGLContext* oglContext, const UniformSet& uniformSet)
{
    for (size_t i = 0; i < uniformSet.count(); ++i)
    {
        const Uniform* uniform = uniformSet.uniform(i);
        const int location = uniformLocation(uniform->name());
        if (location == -1) continue;
        applyUniformAtLocation(oglContext, location, *uniform);
        m_uniformsApplied.insert(location);
    }
    ZRF_CHECK_OGL(oglContext);
}

// Having no defaults counts as success. A default the program doesn't use is logged and gives
// false, as in applyUniform.
bool ShaderProgram::applyDefaultUniforms(OpenGLContext* oglContext)
{
    return m_defaultUniformSet.isNull() || applyUniforms(oglContext, *m_defaultUniformSet);
}

void ShaderProgram::applyFixedUniforms(OpenGLContext* oglContext, const MatrixState& matrixState)
{
    OpenGLFunctions* gl = oglContext->functions();
    // Walks only the fixed uniforms found at link time, so the matrix state is not asked for
    // matrices the shaders don't use.
    for (const auto& entry : m_fixedUniformsMap)
    {
        const int location = entry.second;
        ZRF_ASSERT(location >= 0);
        switch (entry.first)
        {
            case PROJECTION_MATRIX: gl->glUniformMatrix4fv(location, 1, 0, matrixState.projectionMatrix().ptr()); break;
            case VIEW_MATRIX: gl->glUniformMatrix4fv(location, 1, 0, matrixState.viewMatrix().ptr()); break;
            case VIEW_MATRIX_INVERSE: gl->glUniformMatrix4fv(location, 1, 0, matrixState.viewMatrixInverse().ptr()); break;
            case MODEL_MATRIX: gl->glUniformMatrix4fv(location, 1, 0, matrixState.modelMatrix().ptr()); break;
            case MODEL_MATRIX_INVERSE: gl->glUniformMatrix4fv(location, 1, 0, matrixState.modelMatrixInverse().ptr()); break;
            case MODEL_MATRIX_INVERSE_TRANSPOSE: gl->glUniformMatrix4fv(location, 1, 0, matrixState.modelMatrixInverseTranspose().ptr()); break;
            case MODEL_VIEW_MATRIX: gl->glUniformMatrix4fv(location, 1, 0, matrixState.modelViewMatrix().ptr()); break;
            case MODEL_VIEW_MATRIX_INVERSE: gl->glUniformMatrix4fv(location, 1, 0, matrixState.modelViewMatrixInverse().ptr()); break;
            case MODEL_VIEW_PROJECTION_MATRIX: gl->glUniformMatrix4fv(location, 1, 0, matrixState.modelViewProjectionMatrix().ptr()); break;
            case NORMAL_MATRIX: gl->glUniformMatrix3fv(location, 1, 0, matrixState.normalMatrix().ptr()); break;
            // The viewport sizes are sent as integers, so shaders must declare these two as int.
            // GL rejects glUniform1i on a float uniform.
            case VIEWPORT_WIDTH: gl->glUniform1i(location, static_cast<int>(matrixState.viewportSize().x())); break;
            case VIEWPORT_HEIGHT: gl->glUniform1i(location, static_cast<int>(matrixState.viewportSize().y())); break;
            case PIXEL_HEIGHT_AT_UNIT_DISTANCE: gl->glUniform1f(location, matrixState.pixelHeightAtUnitDistance()); break;
            default: ZRF_FAIL_MSG("Unhandled fixed uniform"); break;
        }
        m_uniformsApplied.insert(location);
        ZRF_CHECK_OGL(oglContext);
    }
}

void ShaderProgram::setDefaultUniform(Uniform* uniform)
{
    ZRF_ASSERT_RETURN(uniform);
    if (m_defaultUniformSet.isNull()) m_defaultUniformSet = new UniformSet;
    m_defaultUniformSet->setUniform(uniform);
}

void ShaderProgram::setDefaultUniformsFromUniformSet(UniformSet* uniformSet)
{
    ZRF_ASSERT_RETURN(uniformSet);
    if (m_defaultUniformSet.isNull()) m_defaultUniformSet = new UniformSet;
    m_defaultUniformSet->setUniformsFromUniformSet(uniformSet);
}

// Call it after the uniforms have been applied. It only logs, and changes neither the tracking nor
// the program.
void ShaderProgram::checkReportAllUniformsApplied(OpenGLContext* oglContext) const
{
    // Applied locations come from the two maps, so equal counts mean nothing is left over and the
    // loops can be skipped.
    if (m_uniformsNameLocationMap.size() + m_fixedUniformsNameLocationMap.size() == m_uniformsApplied.size()) return;
    for (const auto& entry : m_uniformsNameLocationMap)
    {
        if (m_uniformsApplied.count(entry.second) || m_uniformsNotTracked.count(entry.first)) continue;
        logProgramError(oglContext, String("In program '%1', uniform not set: %2").arg(programName()).arg(String(entry.first)),
                        ZRF_CODE_LOCATION);
    }
    for (const auto& entry : m_fixedUniformsNameLocationMap)
    {
        if (m_uniformsApplied.count(entry.second)) continue;
        logProgramError(oglContext, String("In program '%1', fixed uniform not set: %2").arg(programName()).arg(String(entry.first)),
                        ZRF_CODE_LOCATION);
    }
}

bool ShaderProgram::mapUniformNameToFixedUniformEnum(const char* name, FixedUniform* fixedUniform)
{
    ZRF_ASSERT_RETURN_VALUE(name && fixedUniform, false);
    // The index is the enum value: "zrfu_modelMatrix" is found at index 3, which is MODEL_MATRIX.
    // The bound is the last enumerator, so adding one after it means changing this line. Without a
    // match the output is left untouched.
    for (int i = 0; i <= PIXEL_HEIGHT_AT_UNIT_DISTANCE; ++i)
    {
        if (std::strcmp(name, kFixedUniformNames[i]) == 0)
        {
            *fixedUniform = static_cast<FixedUniform>(i);
            return true;
        }
    }
    return false;
}

} // namespace zrf
