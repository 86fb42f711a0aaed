/*
 * Checks the per-part result containers for scalars, vectors, displacements, symmetric tensors and
 * visibility flags, which keep their values in the data library's arrays. Values go in through
 * single, bulk or raw pointer writes and are read back through the getters. Where sharing matters,
 * the address is compared with the library object reached through the private accessor. Undefined
 * entries are left out of scalar and vector ranges, while displacement positions know no such
 * marker. Tests that provoke assertions first switch the failed action to CONTINUE, so that the
 * call returns and its log text can be checked.
 */
#include "OrvUnstructGrid/DataPartDisplacement.h"
#include "OrvUnstructGrid/DataPartDisplacement_p.h"
#include "OrvUnstructGrid/DataPartScalar.h"
#include "OrvUnstructGrid/DataPartScalar_p.h"
#include "OrvUnstructGrid/DataPartSymmetricTensor.h"
#include "OrvUnstructGrid/DataPartVector.h"
#include "OrvUnstructGrid/DataPartVisibility.h"

#include "UgTestSupport.h"

#include "OrvCore/Constants.h"
#include "OrvCore/PtrRef.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

using orv::PtrRef;
using orv::SymmetricTensor;
using orv::Vec3d;
using namespace orv::ug;

namespace {

// The marker expected for a missing value. Being the largest double, it would swamp every maximum
// if a range did not skip it.
const double UNDEFINED = std::numeric_limits<double>::max();

} // namespace

TEST(DataPartScalar, RangesSkipUndefinedValues)
{
    PtrRef<DataPartScalar> part = new DataPartScalar;
    double min = 0.0;
    double max = 0.0;
    EXPECT_FALSE(part->valueRange(&min, &max));
    part->resize(3);
    EXPECT_EQ(UNDEFINED, part->value(0));
    // Resizing fills the new entries with the marker, so three entries still give no range. The
    // failed call leaves the outputs as they were.
    EXPECT_FALSE(part->valueRange(&min, &max));
    EXPECT_EQ(0.0, min);

    // Entry 1 stays undefined between the two real values, so the range has to step over it.
    part->setValue(0, 5.0);
    part->setValue(2, -2.0);
    ASSERT_TRUE(part->valueRange(&min, &max));
    EXPECT_EQ(-2.0, min);
    EXPECT_EQ(5.0, max);

    // Reading past the end gives the marker, and writing there is ignored without growing the
    // part.
    EXPECT_EQ(UNDEFINED, part->value(5));
    part->setValue(5, 1.0);
    part->setValue(orv::UNDEFINED_SIZE_T, 1.0);
    EXPECT_EQ(3u, part->count());
    EXPECT_EQ(5.0, part->value(0));

    // This write goes round setValue(), so updateMinMax() is called before the range is asked for
    // again.
    part->rawValuePointer()[1] = 9.0;
    part->updateMinMax();
    ASSERT_TRUE(part->valueRange(&min, &max));
    EXPECT_EQ(9.0, max);

    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    EXPECT_FALSE(part->valueRange(nullptr, &max));
    EXPECT_TRUE(ugLogged(capture, "min and max cannot be NULL"));
}

TEST(DataPartScalar, BulkSettersCopyIntoTheDataLibraryStorage)
{
    PtrRef<DataPartScalar> part = new DataPartScalar;
    // Borrowed from the part and fetched before any values are set. The checks below rely on the
    // part keeping this same object.
    const XQDataPartScalarResult* xqPart = DataPartScalarPrivate::get(part.get())->xqPart();
    part->setValues({1.0, UNDEFINED, 3.0});
    EXPECT_EQ(xqPart->GetResults()->GetData(), part->rawValuePointer());
    EXPECT_EQ(3.0, xqPart->GetValue(2));

    // 3.0e38 is below FLT_MAX and still becomes undefined, so the conversion uses a threshold and
    // not an exact match. Only 2.5 and -1 are left for the range.
    const float floats[] = {FLT_MAX, 2.5f, 3.0e38f, -1.0f};
    part->setValuesFloat(floats, 4);
    EXPECT_EQ(UNDEFINED, part->value(0));
    EXPECT_EQ(UNDEFINED, part->value(2));
    double min = 0.0;
    double max = 0.0;
    ASSERT_TRUE(part->valueRange(&min, &max));
    EXPECT_EQ(-1.0, min);
    EXPECT_EQ(2.5, max);

    part->setValues(std::vector<double>());
    EXPECT_EQ(0u, part->count());
    // Refilled first, so that the zero after a null pointer shows a real clearing, even though a
    // count of 3 was passed.
    part->setValues({4.0});
    part->setValues(nullptr, 3);
    EXPECT_EQ(0u, part->count());

    EXPECT_EQ(UNDEFINED, part->nodeAverageValue(0));
    EXPECT_FALSE(part->hasNodeAverageValues());
}

