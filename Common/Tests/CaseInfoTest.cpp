// Case information and the animation and camera settings of a case.

#include "cmxAnimationSettings.h"
#include "cmxCameraSettings.h"
#include "cmxCaseInfo.h"

#include "OrvCore/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

TEST(CmxCaseInfoTest, DefaultStateAndFrameIndexFollowTheStateIds)
{
    const struct
    {
        std::vector<int> stateIds;
        int defaultStateId;
        int defaultFrameIndex;
    } rows[] = {
        {{7, 3, 7}, 7, 2},
        {{}, -1, -1},
        {{4}, 4, 0},
        {{-2, 5}, -2, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(row.stateIds));
        orv::PtrRef<cmx::AnimationSettings> settings = new cmx::AnimationSettings;
        settings->setAnimationStateIds(row.stateIds);
        EXPECT_EQ(row.stateIds, settings->animationStateIds());
        EXPECT_EQ(row.defaultStateId, settings->defaultStateId());
        EXPECT_EQ(row.defaultFrameIndex, settings->defaultFrameIndex());
    }
}

TEST(CmxCaseInfoTest, NewAnimationSettingsAnimateNothing)
{
    orv::PtrRef<cmx::AnimationSettings> settings = new cmx::AnimationSettings;
    EXPECT_FALSE(settings->modeShapeAnimation());
    EXPECT_FALSE(settings->cuttingPlaneAnimation());
    EXPECT_FALSE(settings->particleTraceAnimation());
    EXPECT_FALSE(settings->hasStartAnimation());
    EXPECT_EQ(30, settings->animatedCuttingPlaneFrameCount());
    EXPECT_EQ(2.0, settings->animatedCuttingPlaneFrameDistance());
    EXPECT_EQ(std::numeric_limits<double>::max(), settings->defaultFramesPerSecond());
    EXPECT_EQ(-1, settings->defaultStateId());

    settings->setModeShapeAnimation(12);
    settings->setAnimatedCuttingPlaneIndex(0);
    EXPECT_TRUE(settings->modeShapeAnimation());
    EXPECT_TRUE(settings->cuttingPlaneAnimation());
}

TEST(CmxCaseInfoTest, CaseInfoStoresACopyOfTheImage)
{
    orv::PtrRef<cmx::CaseInfo> info = new cmx::CaseInfo;
    EXPECT_EQ(std::numeric_limits<uint64_t>::max(), info->fileId());
    EXPECT_EQ(std::numeric_limits<uint64_t>::max(), info->fileCaseIndex());
    EXPECT_EQ(nullptr, info->image());
    EXPECT_TRUE(info->animationSettings().isNull());
    EXPECT_FALSE(info->defaultCameraSettings().isDefined());

    const unsigned char red[] = {255, 0, 0, 255};
    const unsigned char blue[] = {0, 0, 255, 255};
    orv::PtrRef<orv::Image> image = new orv::Image;
    image->setFromRgba(red, 1, 1);
    info->setImage(image.get());
    image->setFromRgba(blue, 1, 1);
    ASSERT_NE(nullptr, info->image());
    EXPECT_NE(image.get(), info->image());
    EXPECT_EQ(255, info->image()->rawPointer()[0]);
    EXPECT_EQ(0, info->image()->rawPointer()[2]);
}
