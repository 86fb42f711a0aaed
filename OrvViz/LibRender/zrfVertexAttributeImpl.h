/*
 * Implements the attribute interface for a typed array: the template arguments fix the element
 * layout at compile time, and SetupStrategy makes the actual pointer calls through static
 * functions.
 */
#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCharArray.h"
#include "LibRender/zrfVertexAttribute.h"

namespace zrf {

// A vertex attribute over a shared array of ElementT, each element COMPONENTS components of COMPONENT_TYPE.
template <typename ElementT, VertexAttribute::ComponentType COMPONENT_TYPE, int COMPONENTS, typename SetupStrategy>
class VertexAttributeImpl : public VertexAttribute
{
public:
    VertexAttributeImpl(const char* name, const Array<ElementT>* values)
        : m_values(values), m_name(name ? name : "")
    {
        // The array must not be null, because the size and pointer methods use it unchecked.
        ZRF_ASSERT(values);
    }

    const char* name() const override { return m_name.ptr(); }
    int componentCount() const override { return COMPONENTS; }
    ComponentType componentType() const override { return COMPONENT_TYPE; }
    // Bytes, not elements: 10 elements of 12 bytes give 120.
    size_t arrayDataByteCount() const override { return m_values->size() * sizeof(ElementT); }
    const void* arrayDataPtrVoid() const override { return m_values->ptr(); }
    const Array<ElementT>* values() const { return m_values.p(); }

    void setupAttribPointerBufferObject(OpenGLContext* oglContext, unsigned int index, size_t stride, size_t offset) const override
    {
        SetupStrategy::setupFromBufferObject(oglContext, index, COMPONENTS, COMPONENT_TYPE, stride, offset);
    }
    void setupAttribPointerClientMemory(OpenGLContext* oglContext, unsigned int index) const override
    {
        SetupStrategy::setupFromClientMemory(oglContext, index, COMPONENTS, COMPONENT_TYPE, m_values->ptr());
    }

private:
    // Shared and not copied, so size and pointer are read afresh from the array on each call and
    // the array lives at least as long as the attribute.
    cref<Array<ElementT>> m_values;
    CharArray m_name;
};

} // namespace zrf
