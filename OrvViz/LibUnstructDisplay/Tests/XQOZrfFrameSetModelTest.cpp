/*
 * Checks how a frame set is presented to the viewer as a model. Choosing a frame index on the
 * model writes that frame's mode shape factors to the frame set's uniforms, selects the parts to
 * show and hangs their transform under the frame set's model transform. The model reads its name
 * and bounding box from the frame set when asked, so later changes there show through. An index
 * without a frame is accepted and shows nothing.
 */
#include "LibUnstructDisplay/XQOZrfFrameSetModel.h"

#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOZrfPartOptimizer.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfTransform.h"

#include <gtest/gtest.h>

namespace {

// A frame set with one frame whose optimizer holds one triangle, so its render model has one part.
zrf::ref<XQFrameSet> FrameSetModelOneTriangle()
{
    // The part and frame counts are set before frame 0 is filled and its optimizer fetched. The
    // capabilities are described by hand, so no context is needed.
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    zrf::OpenGLCapabilities caps;
    caps.configureDesktopOpenGLSupport(3, 3, true);
    frameSet->ConfigureRenderingCapabilities(caps);
    frameSet->SetOptimizeZrfParts(true);
    frameSet->SetNumParts(1);
    frameSet->SetNumFrames(1);
    frameSet->SetFrame(0, new XQFrame);
    zrf::ref<XQZrfVertexArray> vertices = new XQZrfVertexArray(3);
    (*vertices)[1] = zrf::Vector3<float>(1.0f, 0.0f, 0.0f);
    (*vertices)[2] = zrf::Vector3<float>(0.0f, 1.0f, 0.0f);
    zrf::ref<XQZrfIndexArray> indices = new XQZrfIndexArray(3);
    (*indices)[1] = 1;
    (*indices)[2] = 2;
    XQZrfPartOptimizer* optimizer = frameSet->GetFrame(0)->GetPartOptimizer();
    optimizer->AddTrianglesPart(false, 0, XQPartID(1, 1), vertices.p(), indices.p(), nullptr, nullptr, nullptr,
                                frameSet->GetPartAttributes(0), false, false);
    // Adding the triangles only hands them to the optimizer; this call turns them into the part
    // that the model later returns.
    optimizer->OptimizeParts(nullptr);
    return frameSet;
}

} // namespace

// The ID is changed after the model was made, and the name follows: -1 stands until an ID is set,
// then 7.
TEST(XQZrfFrameSetModel, NameCarriesTheFrameSetID)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    zrf::ref<XQZrfFrameSetModel> model = new XQZrfFrameSetModel(frameSet.p());
    EXPECT_EQ(zrf::String("FrameSet: -1"), model->name());
    frameSet->SetID(7);
    EXPECT_EQ(zrf::String("FrameSet: 7"), model->name());
}

// With no frames the box must still be valid, so it shrinks to a point at the origin. Once a user
// box is set it is used instead, without choosing the frame again: from (1, 2, 3) to (4, 5, 6).
TEST(XQZrfFrameSetModel, EmptyFrameSetShowsNothingAndBoxesTheUserBoxOrTheOrigin)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    zrf::ref<zrf::Transform> root = new zrf::Transform;
    frameSet->SetModelTransform(root.p());
    zrf::ref<XQZrfFrameSetModel> model = new XQZrfFrameSetModel(frameSet.p());
    model->setFrameIndex(0);
    EXPECT_EQ(0, model->frameIndex());
    zrf::Collection<zrf::Part> parts;
    model->allParts(&parts);
    EXPECT_EQ(0u, parts.size());
    EXPECT_EQ(0u, root->childCount());
    zrf::BoundingBox box = model->boundingBox();
    ASSERT_TRUE(box.isValid());
    EXPECT_DOUBLE_EQ(0.0, box.extent().length());
    EXPECT_DOUBLE_EQ(0.0, box.center().length());

    frameSet->SetUserDefinedBoundingBox(XQBox(1.0, 2.0, 3.0, 4.0, 5.0, 6.0));
    box = model->boundingBox();
    EXPECT_DOUBLE_EQ(1.0, box.min().x());
    EXPECT_DOUBLE_EQ(6.0, box.max().z());
}

TEST(XQZrfFrameSetModel, FrameIndexSetsModeShapeUniformsAndHangsPartsUnderTheModelTransform)
{
    zrf::ref<XQFrameSet> frameSet = FrameSetModelOneTriangle();
    // A negative factor shows that the two uniforms differ: the displacement keeps -0.5, while the
    // scalars get 0.5.
    frameSet->GetFrame(0)->SetModeShapeInterpolationFactor(-0.5f);
    frameSet->GetGenerator()->SetModeShapeInterpolateScalars(true);
    zrf::ref<zrf::Transform> root = new zrf::Transform;
    frameSet->SetModelTransform(root.p());
    zrf::ref<XQZrfFrameSetModel> model = new XQZrfFrameSetModel(frameSet.p());

    model->setFrameIndex(0);
    EXPECT_FLOAT_EQ(-0.5f, frameSet->GetModeShapeUniform()->floatPtr()[0]);
    EXPECT_FLOAT_EQ(0.5f, frameSet->GetModeShapeScalarUniform()->floatPtr()[0]);
    zrf::Collection<zrf::Part> parts;
    model->allParts(&parts);
    ASSERT_EQ(1u, parts.size());
    EXPECT_EQ(1u, root->childCount());
    // The part does not use the model transform itself but a child of it, so moving the root moves
    // the part too.
    EXPECT_EQ(parts[0]->transform(), root->child(0));

    // Beyond the frames, and below them, nothing is shown and the transform is emptied.
    for (int index : {1, -1}) {
        model->setFrameIndex(index);
        zrf::Collection<zrf::Part> none;
        model->allParts(&none);
        EXPECT_EQ(0u, none.size()) << index;
        EXPECT_EQ(0u, root->childCount()) << index;
    }
}
