#pragma once

#include "LibCore/zrfObject.h"

#include <cstddef>
#include <map>
#include <tuple>
#include <vector>

namespace zrf {

class OpenGLContext;
class OglRc;
class OglRcShader;
class OglRcProgram;
class OglRcTexture;
class OglRcRenderbuffer;
class OglRcFramebuffer;
class BufferObjectManaged;
class ShaderProgram;

// Owns every OpenGL object of a context group and frees it when nobody uses it any more.
class OpenGLResourceManager : public Object
{
public:
    OpenGLResourceManager();
    ~OpenGLResourceManager() override;

    ref<OglRcShader> createOglRcShader(OpenGLContext* oglContext, unsigned int shaderType);
    ref<OglRcProgram> createOglRcProgram(OpenGLContext* oglContext);
    ref<OglRcTexture> createOglRcTexture(OpenGLContext* oglContext);
    ref<OglRcRenderbuffer> createOglRcRenderbuffer(OpenGLContext* oglContext);
    ref<OglRcFramebuffer> createOglRcFramebuffer(OpenGLContext* oglContext);

    // Shared buffer of a data block; one buffer per (address, target, byte count) while it has users.
    ref<BufferObjectManaged> getOrCreateManagedBufferObject(OpenGLContext* oglContext, unsigned int target, size_t sizeInBytes, const void* data);
    void deleteOrphanedManagedBufferObjects(OpenGLContext* oglContext);
    void deleteAllManagedBufferObjects(OpenGLContext* oglContext);
    size_t bufferObjectCount() const { return m_bufferObjects.size(); }
    size_t bufferObjectMemoryUsage() const { return m_bufferObjectMemoryUsage; }

    void evictOrphanedOpenGLResources(OpenGLContext* oglContext);
    void setBlockEvictOrphanedOpenGLResources(bool block) { m_blockEvictOrphanedOpenGLResources = block; }
    // Frees everything; refused (false, error logged) when the context is not current.
    bool deleteAllOpenGLResources(OpenGLContext* oglContext);
    void deleteAllOglRcObjects(OpenGLContext* oglContext);
    void deleteOrphanedOglRcObjects(OpenGLContext* oglContext);
    // Drops every record and sets every name to 0 without an OpenGL call.
    void forgetAllOpenGLResources();

    // Programs shared by overlays, text, legends and markup; linked on the first request in a context.
    ShaderProgram* getLinkedTextShaderProgram(OpenGLContext* oglContext);
    ShaderProgram* getLinkedNudgeShaderProgram(OpenGLContext* oglContext);
    ShaderProgram* getLinkedUnlitColorShaderProgram(OpenGLContext* oglContext);
    ShaderProgram* getLinkedUnlitTextureShaderProgram(OpenGLContext* oglContext);
    ShaderProgram* getLinkedUnlitPointsColorShaderProgram(OpenGLContext* oglContext);
    ShaderProgram* getLinkedVectorDrawerShaderProgram(OpenGLContext* oglContext);
    ShaderProgram* getLinkedVectorSimpleShaderProgram(OpenGLContext* oglContext);
    void deleteAllShaderPrograms(OpenGLContext* oglContext);

    bool hasAnyOpenGLResources() const;
    size_t oglRcCount() const { return m_oglResources.size(); }
    void dumpCurrentResourceUsage() const;

private:
    using BufferKey = std::tuple<const void*, unsigned int, size_t>;

    std::map<BufferKey, ref<BufferObjectManaged>> m_bufferObjects;
    size_t m_bufferObjectMemoryUsage;
    std::vector<ref<OglRc>> m_oglResources;
    bool m_blockEvictOrphanedOpenGLResources;
    ref<ShaderProgram> m_textShaderProgram;
    ref<ShaderProgram> m_nudgeShaderProgram;
    ref<ShaderProgram> m_unlitColorShaderProgram;
    ref<ShaderProgram> m_unlitTextureShaderProgram;
    ref<ShaderProgram> m_unlitPointsColorShaderProgram;
    ref<ShaderProgram> m_vectorDrawerShaderProgram;
    ref<ShaderProgram> m_vectorSimpleShaderProgram;
};

} // namespace zrf
