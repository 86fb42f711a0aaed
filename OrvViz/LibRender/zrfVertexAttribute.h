/*
 * Abstract view of a vertex array that lets drawing code upload it or point OpenGL at it without
 * knowing the element type. The component type values are the OpenGL constants themselves.
 */
#pragma once

#include "LibCore/zrfObject.h"

#include <cstddef>

namespace zrf {

class OpenGLContext;

// One per-vertex array with the OpenGL description of its elements.
class VertexAttribute : public Object
{
public:
    enum ComponentType
    {
        UNSIGNED_BYTE = 0x1401, // GL_UNSIGNED_BYTE
        INT = 0x1404,           // GL_INT
        FLOAT = 0x1406          // GL_FLOAT
    };

    virtual const char* name() const = 0;
    virtual int componentCount() const = 0;
    virtual ComponentType componentType() const = 0;
    virtual size_t arrayDataByteCount() const = 0;
    virtual const void* arrayDataPtrVoid() const = 0;
    // Takes a byte offset into a buffer, which has to be bound first; the client memory variant
    // reads the array directly.
    virtual void setupAttribPointerBufferObject(OpenGLContext* oglContext, unsigned int index, size_t stride, size_t offset) const = 0;
    virtual void setupAttribPointerClientMemory(OpenGLContext* oglContext, unsigned int index) const = 0;
};

} // namespace zrf
