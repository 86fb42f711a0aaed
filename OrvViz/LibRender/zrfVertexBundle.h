/*
 * Groups the arrays for positions, normals, texture coordinates and colours with any number of
 * named attributes, and pairs each with an optional GPU buffer. The arrays are shared by
 * reference, while the buffers are filled on request and can be released without losing the data,
 * as drawing then reads client memory.
 */
#pragma once

#include "LibCore/zrfCollection.h"
#include "LibCore/zrfColor3ub.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfVector2.h"
#include "LibCore/zrfVector3.h"
#include "LibRender/zrfAttribSetupStrategyNormFloat.h"
#include "LibRender/zrfBufferObjectManaged.h"
#include "LibRender/zrfVertexAttributeImpl.h"

#include <cstddef>

namespace zrf {

class OpenGLContext;
class ShaderProgram;
class VertexBundleUsage;

using Vec3fVertexAttribute = VertexAttributeImpl<Vector3<float>, VertexAttribute::FLOAT, 3, AttribSetupStrategyNormFloat>;
using Vec2fVertexAttribute = VertexAttributeImpl<Vector2<float>, VertexAttribute::FLOAT, 2, AttribSetupStrategyNormFloat>;
using FloatVertexAttribute = VertexAttributeImpl<float, VertexAttribute::FLOAT, 1, AttribSetupStrategyNormFloat>;
using Color3ubVertexAttribute = VertexAttributeImpl<Color3ub, VertexAttribute::UNSIGNED_BYTE, 3, AttribSetupStrategyNormFloat>;

// The per-vertex arrays of one drawable geometry and their GPU buffers.
class VertexBundle : public Object
{
public:
    VertexBundle();

    size_t vertexCount() const { return m_vertexCount; }
    // The four array getters return null when no such array is set.
    const Array<Vector3<float>>* vertexArray() const;
    const Array<Vector3<float>>* normalArray() const;
    const Array<Vector2<float>>* textureCoordArray() const;
    const Array<Color3ub>* colorArray() const;

    void setVertexArray(const Array<Vector3<float>>* vertices);
    void setNormalArray(const Array<Vector3<float>>* normals);
    void setTextureCoordArray(const Array<Vector2<float>>* textureCoords);
    void setColorArray(const Array<Color3ub>* colors);

    size_t genericAttributeCount() const { return m_genericAttributes.size(); }
    VertexAttribute* genericAttribute(size_t index);
    const VertexAttribute* genericAttribute(size_t index) const;
    // Replaces an attribute of the same name, so names stay unique within the bundle; the
    // attribute must not be null.
    void setGenericAttribute(VertexAttribute* attribute);
    void removeGenericAttribute(const VertexAttribute* attribute);

    void clear();

    // Uploads only what has elements and is not uploaded yet, so repeated calls cost little.
    void createUploadBufferObjectsGPU(OpenGLContext* oglContext);
    void releaseBufferObjectsGPU();
    size_t bufferObjectCount() const;

    void useBundle(OpenGLContext* oglContext, VertexBundleUsage* usage, ShaderProgram* shaderProgram) const;
    void useBundleFixedFunction(OpenGLContext* oglContext, VertexBundleUsage* usage) const;
    // Call after drawing, with the usage object that was given to the use method.
    void finishUseBundle(OpenGLContext* oglContext, VertexBundleUsage* usage) const;

    ref<VertexBundle> shallowCopy() const;

private:
    // Number of elements in the vertex array when it was set; 0 without one, which also turns off
    // the position array in drawing.
    size_t m_vertexCount;
    ref<Vec3fVertexAttribute> m_vertexAttribute;
    ref<Vec3fVertexAttribute> m_normalAttribute;
    ref<Vec2fVertexAttribute> m_textureCoordAttribute;
    ref<Color3ubVertexAttribute> m_colorAttribute;
    Collection<VertexAttribute> m_genericAttributes;
    ref<BufferObjectManaged> m_vertexBuffer;
    ref<BufferObjectManaged> m_normalBuffer;
    ref<BufferObjectManaged> m_textureCoordBuffer;
    ref<BufferObjectManaged> m_colorBuffer;
    // Parallel to m_genericAttributes: entry i is the buffer of attribute i, or null while it is
    // not uploaded.
    std::vector<ref<BufferObjectManaged>> m_genericBuffers;
};

} // namespace zrf
