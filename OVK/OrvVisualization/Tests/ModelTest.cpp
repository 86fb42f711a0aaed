/*
 * Checks how a model keeps the list of views that show it and how its change notices reach them.
 * The fixture puts one quad model into two views, each attached to a viewer that counts redraw
 * requests, so a notice sent by the model shows up as a counter going up by one. The tests edit
 * the view list directly or through the views, send notices with and without an excepted view, and
 * ask the model about clipping set on a view. Unless a test resets them, the counters run on, so
 * an expected number includes the earlier steps of that test.
 */
#include "OrvVisualization/Clipping.h"
#include "OrvVisualization/Model.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/Viewer.h"

#include "Support/CountingViewer.h"
#include "Support/TestQuadModel.h"

#include "OrvCore/Plane.h"
#include "OrvCore/Str.h"


#include <gtest/gtest.h>

#include <vector>

// The model base: its name, its observing views and the notifications it sends them.

using orv::vis::test::CountingViewer;
using orv::vis::test::TestQuadModel;

namespace {

// Two attached views showing one model.
class ModelObservingViewsTest : public ::testing::Test
{
protected:
    // The counters are zeroed last, because attaching a view and adding the model may already ask
    // for redraws. The tests can then count from 0.
    ModelObservingViewsTest() : model(new TestQuadModel), first(new orv::vis::View), second(new orv::vis::View)
    {
        first->attachToViewer(&firstViewer);
        second->attachToViewer(&secondViewer);
        first->addModel(model.get());
        second->addModel(model.get());
        firstViewer.redraws = 0;
        secondViewer.redraws = 0;
    }
    // The views let go of their viewers while both viewers still exist. The members are destroyed
    // afterwards in reverse order of declaration: views, then the model, then the viewers.
    ~ModelObservingViewsTest() override
    {
        first->detachFromViewer();
        second->detachFromViewer();
    }

    std::vector<orv::vis::View*> observingViews() const
    {
        // A copy in list order, so that one comparison covers order, duplicates and length.
        std::vector<orv::vis::View*> views;
        for (size_t i = 0; i < model->internal_observingViewCount(); ++i) views.push_back(model->internal_observingView(i));
        return views;
    }

    // Viewers that only count redraw requests.
    CountingViewer firstViewer{3, 3, false};
    CountingViewer secondViewer{3, 3, false};
    orv::PtrRef<TestQuadModel> model;
    orv::PtrRef<orv::vis::View> first;
    orv::PtrRef<orv::vis::View> second;
};

} // namespace

TEST(ModelTest, InfoNamesTheModel)
{
    orv::PtrRef<TestQuadModel> model = new TestQuadModel;
    EXPECT_TRUE(model->modelInfo() == orv::Str("Model: "));
    model->setName("A");
    EXPECT_TRUE(model->name() == orv::Str("A"));
    EXPECT_TRUE(model->modelInfo() == orv::Str("Model: A"));
    EXPECT_FALSE(model->use2dPixelProjection());
    EXPECT_EQ(0u, model->internal_observingViewCount());
    // Both output pointers may be null, and a model without views answers false.
    EXPECT_FALSE(model->hasAnyObservingViewsWithClipping(nullptr, nullptr));
}

TEST_F(ModelObservingViewsTest, ViewsAreListedInTheOrderTheyAddedTheModel)
{
    EXPECT_EQ(std::vector<orv::vis::View*>({first.get(), second.get()}), observingViews());

    // No duplicate test: a view added again is listed twice, and one removal takes its first entry.
    model->internal_addView(first.get());
    EXPECT_EQ(std::vector<orv::vis::View*>({first.get(), second.get(), first.get()}), observingViews());
    model->internal_removeView(first.get());
    EXPECT_EQ(std::vector<orv::vis::View*>({second.get(), first.get()}), observingViews());

    orv::PtrRef<orv::vis::View> stranger = new orv::vis::View;
    // Removing a view that is not in the list changes nothing: the two entries stay.
    model->internal_removeView(stranger.get());
    EXPECT_EQ(2u, model->internal_observingViewCount());

    // Removing the model from a view takes that view off the list.
    first->removeModel(model.get());
    EXPECT_EQ(std::vector<orv::vis::View*>({second.get()}), observingViews());
}

TEST_F(ModelObservingViewsTest, NotificationSkipsOnlyTheExceptedView)
{
    model->notifyObservingViews(orv::vis::Model::MODEL_CHANGED, first.get());
    EXPECT_EQ(0, firstViewer.redraws);
    EXPECT_EQ(1, secondViewer.redraws);

    model->notifyObservingViews(orv::vis::Model::MODEL_CHANGED, nullptr);
    EXPECT_EQ(1, firstViewer.redraws);
    EXPECT_EQ(2, secondViewer.redraws);

    // The only observing view as the exception: nobody is told.
    second->removeModel(model.get());
    // The other counter is left at 1 from the notice above, so the 1 expected for it below means
    // that no further redraw was asked for.
    secondViewer.redraws = 0;
    model->notifyObservingViews(orv::vis::Model::MODEL_CHANGED, first.get());
    EXPECT_EQ(1, firstViewer.redraws);
    EXPECT_EQ(0, secondViewer.redraws);
}

TEST_F(ModelObservingViewsTest, SettingThe2dPixelProjectionAlwaysNotifies)
{
    // False is already the value of a new model, so this call changes nothing and still counts one
    // redraw per view.
    model->setUse2dPixelProjection(false);
    EXPECT_EQ(1, firstViewer.redraws);
    EXPECT_EQ(1, secondViewer.redraws);
    model->setUse2dPixelProjection(true);
    EXPECT_TRUE(model->use2dPixelProjection());
    EXPECT_EQ(2, firstViewer.redraws);
    EXPECT_EQ(2, secondViewer.redraws);

    // A name change tells nobody.
    model->setName("renamed");
    EXPECT_EQ(2, firstViewer.redraws);
}

TEST_F(ModelObservingViewsTest, ClippingOfAnyObservingViewIsReported)
{
    // Both start as true, so reading false afterwards proves that the call wrote them.
    bool planes = true;
    bool shadow = true;
    EXPECT_FALSE(model->hasAnyObservingViewsWithClipping(&planes, &shadow));
    EXPECT_FALSE(planes);
    EXPECT_FALSE(shadow);

    // The first view stays without planes; one clipped view is enough for a true answer.
    second->clipping()->addPlane(orv::Plane(0, 0, 1, 0));
    EXPECT_TRUE(model->hasAnyObservingViewsWithClipping(&planes, &shadow));
    EXPECT_TRUE(planes);
    EXPECT_FALSE(shadow);
    EXPECT_TRUE(model->hasAnyObservingViewsWithClipping(nullptr, nullptr));
    EXPECT_TRUE(model->hasAnyObservingViewsWithClipping(nullptr, &shadow));
    EXPECT_FALSE(shadow);
}
