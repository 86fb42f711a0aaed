/*
 * Checks the principal values and vectors, von Mises value, arithmetic and caching of
 * SymmetricTensor, and of SharedMemorySymmetricTensor, which works on an array of the caller. A
 * table of PrincipalCase runs through one parameterized test; the others cover repeated values,
 * huge and undefined components, and when cached results go stale. The caching tests depend on the
 * order of their lines, because a query fills the cache that later lines rely on.
 */
#include "OrvCore/SharedMemorySymmetricTensor.h"
#include "OrvCore/SymmetricTensor.h"
#include "OrvCore/Vec3d.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using orv::SharedMemorySymmetricTensor;
using orv::SymmetricTensor;
using orv::Vec3d;

namespace {

// An absolute limit, meant for components of ordinary size; tests with huge or tiny values use
// limits scaled to them.
const double TENSOR_TEST_TOLERANCE = 1e-12;

void expectVectorNear(const Vec3d& expected, const Vec3d& actual, double tolerance = TENSOR_TEST_TOLERANCE)
{
    EXPECT_NEAR(expected.x(), actual.x(), tolerance);
    EXPECT_NEAR(expected.y(), actual.y(), tolerance);
    EXPECT_NEAR(expected.z(), actual.z(), tolerance);
}

// A NaN is unequal to everything, itself included, so a comparison with an expected vector can't
// search for it.
bool vectorHasNan(const Vec3d& v)
{
    return std::isnan(v.x()) || std::isnan(v.y()) || std::isnan(v.z());
}

// Components come in the order xx, yy, zz, xy, yz, zx. Values run from largest to smallest, except
// when zz, yz and zx are all 0: then the two in-plane values come first and the 0 is third, as in
// {-1, -2, 0}.
struct PrincipalCase
{
    // Becomes part of the GoogleTest name, so it must be unique and made of letters and digits
    // only.
    const char* name;
    double components[6];
    double values[3];
    double vonMises;
};

class PrincipalValuesTest : public testing::TestWithParam<PrincipalCase>
{
};

} // namespace

TEST_P(PrincipalValuesTest, ValuesInOrderWithoutNan)
{
    const PrincipalCase& c = GetParam();
    const double* s = c.components;
    const SymmetricTensor tensor(s[0], s[1], s[2], s[3], s[4], s[5]);
    EXPECT_NEAR(c.values[0], tensor.firstPrincipalValue(), 1e-8);
    EXPECT_NEAR(c.values[1], tensor.secondPrincipalValue(), 1e-8);
    EXPECT_NEAR(c.values[2], tensor.thirdPrincipalValue(), 1e-8);
    EXPECT_NEAR(c.vonMises, tensor.vonMises(), 1e-12);
    // The zero and hydrostatic cases have equal values, for which no single direction is defined;
    // the vectors must still hold numbers.
    EXPECT_FALSE(vectorHasNan(tensor.firstPrincipalVector()));
    EXPECT_FALSE(vectorHasNan(tensor.secondPrincipalVector()));
    EXPECT_FALSE(vectorHasNan(tensor.thirdPrincipalVector()));
}

