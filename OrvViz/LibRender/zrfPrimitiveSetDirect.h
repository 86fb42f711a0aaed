/*
 * Describes primitives by a start and a count, so there are no buffers to upload or release.
 */
#pragma once

#include "LibRender/zrfPrimitiveSet.h"

namespace zrf {

// A run of consecutive vertices.
class PrimitiveSetDirect : public PrimitiveSet
{
public:
    // A new set is empty and draws nothing until it gets a count.
    explicit PrimitiveSetDirect(PrimitiveType primitiveType) : PrimitiveSet(primitiveType), m_startIndex(0), m_indexCount(0) {}

    void setStartIndex(size_t startIndex) { m_startIndex = startIndex; }
    void setIndexCount(size_t indexCount) { m_indexCount = indexCount; }

    void render(OpenGLContext* oglContext) const override;
    void createUploadBufferObjectsGPU(OpenGLContext*) override {}
    void releaseBufferObjectsGPU() override {}
    size_t indexCount() const override { return m_indexCount; }
    // With a start of 10, index(2) is 12; i is not checked against the count.
    unsigned int index(size_t i) const override { return static_cast<unsigned int>(m_startIndex + i); }

private:
    size_t m_startIndex;
    size_t m_indexCount;
};

} // namespace zrf
