/*
 * Holds the vertex arrays of a geometry and feeds them to OpenGL, either from uploaded buffers or
 * straight from client memory. Setting an array drops its old buffer, and
 * createUploadBufferObjectsGPU fills the buffers that are absent. A draw is bracketed by useBundle
 * or useBundleFixedFunction and then finishUseBundle, with the same VertexBundleUsage carrying the
 * chosen mode and the generic locations between them. Generic attributes and their buffers sit in
 * two parallel lists that must keep the same length and order.
 */
#include "LibRender/zrfVertexBundle.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfVertexBundleUsage.h"

#include <cstring>

namespace zrf {

namespace {
const unsigned int kBundleArrayBuffer = 0x8892;   // GL_ARRAY_BUFFER
const unsigned int kBundleFloat = 0x1406;         // GL_FLOAT
const unsigned int kBundleUnsignedByte = 0x1401;  // GL_UNSIGNED_BYTE
const unsigned int kBundleVertexArray = 0x8074;   // GL_VERTEX_ARRAY
const unsigned int kBundleNormalArray = 0x8075;   // GL_NORMAL_ARRAY
const unsigned int kBundleColorArray = 0x8076;    // GL_COLOR_ARRAY
const unsigned int kBundleTexCoordArray = 0x8078; // GL_TEXTURE_COORD_ARRAY

// Fixed locations of the built-in arrays. They are not looked up by name, so a shader program has
// to read these inputs at exactly these locations.
const unsigned int kVertexLocation = 0;
const unsigned int kNormalLocation = 2;
const unsigned int kColorLocation = 3;
const unsigned int kTexCoordLocation = 8;

// An attribute takes part in drawing only with at least one element.
bool hasElements(const VertexAttribute* attribute)
{
    return attribute && attribute->arrayDataByteCount() > 0;
}

bool isUploaded(const ref<BufferObjectManaged>& buffer)
{
    // A buffer object may be held without being uploaded, so both are tested before it is used for
    // drawing.
    return buffer.notNull() && buffer->isUploaded();
}

// Binds the buffer when uploaded and returns the offset 0, else unbinds and returns the client pointer.
const void* bindOrClientPointer(OpenGLContext* oglContext, const ref<BufferObjectManaged>& buffer, const void* clientData)
{
    if (isUploaded(buffer))
    {
        buffer->bindBuffer(oglContext);
        return nullptr;
    }
    // With a buffer still bound, OpenGL would take the client pointer as an offset into that
    // buffer.
    oglContext->functions()->glBindBuffer(kBundleArrayBuffer, 0);
    return clientData;
}

// Points attribute index at the uploaded buffer or at client memory, and enables it.
void bundleEnableAttribute(OpenGLContext* oglContext, const VertexAttribute* attribute, const ref<BufferObjectManaged>& buffer, unsigned int index)
{
    if (isUploaded(buffer))
    {
        // The pointer call captures whichever buffer is bound at that moment, so binding has to
        // come first.
        buffer->bindBuffer(oglContext);
        attribute->setupAttribPointerBufferObject(oglContext, index, 0, 0);
    }
    else
    {
        oglContext->functions()->glBindBuffer(kBundleArrayBuffer, 0);
        attribute->setupAttribPointerClientMemory(oglContext, index);
    }
    oglContext->functions()->glEnableVertexAttribArray(index);
}

void uploadAttribute(OpenGLContext* oglContext, const VertexAttribute* attribute, ref<BufferObjectManaged>* buffer)
{
    // A buffer already uploaded is kept, so values changed later inside the same array do not
    // reach the GPU until the array is set again or the buffers are released.
    if (!hasElements(attribute) || isUploaded(*buffer)) return;
    *buffer = oglContext->resourceManager()->getOrCreateManagedBufferObject(oglContext, kBundleArrayBuffer, attribute->arrayDataByteCount(),
                                                                            attribute->arrayDataPtrVoid());
}
} // namespace

VertexBundle::VertexBundle()
    : m_vertexCount(0)
{
}

const Array<Vector3<float>>* VertexBundle::vertexArray() const
{
    return m_vertexAttribute.notNull() ? m_vertexAttribute->values() : nullptr;
}

const Array<Vector3<float>>* VertexBundle::normalArray() const
{
    return m_normalAttribute.notNull() ? m_normalAttribute->values() : nullptr;
}

const Array<Vector2<float>>* VertexBundle::textureCoordArray() const
{
    return m_textureCoordAttribute.notNull() ? m_textureCoordAttribute->values() : nullptr;
}

const Array<Color3ub>* VertexBundle::colorArray() const
{
    return m_colorAttribute.notNull() ? m_colorAttribute->values() : nullptr;
}

void VertexBundle::setVertexArray(const Array<Vector3<float>>* vertices)
{
    // Count, attribute and buffer are reset together, so that a null array leaves no trace of the
    // old one. The count is taken here once and does not follow later size changes of the array.
    m_vertexCount = 0;
    m_vertexAttribute = nullptr;
    m_vertexBuffer = nullptr;
    if (vertices)
    {
        m_vertexAttribute = new Vec3fVertexAttribute("", vertices);
        m_vertexCount = vertices->size();
    }
}

void VertexBundle::setNormalArray(const Array<Vector3<float>>* normals)
{
    m_normalAttribute = normals ? new Vec3fVertexAttribute("", normals) : nullptr;
    // The buffer holds the data of the previous array; once it is dropped, drawing falls back to
    // client memory until the next upload.
    m_normalBuffer = nullptr;
}

void VertexBundle::setTextureCoordArray(const Array<Vector2<float>>* textureCoords)
{
    m_textureCoordAttribute = textureCoords ? new Vec2fVertexAttribute("", textureCoords) : nullptr;
    m_textureCoordBuffer = nullptr;
}

void VertexBundle::setColorArray(const Array<Color3ub>* colors)
{
    m_colorAttribute = colors ? new Color3ubVertexAttribute("", colors) : nullptr;
    m_colorBuffer = nullptr;
}

VertexAttribute* VertexBundle::genericAttribute(size_t index)
{
    ZRF_ASSERT_RETURN_VALUE(index < m_genericAttributes.size(), nullptr);
    return m_genericAttributes[index].p();
}

const VertexAttribute* VertexBundle::genericAttribute(size_t index) const
{
    ZRF_ASSERT_RETURN_VALUE(index < m_genericAttributes.size(), nullptr);
    return m_genericAttributes[index].p();
}

void VertexBundle::setGenericAttribute(VertexAttribute* attribute)
{
    ZRF_ASSERT_RETURN(attribute);
    for (size_t i = 0; i < m_genericAttributes.size(); ++i)
    {
        // Names are the key: an attribute with a known name takes over the slot of the old one
        // instead of being added.
        if (std::strcmp(m_genericAttributes[i]->name(), attribute->name()) == 0)
        {
            // Setting the same object again keeps its buffer and so avoids a new upload.
            if (m_genericAttributes[i].p() != attribute)
            {
                m_genericAttributes[i] = attribute;
                m_genericBuffers[i] = nullptr;
            }
            return;
        }
    }
    m_genericAttributes.push_back(attribute);
    // An empty buffer slot is added with each attribute, so that index i means the same attribute
    // in both lists.
    m_genericBuffers.emplace_back();
}

void VertexBundle::removeGenericAttribute(const VertexAttribute* attribute)
{
    const size_t index = m_genericAttributes.indexOf(attribute);
    // The largest size_t value stands for not found, and removing an unknown attribute does
    // nothing.
    if (index == static_cast<size_t>(-1)) return;
    m_genericAttributes.eraseAt(index);
    // Erased at the same index, otherwise the later attributes would draw from the buffers of
    // their neighbours.
    m_genericBuffers.erase(m_genericBuffers.begin() + static_cast<std::ptrdiff_t>(index));
}

void VertexBundle::clear()
{
    // Passing null also resets the vertex count and drops the buffer of each built-in array.
    setVertexArray(nullptr);
    setNormalArray(nullptr);
    setTextureCoordArray(nullptr);
    setColorArray(nullptr);
    m_genericAttributes.clear();
    m_genericBuffers.clear();
}

void VertexBundle::createUploadBufferObjectsGPU(OpenGLContext* oglContext)
{
    uploadAttribute(oglContext, m_vertexAttribute.p(), &m_vertexBuffer);
    uploadAttribute(oglContext, m_normalAttribute.p(), &m_normalBuffer);
    uploadAttribute(oglContext, m_textureCoordAttribute.p(), &m_textureCoordBuffer);
    uploadAttribute(oglContext, m_colorAttribute.p(), &m_colorBuffer);
    // Each generic attribute is uploaded into the slot of its own index; empty attributes leave
    // their slot null.
    for (size_t i = 0; i < m_genericAttributes.size(); ++i) uploadAttribute(oglContext, m_genericAttributes[i].p(), &m_genericBuffers[i]);
}

void VertexBundle::releaseBufferObjectsGPU()
{
    m_vertexBuffer = nullptr;
    m_normalBuffer = nullptr;
    m_textureCoordBuffer = nullptr;
    m_colorBuffer = nullptr;
    // The slots are emptied but stay in the list, as its length has to match the generic
    // attributes.
    for (ref<BufferObjectManaged>& b : m_genericBuffers) b = nullptr;
}

size_t VertexBundle::bufferObjectCount() const
{
    size_t count = 0;
    for (const ref<BufferObjectManaged>* b : { &m_vertexBuffer, &m_normalBuffer, &m_textureCoordBuffer, &m_colorBuffer })
        if (isUploaded(*b)) ++count;
    for (const ref<BufferObjectManaged>& b : m_genericBuffers)
        if (isUploaded(b)) ++count;
    return count;
}

void VertexBundle::useBundle(OpenGLContext* oglContext, VertexBundleUsage* usage, ShaderProgram* shaderProgram) const
{
    OpenGLFunctions* gl = oglContext->functions();
    // Recorded for finishUseBundle, which picks its way of disabling arrays from this flag.
    usage->setFixedFunction(false);

    // A count above zero implies that the vertex attribute exists, since setVertexArray sets both;
    // hence no null test.
    if (m_vertexCount > 0)
    {
        const void* p = bindOrClientPointer(oglContext, m_vertexBuffer, m_vertexAttribute->arrayDataPtrVoid());
        // Stride 0 means tightly packed elements, and p is either offset 0 in the bound buffer or
        // the client address.
        gl->glVertexAttribPointer(kVertexLocation, 3, kBundleFloat, 0, 0, p);
        gl->glEnableVertexAttribArray(kVertexLocation);
    }
    if (hasElements(m_normalAttribute.p()))
    {
        const void* p = bindOrClientPointer(oglContext, m_normalBuffer, m_normalAttribute->arrayDataPtrVoid());
        gl->glVertexAttribPointer(kNormalLocation, 3, kBundleFloat, 0, 0, p);
        gl->glEnableVertexAttribArray(kNormalLocation);
    }
    if (hasElements(m_textureCoordAttribute.p()))
    {
        bundleEnableAttribute(oglContext, m_textureCoordAttribute.p(), m_textureCoordBuffer, kTexCoordLocation);
    }
    if (hasElements(m_colorAttribute.p()))
    {
        bundleEnableAttribute(oglContext, m_colorAttribute.p(), m_colorBuffer, kColorLocation);
    }

    // Generic attributes are matched by name, which needs a program to ask; without one they are
    // skipped.
    if (shaderProgram)
    {
        for (size_t i = 0; i < m_genericAttributes.size(); ++i)
        {
            const VertexAttribute* attribute = m_genericAttributes[i].p();
            if (!hasElements(attribute)) continue;
            const int location = shaderProgram->attributeLocation(oglContext, attribute->name());
            // A negative location means that the program has no active attribute of this name, so
            // there is nothing to enable.
            if (location < 0) continue;
            const unsigned int index = static_cast<unsigned int>(location);
            bundleEnableAttribute(oglContext, attribute, m_genericBuffers[i], index);
            // Locations depend on the program, so they are noted here for finishUseBundle, which
            // is not given the program.
            usage->registerUsedGenAttrib(location);
        }
    }

    ZRF_CHECK_OGL(oglContext);
}

void VertexBundle::useBundleFixedFunction(OpenGLContext* oglContext, VertexBundleUsage* usage) const
{
    // Set before the function table is checked, so that finishUseBundle takes the matching branch
    // even when this method returns early.
    usage->setFixedFunction(true);
    OpenGLFixedFunctions* ff = oglContext->functions()->fixedFunctions();
    ZRF_ASSERT_RETURN(ff);

    if (m_vertexCount > 0)
    {
        // The pointer argument is evaluated before the call, so the right buffer is bound, or
        // none, by the time glVertexPointer reads the binding.
        ff->glVertexPointer(3, kBundleFloat, 0, bindOrClientPointer(oglContext, m_vertexBuffer, m_vertexAttribute->arrayDataPtrVoid()));
        ff->glEnableClientState(kBundleVertexArray);
    }
    if (hasElements(m_normalAttribute.p()))
    {
        ff->glNormalPointer(kBundleFloat, 0, bindOrClientPointer(oglContext, m_normalBuffer, m_normalAttribute->arrayDataPtrVoid()));
        ff->glEnableClientState(kBundleNormalArray);
    }
    if (hasElements(m_textureCoordAttribute.p()))
    {
        ff->glTexCoordPointer(2, kBundleFloat, 0,
                              bindOrClientPointer(oglContext, m_textureCoordBuffer, m_textureCoordAttribute->arrayDataPtrVoid()));
        ff->glEnableClientState(kBundleTexCoordArray);
    }
    if (hasElements(m_colorAttribute.p()))
    {
        ff->glColorPointer(3, kBundleUnsignedByte, 0, bindOrClientPointer(oglContext, m_colorBuffer, m_colorAttribute->arrayDataPtrVoid()));
        ff->glEnableClientState(kBundleColorArray);
    }

    ZRF_CHECK_OGL(oglContext);
}

// Undoes the enabling done by either use method. The conditions are evaluated again and not
// remembered, so the arrays must not be changed in between, or an enabled array could stay
// enabled.
void VertexBundle::finishUseBundle(OpenGLContext* oglContext, VertexBundleUsage* usage) const
{
    OpenGLFunctions* gl = oglContext->functions();
    if (usage->fixedFunction())
    {
        OpenGLFixedFunctions* ff = gl->fixedFunctions();
        ZRF_ASSERT_RETURN(ff);
        if (m_vertexCount > 0) ff->glDisableClientState(kBundleVertexArray);
        if (hasElements(m_normalAttribute.p())) ff->glDisableClientState(kBundleNormalArray);
        if (hasElements(m_textureCoordAttribute.p())) ff->glDisableClientState(kBundleTexCoordArray);
        if (hasElements(m_colorAttribute.p())) ff->glDisableClientState(kBundleColorArray);
        return;
    }

    if (m_vertexCount > 0) gl->glDisableVertexAttribArray(kVertexLocation);
    if (hasElements(m_normalAttribute.p())) gl->glDisableVertexAttribArray(kNormalLocation);
    if (hasElements(m_textureCoordAttribute.p())) gl->glDisableVertexAttribArray(kTexCoordLocation);
    if (hasElements(m_colorAttribute.p())) gl->glDisableVertexAttribArray(kColorLocation);
    if (!m_genericAttributes.empty())
    {
        // Walks the recorded locations and not the attribute list, because attributes that were
        // empty or unknown to the program were never enabled.
        for (size_t i = 0; i < usage->usedGenAttribCount(); ++i)
            gl->glDisableVertexAttribArray(static_cast<unsigned int>(usage->usedGenAttrib(i)));
    }
}

ref<VertexBundle> VertexBundle::shallowCopy() const
{
    // The copy shares the value arrays and the generic attribute objects but starts without
    // buffers, so it has to be uploaded on its own. Setting another array on one bundle leaves the
    // other as it was.
    ref<VertexBundle> copy = new VertexBundle;
    copy->setVertexArray(vertexArray());
    copy->setNormalArray(normalArray());
    copy->setTextureCoordArray(textureCoordArray());
    copy->setColorArray(colorArray());
    for (const ref<VertexAttribute>& a : m_genericAttributes) copy->setGenericAttribute(a.p());
    return copy;
}

} // namespace zrf
