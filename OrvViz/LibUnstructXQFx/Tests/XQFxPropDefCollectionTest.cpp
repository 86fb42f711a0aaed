/*
 * Checks how property sets are validated against the vocabulary of property classes. The tests
 * build sets from keys and values, pass them through ValidateSet or ValidateBoth and compare the
 * texts that come back with the full expected messages, so wording and order are pinned too.
 * ValidateBoth runs the validation twice and demands the same result from both runs. One test
 * walks XQFxPropClassList directly, and another calls the validation of a single class, which ties
 * both to the result for a whole collection.
 */
#include "LibUnstructXQFx/Properties/XQFxPropDefCollection.h"

#include "LibCore/zrfColor3f.h"
#include "LibUnstructXQFx/Properties/XQFxPC_PartSettings.h"
#include "LibUnstructXQFx/Properties/XQFxPropClassDef.h"
#include "LibUnstructXQFx/Properties/XQFxPropClassList.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

zrf::ref<zrf::PropertySet> NewPropertySet(char const* classType)
{
    return zrf::ref<zrf::PropertySet>(new zrf::PropertySet(classType));
}

// Converts to UTF-8 std::string, so that whole vectors can be compared with EXPECT_EQ and a
// mismatch is printed as text. Count and order are kept.
std::vector<std::string> ToUtf8Texts(std::vector<zrf::String> const& messages)
{
    std::vector<std::string> texts;
    for (zrf::String const& message : messages)
    {
        texts.push_back(message.toUtf8String());
    }
    return texts;
}

// Validates with a message list and without one; the result must not depend on it.
bool ValidateBoth(zrf::PropertySetCollection const& collection, std::vector<std::string>* messages)
{
    std::vector<zrf::String> list;
    bool const withList = XQFxPropDefCollection::validate(collection, &list);
    bool const withoutList = XQFxPropDefCollection::validate(collection, nullptr);
    // EXPECT and not ASSERT: a fatal gtest assertion needs a function that returns void, and this
    // one returns the result.
    EXPECT_EQ(withList, withoutList);
    *messages = ToUtf8Texts(list);
    return withList;
}

// Puts one set into a collection of its own, as validation takes a collection. A pointer from a
// temporary ref may be passed: the temporary lives to the end of the caller's full expression and
// so through this call.
bool ValidateSet(zrf::PropertySet* set, std::vector<std::string>* messages)
{
    zrf::PropertySetCollection collection;
    collection.addPropertySet(set);
    return ValidateBoth(collection, messages);
}

// The legal values of draw_style in part_settings, word for word and in this order, because the
// message for an illegal value quotes the text in full.
char const* const PART_DRAW_STYLES =
    "surface, surface_mesh, surface_outline_mesh, line, point, outline, hidden_line_removed, none";

} // namespace

TEST(XQFxPropDefCollection, EmptyCollectionPasses)
{
    zrf::PropertySetCollection collection;
    // One entry is there beforehand. A validation that cleared the list, or added a message for
    // nothing, would change the size or the text checked below.
    std::vector<zrf::String> messages(1, zrf::String("kept"));
    EXPECT_TRUE(XQFxPropDefCollection::validate(collection, &messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], zrf::String("kept"));

    // A set of a validated class without keys passes too.
    std::vector<std::string> texts;
    EXPECT_TRUE(ValidateSet(NewPropertySet("viewer").p(), &texts));
    EXPECT_TRUE(texts.empty());
}

TEST(XQFxPropDefCollection, UnvalidatedClassesAreReportedAndTheWalkGoesOn)
{
    // Eight sets go in and seven messages come out: six unknown groups and one wrong type. The
    // first camera has no keys and gives no message, while Camera is reported, so class names are
    // compared with regard to case.
    zrf::PropertySetCollection collection;
    for (char const* classType : {"set_selection", "camera", "overlay_plot", "overlay_plot_curve",
                                  "view_clipping_plane", "Camera", "no_such_group"})
    {
        collection.addPropertySet(NewPropertySet(classType).p());
    }
    // Placed behind the unknown groups and given a Double where a Vec3d belongs. Its message at
    // the end of the list proves that the walk did not stop at the first unknown group.
    zrf::ref<zrf::PropertySet> lastCamera = NewPropertySet("camera");
    lastCamera->setValue("eye", zrf::Variant(1.0));
    collection.addPropertySet(lastCamera.p());

    std::vector<std::string> messages;
    EXPECT_FALSE(ValidateBoth(collection, &messages));
    std::vector<std::string> const expected = {
        "Property group 'set_selection' does not exist.",
        "Property group 'overlay_plot' does not exist.",
        "Property group 'overlay_plot_curve' does not exist.",
        "Property group 'view_clipping_plane' does not exist.",
        "Property group 'Camera' does not exist.",
        "Property group 'no_such_group' does not exist.",
        "Property camera::eye has illegal data type. Type is 'Double' but should be 'Vec3d'.",
    };
    EXPECT_EQ(messages, expected);
}

