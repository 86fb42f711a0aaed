#pragma once

#include "LibCore/zrfObject.h"

#include <cstddef>

namespace zrf {

class OpenGLContext;

// A GPU buffer object shared through the resource manager.
class BufferObjectManaged : public Object
{
public:
    ~BufferObjectManaged() override;

    // Uploads the data into a new buffer; null on failure.
    static ref<BufferObjectManaged> create(OpenGLContext* oglContext, unsigned int target, size_t sizeInBytes, const void* data);

    bool isUploaded() const { return m_bufferId != 0; }
    bool bindBuffer(OpenGLContext* oglContext) const;
    void unbindBuffer(OpenGLContext* oglContext) const;
    static void unbindAllBuffers(OpenGLContext* oglContext);
    size_t byteCount() const { return m_byteCount; }
    unsigned int target() const { return m_target; }
    void deleteBuffer(OpenGLContext* oglContext);
    // Forgets the name without an OpenGL call (the object is unreachable).
    void forgetBuffer();
    static bool supportedOpenGL(OpenGLContext* oglContext);

private:
    BufferObjectManaged(unsigned int target, unsigned int bufferId, size_t byteCount);

    unsigned int m_target;
    unsigned int m_bufferId;
    size_t m_byteCount;
};

} // namespace zrf