TEST(DataPartVector, MagnitudeRangeOfDefinedVectors)
{
    PtrRef<DataPartVector> part = new DataPartVector;
    EXPECT_EQ(orv::UNDEFINED_VECTOR, part->value(0));
    EXPECT_EQ(nullptr, part->rawValuePointer());
    // The lengths are sqrt(9 + 16) = 5 and 1.
    part->setValues({Vec3d(3, 4, 0), Vec3d(0, 0, 1)});
    double min = 0.0;
    double max = 0.0;
    ASSERT_TRUE(part->magnitudeRange(&min, &max));
    EXPECT_DOUBLE_EQ(1.0, min);
    EXPECT_DOUBLE_EQ(5.0, max);

    part->resize(3);
    EXPECT_EQ(orv::UNDEFINED_VECTOR, part->value(2));
    ASSERT_TRUE(part->magnitudeRange(&min, &max));
    EXPECT_DOUBLE_EQ(5.0, max);
    // Taking out the vector of length 5 must bring the maximum down to 1, so the range cannot be
    // one that only widens.
    part->setValueUndefined(0);
    ASSERT_TRUE(part->magnitudeRange(&min, &max));
    EXPECT_DOUBLE_EQ(1.0, max);

    // One undefined component is enough to leave the whole vector out. Only (0, 0, 2) counts, so
    // both ends of the range are 2.
    const float floats[] = {0, 0, 2, 1, FLT_MAX, 0};
    part->setValuesFloat(floats, 2);
    EXPECT_EQ(UNDEFINED, part->value(1).y());
    ASSERT_TRUE(part->magnitudeRange(&min, &max));
    EXPECT_DOUBLE_EQ(2.0, min);
    EXPECT_DOUBLE_EQ(2.0, max);

    part->setValues(std::vector<Vec3d>());
    EXPECT_EQ(0u, part->count());
    EXPECT_FALSE(part->magnitudeRange(&min, &max));
}

TEST(DataPartDisplacement, PositionsLiveInTheNodeArray)
{
    PtrRef<DataPartDisplacement> part = new DataPartDisplacement;
    // Borrowed from the part, to watch the version and the bounding box that the setters affect.
    XQNodes* nodes = DataPartDisplacementPrivate::get(part.get())->xqPart()->GetNodes();
    ASSERT_NE(nullptr, nodes);
    const double xyz[] = {1, 2, 3, 4, 5, 6};
    part->setValues(xyz, 2);
    EXPECT_EQ(Vec3d(4, 5, 6), part->value(1));
    EXPECT_EQ(&nodes->GetNodePtr()->x, part->rawValuePointer());

    // The box is computed first so that it is known to be current. Its being stale afterwards is
    // then the work of setValue().
    nodes->ComputeBoundingBox();
    const int version = nodes->GetVersion();
    part->setValue(0, Vec3d(7, 8, 9));
    EXPECT_EQ(version + 1, nodes->GetVersion());
    EXPECT_TRUE(nodes->IsBoundingBoxStale());
    // Index 2 is past the end, so nothing is stored and the version does not move.
    part->setValue(2, Vec3d(0, 0, 0));
    EXPECT_EQ(version + 1, nodes->GetVersion());

    // Unlike in the other parts here, an empty vector leaves the positions alone. A null pointer
    // with count 0 clears them.
    part->setValues(std::vector<Vec3d>());
    EXPECT_EQ(2u, part->count());
    part->setValues(nullptr, 0);
    EXPECT_EQ(0u, part->count());

    const float floats[] = {FLT_MAX, 0, 0};
    part->setValuesFloat(floats, 1);
    // FLT_MAX is merely widened to double here and not turned into the undefined marker.
    EXPECT_EQ(static_cast<double>(FLT_MAX), part->value(0).x());
    part->resize(3);
    EXPECT_EQ(3u, part->count());
    EXPECT_EQ(static_cast<double>(FLT_MAX), part->value(0).x());
}

