/*
 * Declares two stateless entry points for integer attributes, one for a bound buffer and one for
 * client memory; unsupported contexts get no pointer set.
 */
#pragma once

#include <cstddef>

namespace zrf {

class OpenGLContext;

// Integer attribute pointers (desktop OpenGL 3.0 and later).
class AttribSetupStrategyInt
{
public:
    static void setupFromBufferObject(OpenGLContext* oglContext, unsigned int index, unsigned int componentCount, unsigned int type, size_t stride, size_t offset);
    static void setupFromClientMemory(OpenGLContext* oglContext, unsigned int index, unsigned int componentCount, unsigned int type, const void* data);
};

} // namespace zrf
