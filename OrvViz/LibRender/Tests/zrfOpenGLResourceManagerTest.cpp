/*
 * Checks the lifetime rules of OpenGL objects and shared buffers kept by a resource manager, with
 * a function table that records calls so that deletions can be counted. The manager holds a
 * reference of its own to what it hands out, so an object whose last outside reference is dropped
 * becomes an orphan and stays until it is evicted or deleted. Buffers are also shared between
 * requests with the same target, byte count and data address. Where earlier calls would disturb a
 * count, the record is cleared first.
 */
#include "LibRender/zrfBufferObjectManaged.h"
#include "LibRender/zrfOglRc.h"
#include "LibRender/zrfOglRcProgram.h"
#include "LibRender/zrfOglRcShader.h"
#include "LibRender/zrfOglRcTexture.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "Support/zrfRecordingGLTestFixture.h"
#include "Support/zrfRecordingOpenGLFunctions.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zrf;

namespace {
const unsigned int kArrayBuffer = 0x8892;
const unsigned int kElementArrayBuffer = 0x8893;
} // namespace

class OpenGLResourceManagerGL : public RecordingGLTestFixture<>
{
protected:
    OpenGLResourceManager* manager() { return context()->resourceManager(); }
};

TEST_F(OpenGLResourceManagerGL, OrphansAreEvictedOnlyWhenUnblocked)
{
    ref<OglRcTexture> texture = manager()->createOglRcTexture(context());
    ASSERT_TRUE(texture.notNull());
    EXPECT_NE(0u, texture->oglId());
    // While the texture has a name, being safe to release implies a second holder, here the
    // manager, so the two conditions must not hold together.
    EXPECT_FALSE(OglRc::isSafeToRelease(texture.p()) && texture->refCount() == 1);
    texture = nullptr;
    // Dropping the caller's reference deletes nothing by itself; the OpenGL object waits for an
    // eviction that is not blocked.
    EXPECT_EQ(1u, manager()->oglRcCount());

    manager()->setBlockEvictOrphanedOpenGLResources(true);
    manager()->evictOrphanedOpenGLResources(context());
    EXPECT_EQ(1u, manager()->oglRcCount());

    manager()->setBlockEvictOrphanedOpenGLResources(false);
    m_recording->clearCalls();
    manager()->evictOrphanedOpenGLResources(context());
    EXPECT_EQ(0u, manager()->oglRcCount());
    EXPECT_EQ(1, m_recording->callCount("glDeleteTextures"));
    EXPECT_FALSE(manager()->hasAnyOpenGLResources());
}

TEST_F(OpenGLResourceManagerGL, EarlyDeletedHandleIsRemovedWithoutAnotherCall)
{
    ref<OglRcProgram> program = manager()->createOglRcProgram(context());
    ASSERT_TRUE(program.notNull());
    // Deleting early sets the name to 0. The later eviction then just drops the entry without
    // calling glDeleteProgram, so the object is not deleted twice.
    program->deleteResource(context());
    EXPECT_EQ(0u, program->oglId());
    EXPECT_TRUE(OglRc::isSafeToRelease(program.p()));
    program = nullptr;
    m_recording->clearCalls();
    manager()->evictOrphanedOpenGLResources(context());
    EXPECT_EQ(0u, manager()->oglRcCount());
    EXPECT_EQ(0, m_recording->callCount("glDeleteProgram"));
}

TEST(OglRc, IsSafeToRelease)
{
    // Null counts as safe, so callers can ask without testing the pointer first.
    EXPECT_TRUE(OglRc::isSafeToRelease(nullptr));
}

TEST_F(OpenGLResourceManagerGL, SafeToReleaseNeedsAnotherHolderOrNoName)
{
    ref<OglRcShader> shader = manager()->createOglRcShader(context(), 0x8B31); // GL_VERTEX_SHADER
    ASSERT_TRUE(shader.notNull());
    EXPECT_TRUE(OglRc::isSafeToRelease(shader.p())); // the manager holds it too
    // This takes away the manager's reference along with the OpenGL object. The shader then has a
    // single holder but no name left, which is the other way to be safe.
    manager()->deleteAllOglRcObjects(context());
    EXPECT_EQ(1, shader->refCount());
    EXPECT_TRUE(OglRc::isSafeToRelease(shader.p()));
}