TEST(DataPartSymmetricTensor, ViewsReadAndWriteTheStoredDoubles)
{
    PtrRef<DataPartSymmetricTensor> part = new DataPartSymmetricTensor;
    part->resize(2);
    // A reference into the part's storage, so it is not used again once setValues() below has
    // replaced the contents.
    const SymmetricTensor& undefined = part->value(1);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(UNDEFINED, undefined.rawPointer()[k]);

    double p[18];
    for (int k = 0; k < 18; ++k) p[k] = k;
    part->setValues(p, 3);
    EXPECT_EQ(3u, part->count());
    SymmetricTensor& third = part->value(2);
    EXPECT_EQ(SymmetricTensor(12, 13, 14, 15, 16, 17), third);
    third.xy() = -1.0;
    // Tensors lie one after another, six doubles each, and xy is the fourth component: 2 * 6 + 3 =
    // 15.
    EXPECT_EQ(-1.0, part->rawValuePointer()[15]);

    part->setValue(0, SymmetricTensor(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(6.0, part->rawValuePointer()[5]);
    part->setValueUndefined(1);
    EXPECT_EQ(UNDEFINED, part->rawValuePointer()[6]);

    part->setValues({SymmetricTensor(1, 2, 3, 4, 5, 6), SymmetricTensor(7, 8, 9, 10, 11, 12)});
    ASSERT_EQ(2u, part->count());
    for (int k = 0; k < 12; ++k) EXPECT_EQ(k + 1.0, part->rawValuePointer()[k]);
    EXPECT_EQ(SymmetricTensor(7, 8, 9, 10, 11, 12), part->value(1));
    part->setValues({SymmetricTensor(1, 1, 1, 0, 0, 0)});
    EXPECT_EQ(1u, part->count());
    EXPECT_EQ(SymmetricTensor(1, 1, 1, 0, 0, 0), part->value(0));
    part->setValues(std::vector<SymmetricTensor>());
    EXPECT_EQ(0u, part->count());

    // The part is empty by now. Reading it asserts, yet with CONTINUE the call still returns a
    // tensor of undefined components.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    EXPECT_EQ(UNDEFINED, part->value(0).xx());
    EXPECT_TRUE(ugLogged(capture, "i < static_cast<size_t>(m_xqPart->GetNumTensors())"));
}

TEST(DataPartVisibility, OnlyOneIsVisible)
{
    PtrRef<DataPartVisibility> part = new DataPartVisibility;
    part->setValues({true, false, true});
    EXPECT_TRUE(part->value(0));
    EXPECT_FALSE(part->value(1));
    // Only the stored value 1 reads as visible. The 2 put in through the raw pointer does not, nor
    // does an index past the end.
    part->rawValuePointer()[2] = 2;
    EXPECT_FALSE(part->value(2));
    EXPECT_FALSE(part->value(3));

    part->resize(4);
    EXPECT_TRUE(part->value(0));
    // Entries added by growing start invisible.
    EXPECT_FALSE(part->value(3));
    part->setValue(3, true);
    EXPECT_TRUE(part->value(3));

    const bool flags[] = {false, true};
    part->setValues(flags, 2);
    EXPECT_EQ(2u, part->count());
    EXPECT_TRUE(part->value(1));
    part->setValues(std::vector<bool>());
    EXPECT_EQ(0u, part->count());
}

TEST(PartResults, CountsBeyondTheIntLimitAreRefused)
{
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    PtrRef<DataPartScalar> scalar = new DataPartScalar;
    scalar->setValues({1.0});
    // Only one double stands behind this pointer, so the count of 2^31 has to be refused before
    // anything is read. It is one more than the largest int, 2147483647.
    const double value = 0.0;
    scalar->setValues(&value, static_cast<size_t>(1) << 31);
    scalar->resize(orv::UNDEFINED_SIZE_T);
    // Both refused calls leave the single earlier value in place.
    EXPECT_EQ(1u, scalar->count());
    EXPECT_TRUE(ugLogged(capture, "valueCount < static_cast<unsigned int>(std::numeric_limits<int>::max())"));
    EXPECT_TRUE(ugLogged(capture, "count < static_cast<unsigned int>(std::numeric_limits<int>::max())"));

    PtrRef<DataPartVector> vector = new DataPartVector;
    vector->resize(static_cast<size_t>(1) << 32);
    EXPECT_EQ(0u, vector->count());
    PtrRef<DataPartVisibility> visibility = new DataPartVisibility;
    visibility->resize(static_cast<size_t>(1) << 32);
    EXPECT_EQ(0u, visibility->count());
}