// The von Mises value is the root of half the sum of squared differences between the principal
// values. For InPlaneShear, 3, 1 and 0 give (4 + 1 + 9) / 2 = 7; for Diagonal, (1 + 1 + 4) / 2 =
// 3.
INSTANTIATE_TEST_SUITE_P(
    SymmetricTensor, PrincipalValuesTest,
    testing::Values(PrincipalCase{"Zero", {0, 0, 0, 0, 0, 0}, {0, 0, 0}, 0},
                    PrincipalCase{"Diagonal", {3, 2, 1, 0, 0, 0}, {3, 2, 1}, std::sqrt(3.0)},
                    PrincipalCase{"Negative", {-1, -2, -3, 0, 0, 0}, {-1, -2, -3}, std::sqrt(3.0)},
                    PrincipalCase{"InPlaneNegative", {-1, -2, 0, 0, 0, 0}, {-1, -2, 0}, std::sqrt(3.0)},
                    PrincipalCase{"InPlaneShear", {2, 2, 0, 1, 0, 0}, {3, 1, 0}, std::sqrt(7.0)},
                    PrincipalCase{"Hydrostatic", {5, 5, 5, 0, 0, 0}, {5, 5, 5}, 0},
                    PrincipalCase{"HydrostaticTenth", {0.1, 0.1, 0.1, 0, 0, 0}, {0.1, 0.1, 0.1}, 0},
                    PrincipalCase{"HydrostaticSevenTenths", {0.7, 0.7, 0.7, 0, 0, 0}, {0.7, 0.7, 0.7}, 0},
                    PrincipalCase{"Uniaxial", {1, 0, 0, 0, 0, 0}, {1, 0, 0}, 1},
                    PrincipalCase{"PureShear", {0, 0, 0, 1, 0, 0}, {1, -1, 0}, std::sqrt(3.0)},
                    PrincipalCase{"General", {1, 2, 3, 0.5, -0.25, 0.75}, {3.2555149431197057, 2.2045655851328836, 0.53991947174741}, 2.3717082451262845}),
    [](const testing::TestParamInfo<PrincipalCase>& info) { return std::string(info.param.name); });

TEST(SymmetricTensorTest, PrincipalVectorsHaveTheValuesAsLength)
{
    const SymmetricTensor diagonal(3, 2, 1, 0, 0, 0);
    expectVectorNear(Vec3d(3, 0, 0), diagonal.firstPrincipalVector());
    expectVectorNear(Vec3d(0, 2, 0), diagonal.secondPrincipalVector());
    expectVectorNear(Vec3d(0, 0, 1), diagonal.thirdPrincipalVector());

    // The vector is the direction times the signed value, so a value of -1 along x points to -x.
    expectVectorNear(Vec3d(-1, 0, 0), SymmetricTensor(-1, -2, -3, 0, 0, 0).firstPrincipalVector());

    const SymmetricTensor inPlane(-1, -2, 0, 0, 0, 0);
    EXPECT_EQ(0.0, inPlane.thirdPrincipalValue());
    // A value of 0 scales its direction to the zero vector.
    EXPECT_EQ(Vec3d(0, 0, 0), inPlane.thirdPrincipalVector());

    const SymmetricTensor shear(2, 2, 0, 1, 0, 0);
    const Vec3d first = shear.firstPrincipalVector();
    // The value 3 belongs to the direction (1, 1, 0), so x and y are both 3 / sqrt(2), about 2.12.
    EXPECT_NEAR(3.0, first.length(), TENSOR_TEST_TOLERANCE);
    EXPECT_NEAR(first.x(), first.y(), TENSOR_TEST_TOLERANCE);
    EXPECT_EQ(0.0, first.z());
    EXPECT_EQ(0.0, shear.thirdPrincipalValue());

    const SymmetricTensor hydrostatic(5, 5, 5, 0, 0, 0);
    EXPECT_EQ(5.0, hydrostatic.firstPrincipalValue());
    EXPECT_EQ(5.0, hydrostatic.thirdPrincipalValue());
    // With three equal values the vector is zero although the value is 5, so here its length
    // doesn't give the value.
    EXPECT_EQ(Vec3d(0, 0, 0), hydrostatic.secondPrincipalVector());

    // Each principal vector is an eigenvector: T v = value v.
    const SymmetricTensor general(1, 2, 3, 0.5, -0.25, 0.75);
    const Vec3d v = general.secondPrincipalVector();
    expectVectorNear(v * general.secondPrincipalValue(), general * v, 1e-9);

    const SymmetricTensor uniaxial(1, 0, 0, 0, 0, 0);
    EXPECT_EQ(1.0, uniaxial.firstPrincipalValue());
    EXPECT_EQ(0.0, uniaxial.thirdPrincipalValue());
}

