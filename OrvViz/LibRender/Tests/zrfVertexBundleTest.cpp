/*
 * Checks how VertexBundle keeps its arrays and how it uses them for drawing. The first test works
 * on the lists alone; the second counts recorded OpenGL calls and looks at the sharing of buffer
 * objects. A VertexBundleUsage carries the state of one use from the start call to
 * finishUseBundle().
 */
#include "LibCore/zrfArray.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfVertexBundle.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfVertexBundleUsage.h"
#include "Support/zrfRecordingGLTestFixture.h"
#include "Support/zrfRecordingOpenGLFunctions.h"

#include <gtest/gtest.h>

using namespace zrf;

// Attributes are replaced by name but removed by pointer, which is why two different objects share
// the name "a_value".
TEST(VertexBundle, GenericAttributesReplaceInPlaceAndRemoveByIdentity)
{
    ref<Array<float>> data = new Array<float>(3);
    ref<VertexAttribute> first = new FloatVertexAttribute("a_value", data.p());
    ref<VertexAttribute> second = new FloatVertexAttribute("a_value", data.p());
    ref<VertexAttribute> other = new FloatVertexAttribute("a_other", data.p());

    VertexBundle bundle;
    bundle.setGenericAttribute(first.p());
    bundle.setGenericAttribute(other.p());
    // Setting the same object again must not add a second entry, so the count stays at 2.
    bundle.setGenericAttribute(first.p());
    EXPECT_EQ(2u, bundle.genericAttributeCount());
    // The new object takes over slot 0 from the one with its name, so the order of the attributes
    // is kept.
    bundle.setGenericAttribute(second.p());
    EXPECT_EQ(2u, bundle.genericAttributeCount());
    EXPECT_EQ(second.p(), bundle.genericAttribute(0));
    // The first object was replaced and is no longer in the bundle. Its name still matches an
    // entry, yet nothing may be removed.
    bundle.removeGenericAttribute(first.p());
    EXPECT_EQ(2u, bundle.genericAttributeCount());
    bundle.removeGenericAttribute(second.p());
    bundle.removeGenericAttribute(other.p());
    EXPECT_EQ(0u, bundle.genericAttributeCount());

    ref<Array<Vector3<float>>> empty = new Array<Vector3<float>>;
    bundle.setVertexArray(empty.p());
    EXPECT_EQ(0u, bundle.vertexCount());
    // A shallow copy refers to the same array object, even an empty one.
    ref<VertexBundle> copy = bundle.shallowCopy();
    EXPECT_EQ(empty.p(), copy->vertexArray());
}

class VertexBundleGL : public RecordingGLTestFixture<>
{
protected:
};

TEST_F(VertexBundleGL, VertexArrayAloneEnablesAndDisablesOnlyItself)
{
    ref<Array<Vector3<float>>> vertices = new Array<Vector3<float>>(3);
    VertexBundle bundle;
    bundle.setVertexArray(vertices.p());

    m_recording->clearCalls();
    VertexBundleUsage usage;
    bundle.useBundle(context(), &usage, nullptr);
    // Takes the usage filled by the call before it, so that exactly the one enabled attribute is
    // disabled again.
    bundle.finishUseBundle(context(), &usage);
    EXPECT_EQ(1, m_recording->callCount("glEnableVertexAttribArray"));
    EXPECT_EQ(1, m_recording->callCount("glDisableVertexAttribArray"));

    m_recording->clearCalls();
    VertexBundleUsage ffUsage;
    bundle.useBundleFixedFunction(context(), &ffUsage);
    bundle.finishUseBundle(context(), &ffUsage);
    EXPECT_TRUE(ffUsage.fixedFunction());
    // The fixed-function path must leave generic vertex attributes alone.
    EXPECT_EQ(0, m_recording->callCount("glEnableVertexAttribArray"));

    // Uploaded bundles are shared with their shallow copies through the resource manager.
    bundle.createUploadBufferObjectsGPU(context());
    ref<VertexBundle> copy = bundle.shallowCopy();
    // The copy starts without buffer objects although its source has been uploaded; it gets them
    // through its own upload call.
    EXPECT_EQ(0u, copy->bufferObjectCount());
    copy->createUploadBufferObjectsGPU(context());
    EXPECT_EQ(1u, copy->bufferObjectCount());
    // Both bundles hold the same vertex array, so the manager has one buffer object and not two.
    EXPECT_EQ(1u, context()->resourceManager()->bufferObjectCount());
    bundle.releaseBufferObjectsGPU();
    EXPECT_EQ(0u, bundle.bufferObjectCount());
}
