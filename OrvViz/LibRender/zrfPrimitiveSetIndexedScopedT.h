/*
 * Draws part of an index array with glDrawElements, so that several sets can use different
 * stretches of one array. The scope is applied at draw time as an offset, to the uploaded buffer
 * if there is one and to the array in client memory otherwise. Changing the scope is therefore
 * cheap, while changing the array requires a new upload.
 */
#pragma once

#include "LibRender/zrfPrimitiveSetIndexedT.h"

namespace zrf {

// Primitives over a sub-range (scope) of a shared index array; all scopes of one array share its buffer.
template <typename IndexT>
class PrimitiveSetIndexedScopedT : public PrimitiveSet
{
public:
    explicit PrimitiveSetIndexedScopedT(PrimitiveType primitiveType) : PrimitiveSet(primitiveType), m_firstElement(0), m_elementCount(0) {}

    void setIndices(const Array<IndexT>* indices, size_t firstElement, size_t elementCount)
    {
        if (indices)
        {
            // Even an empty scope has to start inside the array.
            ZRF_ASSERT(firstElement < indices->size());
            ZRF_ASSERT(firstElement + elementCount <= indices->size());
            m_indices = indices;
            m_firstElement = firstElement;
            m_elementCount = elementCount;
        }
        else
        {
            ZRF_ASSERT(firstElement == 0);
            ZRF_ASSERT(elementCount == 0);
            m_indices = nullptr;
            m_firstElement = 0;
            m_elementCount = 0;
        }
        // The buffer holds the previous array's indices. Until the next
        // createUploadBufferObjectsGPU(), render() reads from client memory.
        m_indexBuffer = nullptr;
    }

    // Keeps the buffer, since it holds the whole array and not just the scope. A scope that fails
    // the range checks leaves the old one in place.
    void setScope(size_t firstElement, size_t elementCount)
    {
        if (m_indices.isNull())
        {
            ZRF_ASSERT(firstElement == 0);
            ZRF_ASSERT(elementCount == 0);
            return;
        }
        ZRF_ASSERT_RETURN(firstElement < m_indices->size());
        ZRF_ASSERT_RETURN(firstElement + elementCount <= m_indices->size());
        m_firstElement = firstElement;
        m_elementCount = elementCount;
    }

    const Array<IndexT>* indices() const { return m_indices.p(); }
    size_t scopeFirstElement() const { return m_firstElement; }
    size_t scopeElementCount() const { return m_elementCount; }

    void render(OpenGLContext* oglContext) const override
    {
        if (m_indices.isNull() || m_elementCount < 1) return;
        if (sizeof(IndexT) == 2) ZRF_ASSERT(BufferObjectManaged::supportedOpenGL(oglContext));
        const void* pointer = bindIndexSource(oglContext, m_indexBuffer.p(), *m_indices, m_firstElement);
        oglContext->functions()->glDrawElements(primitiveTypeOpenGL(), static_cast<int>(m_elementCount), PrimitiveIndexTraits<IndexT>::glType, pointer);
        ZRF_CHECK_OGL(oglContext);
    }

    void createUploadBufferObjectsGPU(OpenGLContext* oglContext) override { uploadIndexBuffer(oglContext, m_indices.p(), &m_indexBuffer); }

    void releaseBufferObjectsGPU() override { m_indexBuffer = nullptr; }
    size_t indexCount() const override { return m_elementCount; }
    // Counts from the start of the scope: with a first element of 6, index(0) reads element 6 of
    // the array. The value read is returned unshifted.
    unsigned int index(size_t i) const override { return (*m_indices)[m_firstElement + i]; }
    const BufferObjectManaged* indexBuffer() const { return m_indexBuffer.p(); }

private:
    cref<Array<IndexT>> m_indices;
    size_t m_firstElement;
    size_t m_elementCount;
    ref<BufferObjectManaged> m_indexBuffer;
};

} // namespace zrf
