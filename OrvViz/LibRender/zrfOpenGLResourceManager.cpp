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
}

namespace {
template <typename T>
ref<T> recordHandle(std::vector<ref<OglRc>>& list, ref<T> handle)
{
    if (handle.notNull()) list.push_back(ref<OglRc>(handle.p()));
    return handle;
}
} // namespace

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

ref<BufferObjectManaged> OpenGLResourceManager::getOrCreateManagedBufferObject(OpenGLContext* oglContext, unsigned int target, size_t sizeInBytes, const void* data)
{
    ZRF_ASSERT_RETURN_VALUE(oglContext, ref<BufferObjectManaged>());
    ZRF_ASSERT_RETURN_VALUE(data, ref<BufferObjectManaged>());
    ZRF_ASSERT_RETURN_VALUE(sizeInBytes > 0, ref<BufferObjectManaged>());

    const BufferKey key(data, target, sizeInBytes);
    auto it = m_bufferObjects.find(key);
    if (it != m_bufferObjects.end() && it->second->refCount() > 1) return it->second;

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
    m_bufferObjectMemoryUsage = 0;
    for (auto it = m_bufferObjects.begin(); it != m_bufferObjects.end();)
    {
        if (it->second->refCount() == 1)
        {
            it->second->deleteBuffer(oglContext);
            it = m_bufferObjects.erase(it);
        }
        else
        {
            m_bufferObjectMemoryUsage += it->second->byteCount();
            ++it;
        }
    }
}

void OpenGLResourceManager::deleteAllManagedBufferObjects(OpenGLContext* oglContext)
{
    for (auto& entry : m_bufferObjects) entry.second->deleteBuffer(oglContext);
    m_bufferObjectMemoryUsage = 0;
    m_bufferObjects.clear();
}

void OpenGLResourceManager::evictOrphanedOpenGLResources(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN(oglContext && oglContext->isCurrent());
    if (m_blockEvictOrphanedOpenGLResources) return;
    deleteOrphanedManagedBufferObjects(oglContext);
    deleteOrphanedOglRcObjects(oglContext);
}

void OpenGLResourceManager::deleteOrphanedOglRcObjects(OpenGLContext* oglContext)
{
    std::vector<ref<OglRc>> kept;
    kept.reserve(m_oglResources.size());
    for (ref<OglRc>& rc : m_oglResources)
    {
        if (rc->refCount() == 1)
            rc->deleteResource(oglContext);
        else
            kept.push_back(rc);
    }
    m_oglResources.swap(kept);
}

bool OpenGLResourceManager::deleteAllOpenGLResources(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN_VALUE(oglContext, false);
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
    deleteAllOglRcObjects(oglContext);
    return true;
}

void OpenGLResourceManager::deleteAllOglRcObjects(OpenGLContext* oglContext)
{
    for (ref<OglRc>& rc : m_oglResources) rc->deleteResource(oglContext);
    m_oglResources.clear();
}

void OpenGLResourceManager::forgetAllOpenGLResources()
{
    for (auto& entry : m_bufferObjects) entry.second->forgetBuffer();
    m_bufferObjects.clear();
    m_bufferObjectMemoryUsage = 0;
    for (ref<OglRc>& rc : m_oglResources) rc->forgetResource();
    m_oglResources.clear();
}

bool OpenGLResourceManager::hasAnyOpenGLResources() const
{
    return !m_oglResources.empty() || !m_bufferObjects.empty();
}

void OpenGLResourceManager::dumpCurrentResourceUsage() const
{
    Trace::show("OpenGL resource tracking:");
    Trace::show("Num. VBOs active: %6d Memory usage: %8d", static_cast<int>(m_bufferObjects.size()), static_cast<int>(m_bufferObjectMemoryUsage));
}

} // namespace zrf
