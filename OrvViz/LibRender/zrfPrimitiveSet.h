/*
 * Common base of the drawable primitive sets: a subclass supplies the indices and the OpenGL
 * calls, and the base works out faces from the indices alone.
 */
#pragma once

#include "LibCore/zrfObject.h"

#include <cstddef>

namespace zrf {

template <typename T> class Array;
class OpenGLContext;

enum PrimitiveType
{
    // These values differ from OpenGL's own, so a draw call needs primitiveTypeOpenGL():
    // PT_TRIANGLES is 104 here and 4 there.
    PT_POINTS = 100,
    PT_LINES = 101,
    PT_LINE_LOOP = 102,
    PT_LINE_STRIP = 103,
    PT_TRIANGLES = 104,
    PT_TRIANGLE_STRIP = 105,
    PT_TRIANGLE_FAN = 106
};

// Which vertices form which primitives, drawn with one OpenGL draw call.
class PrimitiveSet : public Object
{
public:
    explicit PrimitiveSet(PrimitiveType primitiveType) : m_primitiveType(primitiveType) {}

    virtual void render(OpenGLContext* oglContext) const = 0;
    virtual void createUploadBufferObjectsGPU(OpenGLContext* oglContext) = 0;
    virtual void releaseBufferObjectsGPU() = 0;
    virtual size_t indexCount() const = 0;
    virtual unsigned int index(size_t i) const = 0;

    PrimitiveType primitiveType() const { return m_primitiveType; }
    unsigned int primitiveTypeOpenGL() const;
    size_t faceCount() const;
    size_t triangleCount() const;
    void getFaceIndices(size_t faceIndex, Array<unsigned int>* indices) const;

private:
    PrimitiveType m_primitiveType;
};

} // namespace zrf
