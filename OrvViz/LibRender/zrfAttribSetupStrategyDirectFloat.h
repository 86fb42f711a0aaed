/*
 * Declares two stateless entry points for float attributes: one takes a byte offset into the bound
 * buffer, the other a pointer to packed client memory.
 */
#pragma once

#include <cstddef>

namespace zrf {

class OpenGLContext;

// Attribute pointers passed on unnormalised.
class AttribSetupStrategyDirectFloat
{
public:
    static void setupFromBufferObject(OpenGLContext* oglContext, unsigned int index, unsigned int componentCount, unsigned int type, size_t stride, size_t offset);
    static void setupFromClientMemory(OpenGLContext* oglContext, unsigned int index, unsigned int componentCount, unsigned int type, const void* data);
};

} // namespace zrf
