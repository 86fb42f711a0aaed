/*
 * Keeps one counted reference to each OpenGL handle and managed buffer it creates, so a reference
 * count of 1 means that only this manager still holds the object. Eviction frees what has fallen
 * back to 1, while the full cleanup frees everything regardless of users. The shared shader
 * programs are not examined by eviction; once linked they stay until they are deleted or forgotten
 * as a set. Either the full cleanup or a forget has to run before destruction, because the
 * destructor has no context to delete with and only asserts that nothing is left.
 */
#include "LibRender/zrfOpenGLResourceManager.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfTrace.h"
#include "LibRender/zrfBufferObjectManaged.h"
#include "LibRender/zrfOglRc.h"
#include "LibRender/zrfOglRcFramebuffer.h"
#include "LibRender/zrfOglRcProgram.h"
#include "LibRender/zrfOglRcRenderbuffer.h"
#include "LibRender/zrfOglRcShader.h"
#include "LibRender/zrfOglRcTexture.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfShaderProgramGenerator.h"
#include "LibRender/zrfShaderSourceProvider.h"

#include <initializer_list>

namespace zrf {

OpenGLResourceManager::OpenGLResourceManager()
    : m_bufferObjectMemoryUsage(0), m_blockEvictOrphanedOpenGLResources(false)
{
}

OpenGLResourceManager::~OpenGLResourceManager()
{
    ZRF_ASSERT(m_bufferObjects.empty());
    ZRF_ASSERT(m_bufferObjectMemoryUsage == 0);
    ZRF_ASSERT(m_oglResources.empty());
    ZRF_ASSERT(m_textShaderProgram.isNull() && m_nudgeShaderProgram.isNull() && m_unlitColorShaderProgram.isNull());
    ZRF_ASSERT(m_unlitTextureShaderProgram.isNull() && m_unlitPointsColorShaderProgram.isNull());
    ZRF_ASSERT(m_vectorDrawerShaderProgram.isNull() && m_vectorSimpleShaderProgram.isNull());
}

namespace {
// The list's reference comes on top of the caller's, so the count drops to 1 only when the last
// outside reference goes. A null handle is passed through unrecorded, which keeps the list free of
// null entries; the loops over it dereference without checking.
template <typename T>
ref<T> recordHandle(std::vector<ref<OglRc>>& list, ref<T> handle)
{
    if (handle.notNull()) list.push_back(ref<OglRc>(handle.p()));
    return handle;
}
} // namespace

// A missing context gives a null reference and records nothing, as in the four sibling methods
// below. A caller gives the handle up by dropping its reference; a later eviction deletes the
// OpenGL object.
ref<OglRcShader> OpenGLResourceManager::createOglRcShader(OpenGLContext* oglContext, unsigned int shaderType)
{
    ZRF_ASSERT_RETURN_VALUE(oglContext, ref<OglRcShader>());
    return recordHandle(m_oglResources, OglRcShader::create(oglContext, shaderType));
}

ref<OglRcProgram> OpenGLResourceManager::createOglRcProgram(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN_VALUE(oglContext, ref<OglRcProgram>());
    return recordHandle(m_oglResources, OglRcProgram::create(oglContext));
}

ref<OglRcTexture> OpenGLResourceManager::createOglRcTexture(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN_VALUE(oglContext, ref<OglRcTexture>());
    return recordHandle(m_oglResources, OglRcTexture::create(oglContext));
}

ref<OglRcRenderbuffer> OpenGLResourceManager::createOglRcRenderbuffer(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN_VALUE(oglContext, ref<OglRcRenderbuffer>());
    return recordHandle(m_oglResources, OglRcRenderbuffer::create(oglContext));
}

ref<OglRcFramebuffer> OpenGLResourceManager::createOglRcFramebuffer(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN_VALUE(oglContext, ref<OglRcFramebuffer>());
    return recordHandle(m_oglResources, OglRcFramebuffer::create(oglContext));
}

// A data block is identified by its address, not its contents. Two requests for the same 1200
// bytes with one target share a buffer while somebody holds it, even if the bytes were changed in
// between; another size or target makes another buffer.
ref<BufferObjectManaged> OpenGLResourceManager::getOrCreateManagedBufferObject(OpenGLContext* oglContext, unsigned int target, size_t sizeInBytes, const void* data)
{
    ZRF_ASSERT_RETURN_VALUE(oglContext, ref<BufferObjectManaged>());
    ZRF_ASSERT_RETURN_VALUE(data, ref<BufferObjectManaged>());
    ZRF_ASSERT_RETURN_VALUE(sizeInBytes > 0, ref<BufferObjectManaged>());

    const BufferKey key(data, target, sizeInBytes);
    auto it = m_bufferObjects.find(key);
    // The map's own reference counts as one, so more than 1 means a live user. An orphan is not
    // reused although its key matches, because the address may since have been freed and given to
    // other data of the same size.
    if (it != m_bufferObjects.end() && it->second->refCount() > 1) return it->second;

    // The replacement is created before the orphan is touched, so a failure leaves the map as it
    // was and the caller gets null.
    ref<BufferObjectManaged> buffer = BufferObjectManaged::create(oglContext, target, sizeInBytes, data);
    if (buffer.isNull()) return buffer;

    if (it != m_bufferObjects.end())
    {
        it->second->deleteBuffer(oglContext);
        it->second = buffer;
    }
    else
    {
        m_bufferObjects.emplace(key, buffer);
    }
    m_bufferObjectMemoryUsage += buffer->byteCount();
    return buffer;
}

void OpenGLResourceManager::deleteOrphanedManagedBufferObjects(OpenGLContext* oglContext)
{
    // The total is rebuilt from the survivors instead of being reduced per deletion: buffers of
    // 100, 200 and 300 bytes with the middle one orphaned give 400.
    m_bufferObjectMemoryUsage = 0;
    for (auto it = m_bufferObjects.begin(); it != m_bufferObjects.end();)
    {
        if (it->second->refCount() == 1)
        {
            it->second->deleteBuffer(oglContext);
            // erase() hands back the next valid iterator; incrementing the erased one would be
            // undefined behaviour.
            it = m_bufferObjects.erase(it);
        }
        else
        {
            m_bufferObjectMemoryUsage += it->second->byteCount();
            ++it;
        }
    }
}

// Ignores reference counts: outside holders keep their object, but its OpenGL buffer has been
// deleted.
void OpenGLResourceManager::deleteAllManagedBufferObjects(OpenGLContext* oglContext)
{
    for (auto& entry : m_bufferObjects) entry.second->deleteBuffer(oglContext);
    m_bufferObjectMemoryUsage = 0;
    m_bufferObjects.clear();
}

void OpenGLResourceManager::evictOrphanedOpenGLResources(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN(oglContext && oglContext->isCurrent());
    // While blocked, orphans stay recorded until a pass runs with the flag cleared. The full
    // cleanup does not look at the flag.
    if (m_blockEvictOrphanedOpenGLResources) return;
    deleteOrphanedManagedBufferObjects(oglContext);
    deleteOrphanedOglRcObjects(oglContext);
}

void OpenGLResourceManager::deleteOrphanedOglRcObjects(OpenGLContext* oglContext)
{
    // Compacted in place: this runs every frame, and a frame with nothing to delete allocates nothing.
    size_t kept = 0;
    // Survivors slide down in their old order. With reference counts 1, 2, 1, 3 the second entry
    // moves to slot 0 and the fourth to slot 1, kept ends at 2 and resize() drops the tail.
    for (size_t i = 0; i < m_oglResources.size(); ++i)
    {
        if (m_oglResources[i]->refCount() == 1)
        {
            m_oglResources[i]->deleteResource(oglContext);
        }
        else
        {
            if (kept != i) m_oglResources[kept] = m_oglResources[i];
            ++kept;
        }
    }
    m_oglResources.resize(kept);
}

bool OpenGLResourceManager::deleteAllOpenGLResources(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN_VALUE(oglContext, false);
    // On refusal nothing is released and the records stay, so the call can be repeated once the
    // context is current.
    if (!oglContext->isCurrent())
    {
        Logger* logger = LogManager::instance()->logger("orv.zrf");
        if (logger && logger->level() >= Logger::LEVEL_ERROR)
        {
            logger->error("Cleanup of OpenGL resources failed: Context is not current. This is probably due to an invalid timing of "
                          "the cleanup (e.g. after the physical OpenGL window has been destroyed).",
                          ZRF_CODE_LOCATION);
        }
        return false;
    }

    deleteAllManagedBufferObjects(oglContext);
    // Before the handles go, so that a shared program still current is recognised by its name.
    deleteAllShaderPrograms(oglContext);
    deleteAllOglRcObjects(oglContext);
    return true;
}

void OpenGLResourceManager::deleteAllOglRcObjects(OpenGLContext* oglContext)
{
    for (ref<OglRc>& rc : m_oglResources) rc->deleteResource(oglContext);
    m_oglResources.clear();
}

// Objects with outside users are told to drop their names before the lists are cleared; otherwise
// those holders would be left with stale names.
void OpenGLResourceManager::forgetAllOpenGLResources()
{
    for (auto& entry : m_bufferObjects) entry.second->forgetBuffer();
    m_bufferObjects.clear();
    m_bufferObjectMemoryUsage = 0;
    for (ref<OglRc>& rc : m_oglResources) rc->forgetResource();
    m_oglResources.clear();
    // The programs' names are gone with the handles above.
    for (ref<ShaderProgram>* program : {&m_textShaderProgram, &m_nudgeShaderProgram, &m_unlitColorShaderProgram, &m_unlitTextureShaderProgram,
                                        &m_unlitPointsColorShaderProgram, &m_vectorDrawerShaderProgram, &m_vectorSimpleShaderProgram})
    {
        *program = nullptr;
    }
}

// Orphans awaiting eviction still count, and a single linked shared program is enough for true.
bool OpenGLResourceManager::hasAnyOpenGLResources() const
{
    return !m_oglResources.empty() || !m_bufferObjects.empty() || m_textShaderProgram.notNull() || m_nudgeShaderProgram.notNull() ||
           m_unlitColorShaderProgram.notNull() || m_unlitTextureShaderProgram.notNull() || m_unlitPointsColorShaderProgram.notNull() ||
           m_vectorDrawerShaderProgram.notNull() || m_vectorSimpleShaderProgram.notNull();
}

namespace {

using SharedProgramIdent = ShaderSourceRepository::ShaderIdent;

// Generates and links a shared program on its first request; later requests get the stored one.
ShaderProgram* sharedShaderProgram(OpenGLContext* oglContext, ref<ShaderProgram>* program, const char* programName,
                                   std::initializer_list<SharedProgramIdent> vertexCodes, std::initializer_list<SharedProgramIdent> fragmentCodes,
                                   std::initializer_list<const char*> untrackedUniforms)
{
    // The caller passes the address of its member reference, which is filled on first use. After a
    // delete or forget has reset it to null, the next request generates and links again. The raw
    // pointer returned carries no reference, so it must not be kept beyond that point.
    ZRF_ASSERT_RETURN_VALUE(oglContext, nullptr);
    if (program->isNull())
    {
        ShaderProgramGenerator gen(programName, ShaderSourceProvider::instance(), *oglContext->capabilities());
        for (SharedProgramIdent ident : vertexCodes) gen.addVertexCode(ident);
        for (SharedProgramIdent ident : fragmentCodes) gen.addFragmentCode(ident);
        *program = gen.generate();
        (*program)->linkProgram(oglContext);
        for (const char* name : untrackedUniforms) (*program)->disableUniformTrackingForUniform(name);
    }
    return program->p();
}

// Pads a statement with spaces to 80 characters and adds the newline: "{" gets 79 spaces and ends
// up 81 characters long. A longer statement is left unpadded.
String nudgeLine(const char* statement)
{
    String line(statement);
    while (line.size() < 80) line += " ";
    return line + "\n";
}

} // namespace

ShaderProgram* OpenGLResourceManager::getLinkedTextShaderProgram(OpenGLContext* oglContext)
{
    return sharedShaderProgram(oglContext, &m_textShaderProgram, "TextShaderProgram", {ShaderSourceRepository::vs_MinimalTexture},
                               {ShaderSourceRepository::fs_Text}, {"u_texture2D", "u_color"});
}

ShaderProgram* OpenGLResourceManager::getLinkedNudgeShaderProgram(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN_VALUE(oglContext, nullptr);
    if (m_nudgeShaderProgram.isNull())
    {
        // Scaling the eye-space xyz by 0.9995 pulls a vertex towards the eye, by 0.05 units at a
        // distance of 100. Under a perspective projection it keeps its screen position and only
        // gets a slightly smaller depth, so it passes a less-than depth test against the same
        // geometry drawn unscaled.
        const String vertexCode = nudgeLine("uniform mat4 zrfu_modelViewMatrix;") + nudgeLine("uniform mat4 zrfu_projectionMatrix;") +
                                  nudgeLine("attribute vec4 zrfa_vertex;") + nudgeLine("void main()") + nudgeLine("{") +
                                  nudgeLine("    gl_PointSize = 3.0;") + nudgeLine("    vec4 v = zrfu_modelViewMatrix*zrfa_vertex;") +
                                  nudgeLine("    v.xyz = v.xyz * 0.9995;") + nudgeLine("    gl_Position = zrfu_projectionMatrix*v;") + nudgeLine("}");
        const String fragmentCode = nudgeLine("void main()") + nudgeLine("{") + nudgeLine("    gl_FragColor = vec4(0.02, 0.02, 0.02, 0.02);") + nudgeLine("}");
        ShaderProgramGenerator gen("Nudge Shader", ShaderSourceProvider::instance(), *oglContext->capabilities());
        gen.addVertexCode(vertexCode);
        gen.addFragmentCode(fragmentCode);
        m_nudgeShaderProgram = gen.generate();
        m_nudgeShaderProgram->linkProgram(oglContext);
    }
    return m_nudgeShaderProgram.p();
}

ShaderProgram* OpenGLResourceManager::getLinkedUnlitColorShaderProgram(OpenGLContext* oglContext)
{
    return sharedShaderProgram(oglContext, &m_unlitColorShaderProgram, "UnlitColorShaderProgram", {ShaderSourceRepository::vs_Minimal},
                               {ShaderSourceRepository::src_Color, ShaderSourceRepository::fs_Unlit}, {});
}

ShaderProgram* OpenGLResourceManager::getLinkedUnlitTextureShaderProgram(OpenGLContext* oglContext)
{
    return sharedShaderProgram(oglContext, &m_unlitTextureShaderProgram, "UnlitTextureShaderProgram", {ShaderSourceRepository::vs_MinimalTexture},
                               {ShaderSourceRepository::src_Texture, ShaderSourceRepository::fs_Unlit}, {});
}

// Differs from the unlit colour program only in the calc_PointSizeDirect code added ahead of
// vs_Minimal.
ShaderProgram* OpenGLResourceManager::getLinkedUnlitPointsColorShaderProgram(OpenGLContext* oglContext)
{
    return sharedShaderProgram(oglContext, &m_unlitPointsColorShaderProgram, "UnlitPointsColorShaderProgram",
                               {ShaderSourceRepository::calc_PointSizeDirect, ShaderSourceRepository::vs_Minimal},
                               {ShaderSourceRepository::src_Color, ShaderSourceRepository::fs_Unlit}, {});
}

ShaderProgram* OpenGLResourceManager::getLinkedVectorDrawerShaderProgram(OpenGLContext* oglContext)
{
    return sharedShaderProgram(oglContext, &m_vectorDrawerShaderProgram, "VectorDrawerShaderProgram", {ShaderSourceRepository::vs_VectorDrawer},
                               {ShaderSourceRepository::fs_VectorDrawer}, {"u_transformationMatrix", "u_color"});
}

ShaderProgram* OpenGLResourceManager::getLinkedVectorSimpleShaderProgram(OpenGLContext* oglContext)
{
    return sharedShaderProgram(oglContext, &m_vectorSimpleShaderProgram, "VectorSimpleShaderProgram", {ShaderSourceRepository::vs_VectorSimple},
                               {ShaderSourceRepository::fs_VectorSimple}, {"u_transformationMatrix", "u_color"});
}

void OpenGLResourceManager::deleteAllShaderPrograms(OpenGLContext* oglContext)
{
    for (ref<ShaderProgram>* member : {&m_textShaderProgram, &m_nudgeShaderProgram, &m_unlitColorShaderProgram, &m_unlitTextureShaderProgram,
                                       &m_unlitPointsColorShaderProgram, &m_vectorDrawerShaderProgram, &m_vectorSimpleShaderProgram})
    {
        if (member->isNull()) continue;
        // The local reference keeps the program alive after the member is cleared, so it can still
        // be unbound and deleted.
        ref<ShaderProgram> program = *member;
        *member = nullptr;
        // OpenGL only flags a program for deletion while it is current, so it is unbound first;
        // otherwise its name would live on until another program is bound.
        if (program->isProgramUsed(oglContext)) ShaderProgram::useNoProgram(oglContext);
        program->deleteProgram(oglContext);
    }
}

void OpenGLResourceManager::dumpCurrentResourceUsage() const
{
    Trace::show("OpenGL resource tracking:");
    // Covers managed buffers only, including orphans not yet evicted. The casts make the size_t
    // values fit the %d conversions.
    Trace::show("Num. VBOs active: %6d Memory usage: %8d", static_cast<int>(m_bufferObjects.size()), static_cast<int>(m_bufferObjectMemoryUsage));
}

} // namespace zrf
