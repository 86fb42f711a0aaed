/*
 * Pins down the defaults, the change reporting and the scale-factor arithmetic of the scalar and
 * vector result settings. The setters checked here return whether they changed the stored state,
 * so many tests call one twice or with a nearly equal value and expect false. How near counts as
 * equal differs from setter to setter, and the tests fix that for each one they cover.
 */
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructDisplay/XQVectorSettings.h"

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQBox.h"

#include <gtest/gtest.h>

TEST(XQScalarSettings, FilteringSwitchesTheFilterRangeDisplay)
{
    zrf::ref<XQScalarSettings> settings = new XQScalarSettings;
    EXPECT_TRUE(settings->EnableFiltering(true));
    EXPECT_TRUE(settings->IsFilteringEnabled());
    EXPECT_TRUE(settings->GetShowFilterRange());
    // Asking for the state already set reports no change. Switching filtering off below also takes
    // the range display back with it.
    EXPECT_FALSE(settings->EnableFiltering(true));
    EXPECT_TRUE(settings->EnableFiltering(false));
    EXPECT_FALSE(settings->GetShowFilterRange());
}

TEST(XQScalarSettings, VisibleRangeComparesWithARelativeTolerance)
{
    struct Case
    {
        double storedMin;
        double storedMax;
        double min;
        double max;
        bool changed;
    };
    // A relative tolerance has no width around zero: 1 and 1 + 1e-13 count as equal, but 0 and
    // 1e-13 do not.
    const Case cases[] = {
        {0.0, 0.0, 0.0, 0.0, false},
        {1.0, 1.0, 1.0, 1.0 + 1e-13, false},
        {0.0, 0.0, 0.0, 1e-13, true},
        {1.0, 2.0, 1.0, 2.001, true},
    };
    for (const Case& c : cases) {
        zrf::ref<XQScalarSettings> settings = new XQScalarSettings;
        // Stores a known pair first, so that the next call is compared with it and not with the
        // defaults.
        settings->SetVisibleRange(c.storedMin, c.storedMax);
        EXPECT_EQ(c.changed, settings->SetVisibleRange(c.min, c.max)) << c.min << ", " << c.max;
    }
    zrf::ref<XQVectorSettings> vectors = new XQVectorSettings;
    EXPECT_FALSE(vectors->SetClampRange(XQRealRange(0.0, 0.0)));
    EXPECT_TRUE(vectors->SetVisibleRange(0.0, 1e-13));
}

TEST(XQScalarSettings, ResetKeepsTheResultID)
{
    zrf::ref<XQScalarSettings> settings = new XQScalarSettings;
    EXPECT_TRUE(settings->SetResultID(XQResultID(4, 1)));
    EXPECT_FALSE(settings->SetResultID(XQResultID(4, 1)));
    settings->SetAutoFullRange(false);
    settings->SetShowMinMax(true);
    EXPECT_TRUE(settings->GetContourLines().SetNumLevels(5));
    EXPECT_TRUE(settings->GetContourLines().SetSingleColor(XQByteColor::RED));
    // The settings above were moved off their defaults first, so the checks below show that the
    // reset reaches the nested contour lines too.
    settings->Reset();
    EXPECT_EQ(XQResultID(4, 1), settings->GetResultID());
    EXPECT_TRUE(settings->GetAutoFullRange());
    EXPECT_FALSE(settings->GetShowMinMax());
    EXPECT_EQ(17, settings->GetContourLines().GetNumLevels());
    EXPECT_EQ(XQByteColor::WHITE, settings->GetContourLines().GetSingleColor());
}

TEST(XQVectorSettings, ScaleFactorFollowsTheExtentRatio)
{
    zrf::ref<XQVectorSettings> settings = new XQVectorSettings;
    // These defaults are 0.2f, 0.025f and 0.003f widened to double, so comparing them with the
    // double literals 0.2, 0.025 and 0.003 would fail.
    EXPECT_EQ(0.20000000298023224, settings->GetMaxVectorModelExtentRatio());
    EXPECT_EQ(0.02500000037252903, settings->GetShaftRelativeRadius());
    EXPECT_EQ(0.003000000026077032, settings->GetNullVectorThreshold());
    // A negative ratio is refused and leaves the scale factor at 1.
    EXPECT_FALSE(settings->SetMaxVectorModelExtentRatio(-0.1));
    EXPECT_EQ(1.0, settings->GetCurrentAutoScaleFactor());
    EXPECT_TRUE(settings->SetMaxVectorModelExtentRatio(0.4));
    // The factor is divided by the old ratio and multiplied by the new one, here 1 / 0.2 * 0.4,
    // about 2. The comparison is exact, so the expression keeps that order of rounding.
    EXPECT_EQ(1.0 / 0.20000000298023224 * 0.4, settings->GetCurrentAutoScaleFactor());

    // From a zero ratio the factor is only multiplied.
    settings->SetMaxVectorModelExtentRatio(0.0);
    EXPECT_EQ(0.0, settings->GetCurrentAutoScaleFactor());
}

TEST(XQVectorSettings, AutomaticScaleFactorFromTheModelBox)
{
    zrf::ref<XQVectorSettings> settings = new XQVectorSettings;
    const XQBox box(0.0, 0.0, 0.0, 10.0, 2.0, 1.0);
    EXPECT_TRUE(settings->ComputeAutoScaleFactor(box, 4.0));
    // The longest box side, 10, counts: 10 * 0.2 / 4 gives 0.5. A divisor of 0 below falls back to
    // the factor 1.
    EXPECT_DOUBLE_EQ(10.0 * 0.20000000298023224 / 4.0, settings->GetCurrentAutoScaleFactor());
    EXPECT_TRUE(settings->ComputeAutoScaleFactor(box, 0.0));
    EXPECT_EQ(1.0, settings->GetCurrentAutoScaleFactor());
    XQBox empty;
    empty.Reset();
    settings->ComputeAutoScaleFactor(empty, 4.0);
    EXPECT_EQ(1.0, settings->GetCurrentAutoScaleFactor());
}

TEST(XQVectorSettings, SettersReportChanges)
{
    zrf::ref<XQVectorSettings> settings = new XQVectorSettings;
    EXPECT_FALSE(settings->SetColor(XQByteColor::WHITE));
    EXPECT_TRUE(settings->SetColor(XQByteColor::RED));
    EXPECT_TRUE(settings->SetDrawMode(XQ_VECTOR_DRAW_SIMPLE));
    EXPECT_FALSE(settings->SetDrawMode(XQ_VECTOR_DRAW_SIMPLE));
    // The threshold ignores a relative difference of 1e-14, whereas the scale factor below reports
    // even 1e-15 as a change.
    EXPECT_FALSE(settings->SetNullVectorThreshold(0.003000000026077032 * (1.0 + 1e-14)));
    EXPECT_TRUE(settings->SetVectorScaleFactor(1.0 + 1e-15));
    // An offset this close to the zero default counts as the same vector.
    EXPECT_FALSE(settings->SetDisplayOffsetVector(XQVector(0.0, 0.0, 1e-70)));
    EXPECT_TRUE(settings->SetDisplayOffsetVector(XQVector(0.0, 0.0, 1.0)));
    EXPECT_TRUE(settings->EnableClamping(true));
    EXPECT_TRUE(settings->SetClampRange(1.0, 2.0));
    // Both overloads write the same clamp range, so the pair stored by the line above is
    // recognised.
    EXPECT_FALSE(settings->SetClampRange(XQRealRange(1.0, 2.0)));
    EXPECT_EQ(XQ_VECTOR_NORMAL_ARROW, settings->GetVectorType());
}