TEST(SymmetricTensorTest, NearHydrostaticGivesThreeEqualValues)
{
    for (const double v : {0.1, 0.7, 1e-20, 3.3e5})
    {
        const SymmetricTensor tensor(v, v, v, 0, 0, 0);
        // The three values must be exactly equal, because rounding differences between them would
        // look like distinct directions.
        EXPECT_EQ(tensor.firstPrincipalValue(), tensor.secondPrincipalValue()) << v;
        EXPECT_EQ(tensor.firstPrincipalValue(), tensor.thirdPrincipalValue()) << v;
        // The limit scales with v; a fixed 1e-12 would accept any tiny result for 1e-20.
        EXPECT_NEAR(v, tensor.firstPrincipalValue(), v * 1e-15);
        EXPECT_FALSE(vectorHasNan(tensor.firstPrincipalVector())) << v;
    }
}

TEST(SymmetricTensorTest, UndefinedMarkerAndHugeComponents)
{
    // 1e308 is just below DBL_MAX (about 1.8e308), so squaring a component would already overflow.
    // The limit 1e293 is a relative error of 1e-15.
    const SymmetricTensor huge(0, 0, 0, 0, 0, 1e308);
    // Eigenvalues +zx, 0 and -zx: computed without overflow.
    EXPECT_NEAR(1e308, huge.firstPrincipalValue(), 1e293);
    EXPECT_NEAR(0.0, huge.secondPrincipalValue(), 1e293);
    EXPECT_NEAR(-1e308, huge.thirdPrincipalValue(), 1e293);
    EXPECT_FALSE(vectorHasNan(huge.thirdPrincipalVector()));
    EXPECT_FALSE(vectorHasNan(huge.firstPrincipalVector()));
    EXPECT_NEAR(huge.firstPrincipalVector().x(), huge.firstPrincipalVector().z(), 1e293);
    // Huge but valid components must not be taken for the undefined marker.
    EXPECT_NE(orv::UNDEFINED_VECTOR, huge.firstPrincipalVector());

    for (int i = 0; i < 6; ++i)
    {
        double c[6] = {1, 2, 3, 0, 0, 0};
        // One DBL_MAX in any of the six places makes the whole tensor undefined, even when the
        // other components are ordinary.
        c[i] = DBL_MAX;
        const SymmetricTensor undefined(c[0], c[1], c[2], c[3], c[4], c[5]);
        EXPECT_EQ(DBL_MAX, undefined.firstPrincipalValue()) << i;
        EXPECT_EQ(DBL_MAX, undefined.secondPrincipalValue()) << i;
        EXPECT_EQ(DBL_MAX, undefined.thirdPrincipalValue()) << i;
        EXPECT_EQ(orv::UNDEFINED_VECTOR, undefined.firstPrincipalVector()) << i;
        EXPECT_EQ(orv::UNDEFINED_VECTOR, undefined.thirdPrincipalVector()) << i;
    }
}

TEST(SymmetricTensorTest, ArithmeticComparisonAndDeviator)
{
    const SymmetricTensor a(1, 2, 3, 4, 5, 6);
    EXPECT_NE(a, SymmetricTensor(1, 2, 3, 4, 5, 7));
    EXPECT_EQ(SymmetricTensor(2, 4, 6, 8, 10, 12), a + a);
    EXPECT_EQ(SymmetricTensor(), a - a);
    EXPECT_EQ(SymmetricTensor(0.5, 1, 1.5, 2, 2.5, 3), a / 2.0);
    EXPECT_EQ(SymmetricTensor(2, 4, 6, 8, 10, 12), a * 2.0);
    EXPECT_EQ(6.0, a.trace());
    // The mean, 6 / 3 = 2, comes off the diagonal only; the shear components stay.
    EXPECT_EQ(SymmetricTensor(-1, 0, 1, 4, 5, 6), a.deviator());
    EXPECT_EQ(SymmetricTensor(1, 1, 1, 0, 0, 0), SymmetricTensor::identity());
    // Multiplying by (1, 1, 1) adds up each matrix row, which shows where xy = 4, yz = 5 and zx =
    // 6 belong.
    EXPECT_EQ(Vec3d(1 + 4 + 6, 4 + 2 + 5, 6 + 5 + 3), a * Vec3d(1, 1, 1));
    const SymmetricTensor withNan(std::nan(""), 0, 0, 0, 0, 0);
    EXPECT_FALSE(withNan == withNan);

    SymmetricTensor b(a);
    b += a;
    b -= a;
    b *= 3.0;
    b /= 3.0;
    // Exact equality holds because these small whole numbers are multiplied and divided without
    // rounding.
    EXPECT_EQ(a, b);
    EXPECT_EQ(5.0, b.rawPointer()[4]);
}