// The one list of the vocabulary: every class once, each keyword once in its class, the four classes that are
// not validated in it but not validated; a set of every validated class of the list passes validation.
TEST(XQFxPropDefCollection, TheClassListHoldsEveryClassOnceAndValidationDrawsFromIt)
{
    std::set<std::string> classTypes;
    std::set<std::string> unvalidated;
    zrf::PropertySetCollection validated;
    for (size_t c = 0; c < XQFxPropClassList::count(); ++c)
    {
        XQFxPropClassList::Entry const& entry = XQFxPropClassList::entry(c);
        SCOPED_TRACE(entry.classType());
        EXPECT_TRUE(classTypes.insert(entry.classType()).second) << "listed twice";
        // Compares addresses: find has to return the very entry of the list. If a class were
        // listed twice, one of its two entries would fail here as well.
        EXPECT_EQ(&entry, XQFxPropClassList::find(entry.classType()));
        std::set<std::string> keywords;
        for (size_t d = 0; d < entry.definitionCount; ++d)
        {
            // Fatal, because the next line reads through the pointer.
            ASSERT_NE(nullptr, entry.definitions[d]);
            EXPECT_TRUE(keywords.insert(entry.definitions[d]->keyword()).second) << entry.definitions[d]->keyword();
        }
        // The entry's own flag decides where the class goes. The flag is thus checked from two
        // sides: the unflagged classes must be the four named below, and the flagged ones must be
        // known to the validation.
        if (entry.validated)
            validated.addPropertySet(NewPropertySet(entry.classType()).p());
        else
            unvalidated.insert(entry.classType());
    }
    EXPECT_EQ(unvalidated, (std::set<std::string>{"overlay_plot", "overlay_plot_curve", "set_selection", "view_clipping_plane"}));
    EXPECT_EQ(nullptr, XQFxPropClassList::find("Camera"));
    std::vector<std::string> messages;
    EXPECT_TRUE(ValidateBoth(validated, &messages));
    EXPECT_TRUE(messages.empty());
}

TEST(XQFxPropDefCollection, LegalValuesOfStrings)
{
    struct Case
    {
        char const* value;
        bool legal;
    };
    // A value counts as a whole and with its case: a leading space, a capital or an empty text
    // makes it illegal, and 'surface' stands as a value of its own beside 'surface_mesh'.
    Case const cases[] = {
        {"surface_mesh", true}, {"surface", true},     {"none", true},
        {" surface_mesh", false}, {"Surface", false},  {"", false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.value);
        zrf::ref<zrf::PropertySet> set = NewPropertySet("part_settings");
        set->setValue("draw_style", zrf::Variant(c.value));
        std::vector<std::string> messages;
        EXPECT_EQ(ValidateSet(set.p(), &messages), c.legal);
        if (c.legal)
        {
            EXPECT_TRUE(messages.empty());
        }
        else
        {
            // Fatal, as messages[0] is read next.
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], std::string("Property part_settings::draw_style has illegal value. Value is '") +
                                       c.value + "', but legal values are '" + PART_DRAW_STYLES + "'.");
        }
    }

    // A STRING without legal values takes any text.
    zrf::ref<zrf::PropertySet> set = NewPropertySet("part_settings");
    set->setValue("texture_image_name", zrf::Variant("anything at all"));
    std::vector<std::string> messages;
    EXPECT_TRUE(ValidateSet(set.p(), &messages));
}

