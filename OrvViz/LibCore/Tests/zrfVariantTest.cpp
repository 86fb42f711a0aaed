/*
 * Pins down Variant as a value type that holds one of several kinds. The tests go from
 * construction and reading back, through equality and nested arrays, to reading with the wrong
 * getter. Kind and value belong together: equality does not convert between kinds, and a getter
 * for another kind asserts and returns a zero or empty value. The last test therefore sets the
 * assertion action to CONTINUE and captures the log before it calls such getters.
 */
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfVariant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zrf;

TEST(VariantTest, EachConstructorSetsKindAndValue)
{
    EXPECT_EQ(Variant::INVALID, Variant().type());
    EXPECT_FALSE(Variant().isValid());

    EXPECT_EQ(Variant::INT, Variant(-7).type());
    EXPECT_EQ(-7, Variant(-7).getInt());
    // 4000000000 exceeds the largest 32-bit int, 2147483647, so it survives only if it is kept as
    // unsigned.
    EXPECT_EQ(Variant::UINT, Variant(4000000000u).type());
    EXPECT_EQ(4000000000u, Variant(4000000000u).getUInt());
    EXPECT_EQ(Variant::DOUBLE, Variant(0.1).type());
    // 0.1 has no exact binary form, so this exact comparison would fail if the double had passed
    // through float on the way.
    EXPECT_EQ(0.1, Variant(0.1).getDouble());
    EXPECT_EQ(Variant::FLOAT, Variant(0.1f).type());
    EXPECT_EQ(0.1f, Variant(0.1f).getFloat());
    EXPECT_EQ(Variant::BOOL, Variant(true).type());
    EXPECT_TRUE(Variant(true).getBool());
    EXPECT_FALSE(Variant(false).getBool());

    const Variant v(Vec3d(1.5, -2.0, 1e300));
    EXPECT_EQ(Variant::VEC3D, v.type());
    EXPECT_EQ(Vec3d(1.5, -2.0, 1e300), v.getVec3d());

    const Variant c(Color3f(0.25f, 0.5f, 1.0f));
    EXPECT_EQ(Variant::COLOR3F, c.type());
    EXPECT_TRUE(c.getColor3f() == Color3f(0.25f, 0.5f, 1.0f));

    const String text = String::fromUtf8("Grenzwert \xE2\x82\xAC");
    EXPECT_EQ(Variant::STRING, Variant(text).type());
    EXPECT_EQ(text, Variant(text).getString());
    // A string literal must become a STRING; as a pointer it could otherwise convert to bool.
    EXPECT_EQ(Variant("abc"), Variant(String("abc")));
}

TEST(VariantTest, EmptyStringIsAValidStringWithoutBytes)
{
    // The braces matter: with parentheses around String() this line would declare a function
    // instead of a variable.
    const Variant empty{String()};
    EXPECT_TRUE(empty.isValid());
    EXPECT_EQ(Variant::STRING, empty.type());
    EXPECT_TRUE(empty.getString().isEmpty());
    EXPECT_EQ(empty, Variant(""));
    EXPECT_NE(empty, Variant(" "));
}

TEST(VariantTest, EqualityNeedsTheSameKind)
{
    EXPECT_EQ(Variant(), Variant());
    EXPECT_NE(Variant(1), Variant(1u));
    EXPECT_NE(Variant(1), Variant(1.0));
    EXPECT_NE(Variant(1.0), Variant(1.0f));
    // Numbers compare by value and not by their bytes, since 0.0 and -0.0 differ in the sign bit.
    EXPECT_EQ(Variant(0.0), Variant(-0.0));

    const Variant nan(std::numeric_limits<double>::quiet_NaN());
    // NaN keeps its usual meaning inside a Variant, so such a value is not even equal to itself,
    // and neither is a search by equality able to find it.
    EXPECT_FALSE(nan == nan);
    EXPECT_NE(Variant(Vec3d(1, 2, 3)), Variant(Vec3d(1, 2, 4)));
    EXPECT_NE(Variant(Color3f(1, 0, 0)), Variant(Color3f(1, 0, 0.5f)));
}

TEST(VariantTest, ArraysCompareAndCopyElementByElement)
{
    const Variant a(std::vector<Variant>{Variant(1), Variant("a")});
    EXPECT_EQ(Variant::ARRAY, a.type());
    EXPECT_EQ(a, Variant(std::vector<Variant>{Variant(1), Variant("a")}));
    EXPECT_NE(a, Variant(std::vector<Variant>{Variant("a"), Variant(1)}));
    EXPECT_NE(a, Variant(std::vector<Variant>{Variant(1)}));
    EXPECT_EQ(Variant(std::vector<Variant>()), Variant(std::vector<Variant>()));

    // Nested arrays are deep copies: changing the copy leaves the original alone.
    Variant nested(std::vector<Variant>{a, Variant(2.5)});
    Variant copy = nested;
    EXPECT_EQ(nested, copy);
    // The elements are edited in local vectors, so the change has to be put back level by level:
    // inner into elements, then elements into copy.
    std::vector<Variant> elements = copy.getArray();
    std::vector<Variant> inner = elements[0].getArray();
    inner[1] = Variant("b");
    elements[0] = Variant(inner);
    copy = Variant(elements);
    EXPECT_NE(nested, copy);
    EXPECT_EQ(String("a"), nested.getArray()[0].getArray()[1].getString());

    Variant self = nested;
    // Self-assignment must not release the array before it has been copied from itself.
    self = self;
    EXPECT_EQ(nested, self);

    Variant other(5);
    // The two sides hold different kinds, an INT and an ARRAY, so the swap has to exchange the
    // kind along with the content.
    other.swap(self);
    EXPECT_EQ(Variant(5), self);
    EXPECT_EQ(nested, other);
}

TEST(VariantTest, TypeNames)
{
    EXPECT_EQ(String("Invalid"), Variant::typeName(Variant::INVALID));
    EXPECT_EQ(String("Uint"), Variant::typeName(Variant::UINT));
    EXPECT_EQ(String("Color3f"), Variant::typeName(Variant::COLOR3F));
    EXPECT_EQ(String("Array"), Variant::typeName(Variant::ARRAY));
    EXPECT_EQ(String("Unhandled enum"), Variant::typeName(static_cast<Variant::Type>(10)));
}

TEST(VariantTest, GetterOfTheWrongKindAssertsAndGivesZero)
{
    // Both objects must exist before the first wrong getter runs: one lets execution go on after
    // the failure, the other collects the messages checked at the end.
    Assert::ScopedFailedAction continueOnFailure(Assert::CONTINUE);
    LogCaptureScope log;

    const Variant text("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(0, text.getInt());
    EXPECT_EQ(0.0, text.getDouble());
    EXPECT_EQ(Vec3d(0, 0, 0), text.getVec3d());
    EXPECT_FALSE(Variant(1).getBool());
    EXPECT_TRUE(Variant(7).getString().isEmpty());
    EXPECT_TRUE(Variant(7).getArray().empty());

    ASSERT_FALSE(log.messages().empty());
    // The logged condition names the kind that the getter wanted, not the kind that the value has.
    EXPECT_TRUE(log.capture()->containsMessage(String("m_type == INT")));
    EXPECT_TRUE(log.capture()->containsMessage(String("m_type == VEC3D")));
}