TEST(SymmetricTensorTest, CachesUntilAModifiableReferenceIsHandedOut)
{
    SymmetricTensor tensor(1, 0, 0, 0, 0, 0);
    EXPECT_EQ(1.0, tensor.vonMises());
    EXPECT_EQ(1.0, tensor.firstPrincipalValue());
    // Asking for the modifiable reference discards the values cached by the two queries above.
    tensor.xx() = 4;
    EXPECT_EQ(4.0, tensor.vonMises());
    EXPECT_EQ(4.0, tensor.firstPrincipalValue());

    // Staleness is marked when the reference is handed out, not when it is written through.
    double& xx = tensor.xx();
    // This query fills the cache again after the reference was taken, so the later write of 9
    // through it goes unnoticed.
    EXPECT_EQ(4.0, tensor.firstPrincipalValue());
    xx = 9;
    EXPECT_EQ(4.0, tensor.firstPrincipalValue());
    // Vectors asked for later still belong to the cached values.
    EXPECT_EQ(Vec3d(4, 0, 0), tensor.firstPrincipalVector());
    // set() marks the cache stale again, which brings the results back in step with the
    // components.
    tensor.set(2, 0, 0, 0, 0, 0);
    EXPECT_EQ(2.0, tensor.firstPrincipalValue());

    const SymmetricTensor copy(tensor);
    EXPECT_EQ(2.0, copy.vonMises());
    EXPECT_NE(tensor.rawPointer(), copy.rawPointer());
}

TEST(SymmetricTensorTest, SharedMemoryWritesThroughAndCachesPerAddress)
{
    // Two tensors of six components in a row; the second starts at data + 6.
    double data[12] = {1, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0};
    SharedMemorySymmetricTensor shared(data);
    EXPECT_EQ(data, shared.rawPointer());
    shared.set(2, 0, 0, 0, 0, 0);
    EXPECT_EQ(2.0, data[0]);
    shared.yy() = 3;
    EXPECT_EQ(3.0, data[1]);
    // Assignment copies the components into the shared array and doesn't bind to another one, so
    // data[1] goes from 3 back to 0.
    shared = SymmetricTensor(5, 0, 0, 0, 0, 0);
    EXPECT_EQ(5.0, data[0]);
    EXPECT_EQ(0.0, data[1]);
    EXPECT_EQ(5.0, shared.firstPrincipalValue());
    EXPECT_EQ(5.0, shared.vonMises());

    // The same address keeps the cached values even though the array changed underneath.
    data[0] = 6;
    shared.setSharedData(data);
    EXPECT_EQ(5.0, shared.firstPrincipalValue());
    EXPECT_EQ(5.0, shared.vonMises());

    // A different address discards the cache. Going back to data then computes afresh and finds
    // the 6 that was missed before.
    shared.setSharedData(data + 6);
    EXPECT_EQ(7.0, shared.firstPrincipalValue());
    EXPECT_EQ(7.0, shared.vonMises());
    shared.setSharedData(data);
    EXPECT_EQ(6.0, shared.firstPrincipalValue());

    // A copy owns its storage.
    SymmetricTensor copy(shared);
    copy.xx() = 1;
    EXPECT_EQ(6.0, data[0]);

    // Built from a pointer, SymmetricTensor also works on the caller's array: zz is component 2,
    // so the write lands in data[8]. The array must outlive the tensor.
    SymmetricTensor viaPointer(data + 6);
    viaPointer.zz() = 8;
    EXPECT_EQ(8.0, data[8]);
}
