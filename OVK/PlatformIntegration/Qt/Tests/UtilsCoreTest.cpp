/*
 * Checks the conversions between QString and orv::Str in both directions: empty texts, characters
 * outside ASCII and the basic plane, and an embedded NUL.
 */
#include "PlatformIntegration/Qt/UtilsCore.h"

#include "OrvCore/Str.h"

#include <gtest/gtest.h>

#include <string>

using orv::qt::UtilsCore;

TEST(UtilsCoreTest, EmptyTexts)
{
    EXPECT_TRUE(UtilsCore::toStr(QString()).isEmpty());
    EXPECT_TRUE(UtilsCore::toStr(QString("")).isEmpty());
    const QString empty = UtilsCore::toQString(orv::Str());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull());
}

TEST(UtilsCoreTest, RoundTripsKeepEveryCodePoint)
{
    const QString text = QString::fromUcs4(U"a\u00e9\u4e2d\U0001F600z");
    ASSERT_EQ(6, text.size()); // the emoji takes a surrogate pair
    const orv::Str str = UtilsCore::toStr(text);
    // The emoji counts once here, though it takes two of the six QString units.
    EXPECT_EQ(5u, str.size());
    EXPECT_EQ(std::wstring(L"a\u00e9\u4e2d\U0001F600z"), str.toStdWString());
    EXPECT_EQ(text, UtilsCore::toQString(str));
    EXPECT_EQ(str, UtilsCore::toStr(UtilsCore::toQString(str)));
}

TEST(UtilsCoreTest, TextIsCutAtANulCharacter)
{
    QString text("ab");
    text.append(QChar(0));
    text.append("cd");
    // 2 + 1 + 2: QString keeps the NUL as an ordinary character, so the cut happens in toStr().
    ASSERT_EQ(5, text.size());
    EXPECT_EQ(orv::Str("ab"), UtilsCore::toStr(text));
}
