/*
 * Checks the state a continuous-domain scalar mapper keeps outside the colour mapping itself: its
 * constants, its undefined colour, the optional above-range and below-range colours, and its
 * version number. Each test builds a fresh mapper held by a ref, so no state passes between tests.
 * The range colour getters answer twice, through the return value and the output pointer, and the
 * tests check both.
 */
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfTextureImage.h"
#include "zrfLegendTestMapper.h"

#include <gtest/gtest.h>

using namespace zrf;

TEST(ScalarMapperContinuousDomain, DefaultsAndConstants)
{
    ref<LegendTestMapper> mapper = new LegendTestMapper(0, 1);
    EXPECT_EQ(Color4ub(150, 150, 150, 255), mapper->undefinedColor());
    EXPECT_EQ(0u, mapper->version());
    // The qualified call runs the base implementation directly, bypassing virtual dispatch to a
    // derived class.
    EXPECT_EQ(0u, mapper->ScalarMapperContinuousDomain::tickValuesHint().size());
    EXPECT_FLOAT_EQ(0.99375f, ScalarMapperContinuousDomain::UNDEFINED_T_TEXTURE_COORD);
    EXPECT_FLOAT_EQ(0.05625f, ScalarMapperContinuousDomain::VALID_T_TEXTURE_COORD);
    EXPECT_EQ(16u, ScalarMapperContinuousDomain::TEXTURE_IMAGE_HEIGHT);

    mapper->setUndefinedColor(Color4ub(1, 2, 3, 4));
    EXPECT_EQ(Color4ub(1, 2, 3, 4), mapper->undefinedColor());
}

TEST(ScalarMapperContinuousDomain, OutOfRangeColorsAreIndependentFlags)
{
    ref<LegendTestMapper> mapper = new LegendTestMapper(0, 1);
    // This sentinel shows that a getter returning false leaves the caller's colour unwritten.
    const Color4ub untouched(9, 9, 9, 9);
    Color4ub c = untouched;
    EXPECT_FALSE(mapper->aboveRangeColor(&c));
    EXPECT_EQ(untouched, c);

    mapper->setAboveRangeColor(Color4ub(255, 0, 0, 255));
    EXPECT_TRUE(mapper->aboveRangeColor(&c));
    EXPECT_EQ(Color4ub(255, 0, 0, 255), c);
    c = untouched;
    EXPECT_FALSE(mapper->belowRangeColor(&c));
    EXPECT_EQ(untouched, c);

    mapper->clearAboveRangeColor();
    EXPECT_FALSE(mapper->aboveRangeColor(&c));
    EXPECT_EQ(untouched, c);

    mapper->setBelowRangeColor(Color4ub(0, 0, 255, 255));
    EXPECT_TRUE(mapper->belowRangeColor(&c));
    EXPECT_EQ(Color4ub(0, 0, 255, 255), c);
    EXPECT_FALSE(mapper->aboveRangeColor(&c));
}

TEST(ScalarMapperContinuousDomain, NullColorPointerAsserts)
{
    // Execution must continue past the failed asserts for the results to be checked. Both null
    // calls still return the flag, and each logs one line, giving two.
    Assert::ScopedFailedAction scope(Assert::CONTINUE);
    LogCaptureScope capture("orv.zrf");
    ref<LegendTestMapper> mapper = new LegendTestMapper(0, 1);
    mapper->setAboveRangeColor(Color4ub(1, 1, 1, 255));
    EXPECT_TRUE(mapper->aboveRangeColor(nullptr));
    EXPECT_FALSE(mapper->belowRangeColor(nullptr));
    EXPECT_EQ(2u, capture.lines().size());
}

// A derived mapper can report its own version through the base.
TEST(ScalarMapperContinuousDomain, VersionIsOverridable)
{
    class Versioned : public LegendTestMapper
    {
    public:
        Versioned() : LegendTestMapper(0, 1) {}
        unsigned int version() const override { return 7; }
    };
    ref<ScalarMapperContinuousDomain> mapper = new Versioned;
    EXPECT_EQ(7u, mapper->version());
}