TEST(XQFxPropDefCollection, KindsMustMatchExactly)
{
    struct Case
    {
        char const* key;
        zrf::Variant value;
        // Null marks a legal pair. The expected result is derived from it, so a case cannot state
        // a result that contradicts its message.
        char const* message;
    };
    // No conversion between kinds takes place: 0.5 is a double and fails for a Float, where 0.5f
    // passes; 2 is an int and fails for a Uint, where 2u passes. A Variant without a value is
    // reported as kind Invalid and not treated as an absent key.
    Case const cases[] = {
        {"opacity", zrf::Variant(0.5), "Property part_settings::opacity has illegal data type. Type is 'Double' but "
                                       "should be 'Float'."},
        {"line_width", zrf::Variant(2), "Property part_settings::line_width has illegal data type. Type is 'Int' but "
                                        "should be 'Uint'."},
        {"color", zrf::Variant(), "Property part_settings::color has illegal data type. Type is 'Invalid' but "
                                  "should be 'Color3f'."},
        {"opacity", zrf::Variant(0.5f), nullptr},
        {"line_width", zrf::Variant(2u), nullptr},
        {"color", zrf::Variant(zrf::Color3f(1.0f, 0.0f, 0.0f)), nullptr},
        // Numbers are not compared with any range.
        {"opacity", zrf::Variant(-7.0f), nullptr},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.key);
        zrf::ref<zrf::PropertySet> set = NewPropertySet("part_settings");
        set->setValue(c.key, c.value);
        std::vector<std::string> messages;
        EXPECT_EQ(ValidateSet(set.p(), &messages), c.message == nullptr);
        if (c.message)
        {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], c.message);
        }
        else
        {
            EXPECT_TRUE(messages.empty());
        }
    }
}

TEST(XQFxPropDefCollection, ArrayElementsAreNotChecked)
{
    zrf::ref<zrf::PropertySet> set = NewPropertySet("overlay_color_legend");
    // The definition names 'above' and 'below' as legal, yet neither 'sideways' nor the number 3
    // is reported. For an array the check ends at the kind of the value itself.
    set->setValue("marker_position", zrf::Variant(std::vector<zrf::Variant>{zrf::Variant("above"),
                                                                            zrf::Variant("sideways"),
                                                                            zrf::Variant(3)}));
    std::vector<std::string> messages;
    EXPECT_TRUE(ValidateSet(set.p(), &messages));
    EXPECT_TRUE(messages.empty());
}

TEST(XQFxPropDefCollection, OneMessagePerKeyInKeyOrder)
{
    // The keys are set in another order than the messages come back. Expected is byte order, in
    // which the capital of Visible precedes visible and zz_unknown. The keys context_part_id and
    // contour_lines_type give no message, although the latter belongs to an internal definition.
    zrf::ref<zrf::PropertySet> set = NewPropertySet("part_settings");
    set->setValue("zz_unknown", zrf::Variant(1));
    set->setValue("visible", zrf::Variant(1));
    set->setValue("Visible", zrf::Variant(true));
    set->setValue("context_part_id", zrf::Variant(4));
    set->setValue("contour_lines_type", zrf::Variant(1));

    zrf::PropertySetCollection collection;
    collection.addPropertySet(set.p());
    // The earlier entry has to stay in front, as validate appends to the list it gets.
    std::vector<zrf::String> list(1, zrf::String("earlier"));
    EXPECT_FALSE(XQFxPropDefCollection::validate(collection, &list));
    std::vector<std::string> const expected = {
        "earlier",
        "Property part_settings::Visible does not exist.",
        "Property part_settings::visible has illegal data type. Type is 'Int' but should be 'Bool'.",
        "Property part_settings::zz_unknown does not exist.",
    };
    EXPECT_EQ(ToUtf8Texts(list), expected);

    // The class validation on its own gives the same result and messages.
    std::vector<zrf::String> direct;
    EXPECT_FALSE(XQFxPropClassDef<XQFxPC_PartSettings>::validate(*set, &direct));
    // One message for each of the three faulty keys; this list started empty, so no earlier entry
    // is counted.
    EXPECT_EQ(direct.size(), 3u);
    EXPECT_FALSE(XQFxPropClassDef<XQFxPC_PartSettings>::validate(*set, nullptr));
}

TEST(XQFxPropDefCollection, PlaceholderTextInKeysAndValuesStaysAsItIs)
{
    // The texts %3 and %4 look like numbered places in a message template. If the arguments were
    // filled in one after the other, a later one could replace characters of an earlier one; the
    // expected messages demand the raw characters.
    zrf::ref<zrf::PropertySet> set = NewPropertySet("camera");
    set->setValue("%3%4", zrf::Variant(1));
    set->setValue("projection_type", zrf::Variant("%4"));
    std::vector<std::string> messages;
    EXPECT_FALSE(ValidateSet(set.p(), &messages));
    std::vector<std::string> const expected = {
        "Property camera::%3%4 does not exist.",
        "Property camera::projection_type has illegal value. Value is '%4', but legal values are 'perspective, "
        "ortho'.",
    };
    EXPECT_EQ(messages, expected);
}
