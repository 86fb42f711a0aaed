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

    void setIndicesKnownMinMax(const Array<IndexT>* indices, IndexT minIndex, IndexT maxIndex)
    {
        m_indices = indices;
        m_minIndex = minIndex;
        m_maxIndex = maxIndex;
        m_indexBuffer = nullptr;
    }

    const Array<IndexT>* indices() const { return m_indices.p(); }
    unsigned int minIndex() const { return indexCount() > 0 ? m_minIndex : 0xFFFFFFFFu; }
    unsigned int maxIndex() const { return indexCount() > 0 ? m_maxIndex : 0xFFFFFFFFu; }

    void render(OpenGLContext* oglContext) const override
    {
        if (m_indices.isNull() || m_indices->size() < 1) return;
        OpenGLFunctions* gl = oglContext->functions();
        const void* pointer = nullptr;
        if (m_indexBuffer.notNull() && m_indexBuffer->isUploaded())
        {
            m_indexBuffer->bindBuffer(oglContext);
        }
        else
        {
            gl->glBindBuffer(0x8893, 0); // GL_ELEMENT_ARRAY_BUFFER
            pointer = m_indices->ptr();
        }
        gl->glDrawRangeElements(primitiveTypeOpenGL(), m_minIndex, m_maxIndex, static_cast<int>(m_indices->size()),
                                PrimitiveIndexTraits<IndexT>::glType, pointer);
        if (PrimitiveIndexTraits<IndexT>::checkAfterRangeDraw) ZRF_CHECK_OGL(oglContext);
    }

    void createUploadBufferObjectsGPU(OpenGLContext* oglContext) override
    {
        if ((m_indexBuffer.notNull() && m_indexBuffer->isUploaded()) || m_indices.isNull() || m_indices->size() == 0) return;
        const unsigned int byteCount = static_cast<unsigned int>(m_indices->size() * sizeof(IndexT));
        m_indexBuffer = oglContext->resourceManager()->getOrCreateManagedBufferObject(oglContext, 0x8893, byteCount, m_indices->ptr());
        ZRF_CHECK_OGL(oglContext);
    }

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