TEST_F(OpenGLResourceManagerGL, SharedBufferPerDataBlockAndSize)
{
    std::vector<float> data(30, 1.0f);
    const size_t bytes = data.size() * sizeof(float);
    ref<BufferObjectManaged> a = manager()->getOrCreateManagedBufferObject(context(), kArrayBuffer, bytes, data.data());
    // The second request returns the first buffer. With four-byte floats the block is 30 * 4 = 120
    // bytes, and the usage stays at 120 instead of 240.
    ref<BufferObjectManaged> b = manager()->getOrCreateManagedBufferObject(context(), kArrayBuffer, bytes, data.data());
    ASSERT_TRUE(a.notNull());
    EXPECT_EQ(a.p(), b.p());
    EXPECT_EQ(1u, manager()->bufferObjectCount());
    EXPECT_EQ(bytes, manager()->bufferObjectMemoryUsage());

    // Another byte count or target for the same address gets a buffer of its own.
    ref<BufferObjectManaged> half = manager()->getOrCreateManagedBufferObject(context(), kArrayBuffer, bytes / 2, data.data());
    ref<BufferObjectManaged> indices = manager()->getOrCreateManagedBufferObject(context(), kElementArrayBuffer, bytes, data.data());
    EXPECT_NE(a.p(), half.p());
    EXPECT_NE(a.p(), indices.p());
    EXPECT_EQ(bytes / 2, half->byteCount());
    EXPECT_EQ(3u, manager()->bufferObjectCount());

    // Orphans go at the next eviction, the rest is recounted.
    half = nullptr;
    indices = nullptr;
    // The three buffers hold 120 + 60 + 120 = 300 bytes; after the two orphans have gone, 120
    // remain.
    manager()->evictOrphanedOpenGLResources(context());
    EXPECT_EQ(1u, manager()->bufferObjectCount());
    EXPECT_EQ(bytes, manager()->bufferObjectMemoryUsage());

    // An entry without users is replaced by a new upload.
    a = nullptr;
    b = nullptr;
    m_recording->clearCalls();
    // The memory at this address may hold other data by now, so an entry that nobody uses is not
    // handed out again: the old buffer is deleted and the data uploaded anew.
    ref<BufferObjectManaged> again = manager()->getOrCreateManagedBufferObject(context(), kArrayBuffer, bytes, data.data());
    ASSERT_TRUE(again.notNull());
    EXPECT_EQ(1, m_recording->callCount("glDeleteBuffers"));
    EXPECT_EQ(1u, manager()->bufferObjectCount());

    // This reaches buffers still in use as well. The caller's object stays alive but is no longer
    // uploaded, so the result of bindBuffer has to be checked.
    manager()->deleteAllManagedBufferObjects(context());
    EXPECT_FALSE(again->isUploaded());
    EXPECT_FALSE(again->bindBuffer(context()));
    EXPECT_EQ(0u, manager()->bufferObjectMemoryUsage());
}

TEST_F(OpenGLResourceManagerGL, PendingErrorMakesCreateFailAndDeleteItsName)
{
    std::vector<unsigned char> data(16, 0);
    // The error is queued before create runs, and create cannot tell it from one of its own. It
    // therefore deletes the name it generated and returns null, so callers should start with an
    // empty error queue.
    m_recording->scriptErrors({ 0x0502 });
    ref<BufferObjectManaged> buffer = BufferObjectManaged::create(context(), kArrayBuffer, data.size(), data.data());
    EXPECT_TRUE(buffer.isNull());
    EXPECT_EQ(1, m_recording->callCount("glDeleteBuffers"));
}
