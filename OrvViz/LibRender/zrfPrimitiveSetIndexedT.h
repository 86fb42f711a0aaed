/*
 * Draws primitives from a whole index array and provides the binding and upload helpers that the
 * scoped sets use as well. Setting an array records its smallest and largest index and drops the
 * old buffer. An upload is optional: render() asks bindIndexSource() for the place to read from,
 * which is the buffer once uploaded and client memory before that. The array's contents must not
 * change after it is set, as neither the bounds nor an uploaded buffer would follow.
 */
#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibRender/zrfBufferObjectManaged.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfPrimitiveSet.h"

#include <cstdint>

namespace zrf {

// Index type traits of the indexed primitive sets.
template <typename IndexT> struct PrimitiveIndexTraits;
// Only the two specialisations exist, so a set over another index type does not compile once it
// uses the traits.
template <> struct PrimitiveIndexTraits<unsigned int>
{
    static constexpr unsigned int glType = 0x1405; // GL_UNSIGNED_INT
    static constexpr bool checkAfterRangeDraw = true;
};
template <> struct PrimitiveIndexTraits<unsigned short>
{
    static constexpr unsigned int glType = 0x1403; // GL_UNSIGNED_SHORT
    static constexpr bool checkAfterRangeDraw = false;
};

// Binds the uploaded index buffer and returns the byte offset of firstElement in it, or unbinds any element
// buffer and returns the client address of firstElement.
template <typename IndexT>
const void* bindIndexSource(OpenGLContext* oglContext, const BufferObjectManaged* buffer, const Array<IndexT>& indices, size_t firstElement)
{
    if (buffer && buffer->isUploaded())
    {
        buffer->bindBuffer(oglContext);
        // While an element buffer is bound, OpenGL takes the pointer argument as a byte offset:
        // element 6 of an unsigned short array lies at 12.
        return reinterpret_cast<const void*>(static_cast<uintptr_t>(static_cast<unsigned int>(firstElement * sizeof(IndexT))));
    }
    // A buffer left bound by an earlier draw would make OpenGL read the address below as an offset
    // into it.
    oglContext->functions()->glBindBuffer(0x8893, 0); // GL_ELEMENT_ARRAY_BUFFER
    return indices.ptr() + firstElement;
}

// Uploads a non-empty index array once; every set over the same array gets the same managed buffer.
template <typename IndexT>
void uploadIndexBuffer(OpenGLContext* oglContext, const Array<IndexT>* indices, ref<BufferObjectManaged>* buffer)
{
    // A set that already has its uploaded buffer keeps it, so repeated calls cost nothing. A null
    // or empty array leaves the buffer pointer as it is.
    if ((buffer->notNull() && (*buffer)->isUploaded()) || !indices || indices->size() == 0) return;
    const unsigned int byteCount = static_cast<unsigned int>(indices->size() * sizeof(IndexT));
    *buffer = oglContext->resourceManager()->getOrCreateManagedBufferObject(oglContext, 0x8893, byteCount, indices->ptr());
    ZRF_CHECK_OGL(oglContext);
}

// Primitives over a shared index array, drawn with glDrawRangeElements and the stored index bounds.
template <typename IndexT>
class PrimitiveSetIndexedT : public PrimitiveSet
{
public:
    explicit PrimitiveSetIndexedT(PrimitiveType primitiveType) : PrimitiveSet(primitiveType), m_minIndex(0), m_maxIndex(0) {}
    PrimitiveSetIndexedT(PrimitiveType primitiveType, const Array<IndexT>* indices) : PrimitiveSetIndexedT(primitiveType) { setIndices(indices); }

    void setIndices(const Array<IndexT>* indices)
    {
        m_indices = indices;
        m_minIndex = 0;
        m_maxIndex = 0;
        if (indices && indices->size() > 0)
        {
            // One pass over the array finds the bounds for the draw call: indices 4, 2, 7 give 2
            // and 7.
            const IndexT* p = indices->ptr();
            IndexT lo = p[0];
            IndexT hi = p[0];
            for (size_t i = 1; i < indices->size(); ++i)
            {
                if (p[i] < lo) lo = p[i];
                if (p[i] > hi) hi = p[i];
            }
            m_minIndex = lo;
            m_maxIndex = hi;
        }
        m_indexBuffer = nullptr;
    }

    // Spares the pass over the array when the caller knows the bounds. They are stored unchecked
    // and must enclose all indices, because glDrawRangeElements requires each index to lie within
    // the range it is given.
    void setIndicesKnownMinMax(const Array<IndexT>* indices, IndexT minIndex, IndexT maxIndex)
    {
        m_indices = indices;
        m_minIndex = minIndex;
        m_maxIndex = maxIndex;
        m_indexBuffer = nullptr;
    }

    const Array<IndexT>* indices() const { return m_indices.p(); }
    // An empty set answers with the largest unsigned value, since 0 would look like a real vertex.
    // The stored bound is widened, so sets of 16-bit indices give the same marker.
    unsigned int minIndex() const { return indexCount() > 0 ? m_minIndex : 0xFFFFFFFFu; }
    unsigned int maxIndex() const { return indexCount() > 0 ? m_maxIndex : 0xFFFFFFFFu; }

    void render(OpenGLContext* oglContext) const override
    {
        if (m_indices.isNull() || m_indices->size() < 1) return;
        const void* pointer = bindIndexSource(oglContext, m_indexBuffer.p(), *m_indices, 0);
        // The bounds are passed inclusively, so the largest index itself is part of the range.
        oglContext->functions()->glDrawRangeElements(primitiveTypeOpenGL(), m_minIndex, m_maxIndex, static_cast<int>(m_indices->size()),
                                PrimitiveIndexTraits<IndexT>::glType, pointer);
        if (PrimitiveIndexTraits<IndexT>::checkAfterRangeDraw) ZRF_CHECK_OGL(oglContext);
    }

    void createUploadBufferObjectsGPU(OpenGLContext* oglContext) override { uploadIndexBuffer(oglContext, m_indices.p(), &m_indexBuffer); }

    void releaseBufferObjectsGPU() override { m_indexBuffer = nullptr; }
    size_t indexCount() const override { return m_indices.notNull() ? m_indices->size() : 0; }
    unsigned int index(size_t i) const override { return (*m_indices)[i]; }

private:
    cref<Array<IndexT>> m_indices;
    IndexT m_minIndex;
    IndexT m_maxIndex;
    ref<BufferObjectManaged> m_indexBuffer;
};

} // namespace zrf
