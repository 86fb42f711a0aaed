// The viewer defaults of the export's property builder: one "viewer" set, the first one of the collection,
// holding the keys as given, a later value replacing an earlier one.

#include "OrvExport/PropertyBuilderXQFx.h"

#include "OrvUnstructGrid/ViewerPropertyHandler.h"

#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Variant.h"

#include <gtest/gtest.h>

using orv::PropertySet;
using orv::PropertySetCollection;
using orv::PtrRef;
using orv::Str;
using orv::exp::PropertyBuilderXQFx;
using orv::ug::ViewerPropertyHandler;

// Checks the set twice, first while the builder exists and again after its scope has ended, so the
// values must live in the collection and not depend on the builder.
TEST(PropertyBuilderXQFxTest, ViewerDefaultsGoIntoOneViewerSet)
{
    PtrRef<PropertySetCollection> sets = new PropertySetCollection;
    PtrRef<orv::ImageResources> images = new orv::ImageResources;
    {
        PropertyBuilderXQFx builder(sets.get(), images.get());
        builder.addStartAnimation(true);
        // The first add creates the set, and it holds just the key that was given: the builder
        // fills in no defaults for the others.
        ASSERT_EQ(1u, sets->count());
        PropertySet* viewer = sets->propertySetOfType(Str("viewer"), 0);
        ASSERT_NE(nullptr, viewer);
        ASSERT_EQ(1u, viewer->allKeys().size());
        EXPECT_EQ(orv::Variant(true), viewer->value("start_animation"));

        // The second call must overwrite the first: 25.0 goes in, then 10.0, and 10.0 is what is
        // read back below.
        builder.addDefaultFramesPerSecond(25.0);
        builder.addDefaultFramesPerSecond(10.0);
        // One call fills three keys: index 2, 30 frames and a distance of 0.5 per frame.
        builder.addAnimatedCuttingPlane(2, 30, 0.5);
        builder.addAnimationFirstFrameDelay(250);
        builder.addAnimationLastFrameDelay(500);
        builder.addNumberOfParticleTraceAnimationSteps(40);
        builder.addViewTitle(Str("Front"));
    }
    ASSERT_EQ(1u, sets->count());
    PropertySet* viewer = sets->propertySetOfType(Str("viewer"), 0);
    EXPECT_EQ(orv::Variant(10.0), viewer->value("animation_fps"));
    EXPECT_EQ(orv::Variant(2), viewer->value("cutting_plane_index_to_animate"));
    EXPECT_EQ(orv::Variant(30), viewer->value("cutting_plane_anim_num_frames"));
    EXPECT_EQ(orv::Variant(0.5), viewer->value("cutting_plane_anim_per_frame_distance"));
    // These values are read through the handler instead of by key, so the test fails if the
    // builder and the handler stop agreeing on a key name.
    ViewerPropertyHandler handler(viewer);
    EXPECT_EQ(250, handler.firstFrameDelay());
    EXPECT_EQ(500, handler.lastFrameDelay());
    EXPECT_EQ(40, handler.numberOfParticleTraceAnimationSteps());
    EXPECT_EQ("Front", handler.viewTitle().toStdString());
    EXPECT_TRUE(handler.hasStartAnimation());
}

TEST(PropertyBuilderXQFxTest, KeysGoIntoTheFirstOfTwoViewerSets)
{
    PtrRef<PropertySetCollection> sets = new PropertySetCollection;
    PtrRef<PropertySet> first = new PropertySet(Str("viewer"));
    PtrRef<PropertySet> second = new PropertySet(Str("viewer"));
    sets->addPropertySet(first.get());
    sets->addPropertySet(second.get());
    // The builder is a temporary, gone at the end of this statement, and gets null for the images,
    // which a frame rate does not need.
    PropertyBuilderXQFx(sets.get(), nullptr).addDefaultFramesPerSecond(12.0);
    EXPECT_EQ(2u, sets->count());
    EXPECT_EQ(orv::Variant(12.0), first->value("animation_fps"));
    // The later set stays empty, so the value is neither duplicated nor moved to the set added
    // last.
    EXPECT_TRUE(second->allKeys().empty());
}
