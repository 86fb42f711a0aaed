/*
 * Checks how settings stored as fixed binary records are turned into property groups. OlderModel
 * holds the records, which a test changes by byte offset, and its Write puts them behind a small
 * two-part model. Converted writes that model, opens it and converts it in its constructor, so log
 * captures and record changes must come before it. Tests then fetch groups by class type and
 * compare their properties and contexts. The converter keeps state between conversions of one
 * reader, such as the running group number, and some tests convert twice to show it.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQImageCollection.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataResultInfoINPArray.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyIDs.h"
#include "LibUnstructGrid/Tests/XQFTestSupport.h"
#include "LibUnstructGrid/Tests/XqfSwiftelTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFInternalStringBlock.h"
#include "LibUnstructGrid/Xqf/XQFPropertiesBlock.h"
#include "LibUnstructGrid/Xqf/XQFTextureBlock.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFSwiftelInterface.h"
#include "LibUnstructGrid/XqfReader/XQFLmq6Converter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace XQFTestSupport;
using namespace XqfSwiftelTestFiles;

namespace
{

// An empty list gives an empty string, which fits the count of 0 written for it in the block
// header.
std::string Lmq6Join(std::vector<std::string> const& parts)
{
    std::string all;
    for (std::string const& part : parts)
    {
        all += part;
    }
    return all;
}

// The extra reference keeps the new block alive over both calls, even if AddBlock refuses it and
// WriteBlock is skipped. Callers pass a fresh block and must not use it after the call.
bool Lmq6AddAndWrite(XQFParser& parser, XQFBlock* block)
{
    block->AddRef();
    bool const ok = parser.AddBlock(block) && block->WriteBlock();
    block->Release();
    return ok;
}

// The two-part model with settings blocks of the older generation after it.
struct OlderModel
{
    // The defaults form a complete set that converts: one settings record, one scalar, one vector
    // and one part attributes record. Tests change the record or replace the lists.
    Record lumarq = LumarqRecord();
    // Controls the settings block and the items block together; the part attributes depend just on
    // their own list.
    bool withSettings = true;
    std::vector<std::string> scalars{ScalarRecord().Bytes()};
    std::vector<std::string> vectors{VectorRecord().Bytes()};
    std::vector<std::string> partAttributes{PartAttributesRecord().Bytes()};
    // The converter takes the block with ID 0. Another number, such as the 7 used further down,
    // makes it leave the block alone.
    int partAttributesID = 0;
    std::vector<std::string> cutPlanes;
    std::vector<std::string> isoSurfaces;
    std::vector<std::string> traces;
    std::string boundingBox;
    // Runs before the older blocks are appended and lets a test add blocks through the parser;
    // returning false makes the writing step fail.
    std::function<bool(XQFParser&)> extra;

    std::string Write() const
    {
        return TwoPartSwiftelModel(false, 1, [this](XQFParser& writer) {
            bool ok = true;
            // An empty string means that no bounding box block is written, so the extent has to
            // come from the geometry.
            if (!boundingBox.empty())
            {
                auto* text = new XQFInternalStringBlock(&writer, 20004);
                text->SetString(XQString(boundingBox.c_str()));
                ok = Lmq6AddAndWrite(writer, text);
            }
            if (extra)
            {
                ok = ok && extra(writer);
            }
            std::string blocks;
            if (withSettings)
            {
                // The counts come from the lists themselves, so header and data cannot disagree.
                // The data must follow in the order of the counts: the settings record, the
                // scalars, the vectors.
                blocks += OlderBlock(XQF_SETTINGS, 1002,
                                     {1, static_cast<int>(scalars.size()), static_cast<int>(vectors.size()), 0},
                                     lumarq.Bytes() + Lmq6Join(scalars) + Lmq6Join(vectors));
                // Again the counts and the records share one order: cut planes, iso surfaces,
                // traces. The block is written even when its lists are empty.
                blocks += OlderBlock(XQF_ITEMS, 1001,
                                     {static_cast<int>(cutPlanes.size()), static_cast<int>(isoSurfaces.size()),
                                      static_cast<int>(traces.size()), 0, 0},
                                     Lmq6Join(cutPlanes) + Lmq6Join(isoSurfaces) + Lmq6Join(traces));
            }
            // With an empty list the block is left out altogether instead of being written with a
            // count of 0.
            if (!partAttributes.empty())
            {
                blocks += OlderBlock(XQF_PARTATTRIBUTES, partAttributesID, {static_cast<int>(partAttributes.size())},
                                     Lmq6Join(partAttributes));
            }
            return ok && AppendRaw(writer, blocks);
        });
    }
};

// An open reader of a file, with the converted tree.
struct Converted
{
    explicit Converted(OlderModel const& model)
        : root(new XQLegacyPropertyGroupAPI())
        , images(new XQImageCollection())
    {
        XQStringArray files;
        files.AddGrow(XQString(model.Write().c_str()));
        XQError error;
        opened = reader.Open(files, nullptr, &error);
        // Conversion is tried only if the reader opened the model, so a false value here can also
        // mean a failed open. The groups are added to root and the images to the collection.
        converted = opened && reader.GetLegacyProperties(root.p(), images.p());
    }

    // Looks at the direct children of the root and keeps their order, which tests rely on when
    // they pick groups by index.
    std::vector<XQLegacyPropertyGroupAPI*> Groups(int classType)
    {
        std::vector<XQLegacyPropertyGroupAPI*> groups;
        for (int i = 0; i < root->GetNumGroups(); ++i)
        {
            if (root->GetGroup(i)->GetClassType() == classType)
            {
                groups.push_back(root->GetGroup(i));
            }
        }
        return groups;
    }

    // Gives the first group of the class, or null if there is none; several tests expect that
    // null.
    XQLegacyPropertyGroupAPI* Group(int classType)
    {
        std::vector<XQLegacyPropertyGroupAPI*> const groups = Groups(classType);
        return groups.empty() ? nullptr : groups.front();
    }

    // Declared first and therefore destroyed last, after the tree and the images have been let go.
    XQDataXQFSwiftelInterface reader;
    zrf::ref<XQLegacyPropertyGroupAPI> root;
    zrf::ref<XQImageCollection> images;
    bool opened = false;
    bool converted = false;
};

// Both vectors of the record are (1, 0, 0), one from byte 4 and one from byte 16. Together they
// describe the plane x = 1, which the clipping test finds again as A = 1 and D = -1.
Record CutPlane(int term1, int term2)
{
    Record r(44);
    r.SetFloat(4, 1.0f).SetFloat(8, 0.0f).SetFloat(12, 0.0f).SetFloat(16, 1.0f).SetFloat(20, 0.0f).SetFloat(24, 0.0f);
    return r.SetInt(28, 1).SetInt(32, 1).SetInt(36, term1).SetInt(40, term2);
}

// The seed counts per axis are at bytes 8, 12 and 16, the lower corner starts at 20 and the upper
// one at 32. The last float ends at byte 44, the size of the record.
Record SeedBox(int nx, int ny, int nz, XQVector const& min, XQVector const& max)
{
    Record r(44);
    r.SetInt(4, -1).SetInt(8, nx).SetInt(12, ny).SetInt(16, nz);
    for (int k = 0; k < 3; ++k)
    {
        r.SetFloat(20 + 4 * k, static_cast<float>(min[k])).SetFloat(32 + 4 * k, static_cast<float>(max[k]));
    }
    return r;
}

} // namespace

TEST(XQFLmq6ConverterTest, ConversionsNumberTheirGroupsOnwardAndKeepOtherTreesOut)
{
    Converted first{OlderModel()};
    ASSERT_TRUE(first.opened);
    ASSERT_TRUE(first.converted);
    EXPECT_EQ(XQ_CT_VIEW_CASE, first.root->GetClassType());
    EXPECT_EQ(1, first.root->GetID());
    int const n = first.root->GetNumGroups();
    ASSERT_GT(n, 5);
    // Within a first conversion the group IDs equal the positions, from 0 to n - 1.
    for (int i = 0; i < n; ++i)
    {
        EXPECT_EQ(i, first.root->GetGroup(i)->GetID());
    }
    // A second conversion with the same reader goes on counting: its groups get n to 2n - 1, so
    // IDs from two trees do not collide. The null shows that a caller may do without the images.
    zrf::ref<XQLegacyPropertyGroupAPI> again(new XQLegacyPropertyGroupAPI());
    ASSERT_TRUE(first.reader.GetLegacyProperties(again.p(), nullptr));
    ASSERT_EQ(n, again->GetNumGroups());
    EXPECT_EQ(n, again->GetGroup(0)->GetID());
    EXPECT_EQ(2 * n - 1, again->GetGroup(n - 1)->GetID());

    // Only unknown blocks that the converter does not take: an empty tree of the view case.
    OlderModel other;
    other.withSettings = false;
    other.partAttributesID = 7;
    Converted none(other);
    ASSERT_TRUE(none.converted);
    EXPECT_EQ(XQ_CT_VIEW_CASE, none.root->GetClassType());
    EXPECT_EQ(1, none.root->GetID());
    EXPECT_EQ(0, none.root->GetNumGroups());

    // A file with properties blocks of its own never reaches the converter.
    OlderModel own;
    // One properties block is enough. The older settings and part attributes are still written
    // behind it, and yet no background or part group made from them may appear.
    own.extra = [](XQFParser& writer) {
        zrf::ref<XQLegacyPropertyGroupAPI> view(new XQLegacyPropertyGroupAPI());
        view->SetClassType(XQ_CT_VIEW_SETTINGS);
        view->SetContext(0, 0);
        view->AddBool(XQ_PB_VS_SHOW_LEGEND, true, false);
        auto* block = new XQFPropertiesBlock(&writer, 1);
        block->SetPropertyGroup(view.p());
        return Lmq6AddAndWrite(writer, block);
    };
    Converted stored(own);
    ASSERT_TRUE(stored.converted);
    EXPECT_EQ(nullptr, stored.Group(XQ_CT_BACKGROUND));
    EXPECT_TRUE(stored.Groups(XQ_CT_PART_ATTRIBUTES).empty());
}

TEST(XQFLmq6ConverterTest, PartAttributesAndCutPlanes)
{
    OlderModel model;
    // The longest side of this box is 5 and serves as the model extent, from which the grid
    // spacing below is worked out.
    model.boundingBox = "boundingbox;0;0;0;5;1;1;";
    Record undefinedOpacity = PartAttributesRecord();
    // FLT_MAX marks an opacity that was never set, so no alpha property may be made from it. The 5
    // at byte 4 comes out as draw style 6.
    undefinedOpacity.SetFloat(104, FLT_MAX).SetInt(4, 5);
    Record brightOpacity = PartAttributesRecord();
    // An opacity above 1 has to be limited to 255 instead of running past the range of a colour
    // byte.
    brightOpacity.SetFloat(104, 2.0f);
    model.partAttributes = {PartAttributesRecord().Bytes(), undefinedOpacity.Bytes(), brightOpacity.Bytes()};
    model.cutPlanes = {CutPlane(10, 10).Bytes(), CutPlane(1, 0).Bytes()};
    model.lumarq.SetInt(1200, 1).SetInt(1204, 1).SetInt(1208, -1);
    Converted c(model);
    ASSERT_TRUE(c.converted);

    std::vector<XQLegacyPropertyGroupAPI*> const parts = c.Groups(XQ_CT_PART_ATTRIBUTES);
    // The three records give parts[2] to parts[4]; two other part attribute groups come before
    // them.
    ASSERT_EQ(5u, parts.size());
    XQLegacyPropertyGroupAPI const* part = parts[2];
    EXPECT_EQ(0, part->GetContext(1));
    EXPECT_EQ(1, part->GetContext(3));
    EXPECT_EQ(XQByteColor(127, 127, 127), part->GetByteColorByID(XQ_PC_PA_PART_COLOR, XQByteColor()));
    EXPECT_EQ(255, part->GetIntByID(XQ_PI_PA_ALPHA_FRONT, -1));
    EXPECT_EQ(1, part->GetIntByID(XQ_PI_PA_DRAW_STYLE, -1));
    EXPECT_EQ(nullptr, parts[3]->GetPropertyByID(XQ_PI_PA_ALPHA_FRONT));
    EXPECT_EQ(6, parts[3]->GetIntByID(XQ_PI_PA_DRAW_STYLE, -1));
    EXPECT_EQ(255, parts[4]->GetIntByID(XQ_PI_PA_ALPHA_FRONT, -1));

    std::vector<XQLegacyPropertyGroupAPI*> const planes = c.Groups(XQ_CT_CUTPLANE);
    ASSERT_EQ(2u, planes.size());
    // The extent 5 divided by the 10 in the record gives 0.5, an absolute distance, so the
    // relative flag is false. The second plane, with 1 and 0, gets no spacing at all.
    EXPECT_FLOAT_EQ(0.5f, planes[0]->GetFloatByID(XQ_PF_CP_GRID_SPACING, -1.0f));
    EXPECT_FALSE(planes[0]->GetBoolByID(XQ_PB_CP_RELATIVE_GRID_SPACING, true));
    EXPECT_EQ(nullptr, planes[1]->GetPropertyByID(XQ_PF_CP_GRID_SPACING));
    EXPECT_EQ(2, parts[0]->GetContext(1));
    EXPECT_EQ(1, parts[0]->GetContext(3));
    std::vector<XQLegacyPropertyGroupAPI*> const clipping = c.Groups(XQ_CT_CLIPPING_SETTINGS);
    ASSERT_EQ(1u, clipping.size());
    EXPECT_EQ(1, clipping[0]->GetContext(1));
    EXPECT_FLOAT_EQ(1.0f, clipping[0]->GetFloatByID(XQ_PF_CS_PLANE_A, 0.0f));
    // D is minus the dot product of the normal (1, 0, 0) and the point (1, 0, 0), which is -1.
    EXPECT_FLOAT_EQ(-1.0f, clipping[0]->GetFloatByID(XQ_PF_CS_PLANE_D, 0.0f));

    // A bounding-box string with too few numbers counts as no extent.
    OlderModel shortBox;
    shortBox.boundingBox = "boundingbox;0;0;0;5;1";
    Converted s(shortBox);
    EXPECT_EQ(FLT_MAX, s.reader.GetConverter()->GetModelExtent());
    OlderModel badNumber;
    // One field that is not a number spoils the whole string: the extent is undefined and is not
    // taken from the five good values.
    badNumber.boundingBox = "boundingbox;0;0;0;5;x;1";
    Converted b(badNumber);
    EXPECT_EQ(FLT_MAX, b.reader.GetConverter()->GetModelExtent());
    // Without the string, the geometry's box (2 x 1 x 1).
    Converted g{OlderModel()};
    EXPECT_FLOAT_EQ(2.0f, g.reader.GetConverter()->GetModelExtent());
}

TEST(XQFLmq6ConverterTest, ParticleTraceSeedsRunOverTheBoxWithTheLastAxisFastest)
{
    OlderModel model;
    // The four boxes ask for 3 * 1 * 2 = 6 seeds, 1 seed, a million and none. The million is
    // refused with a message and the zero count adds nothing, which leaves 7.
    model.traces = {SeedBox(3, 1, 2, XQVector(0, 0, 0), XQVector(2, 5, 1)).Bytes(),
                    SeedBox(1, 1, 1, XQVector(7, 8, 9), XQVector(10, 10, 10)).Bytes(),
                    SeedBox(1000, 1000, 1, XQVector(0, 0, 0), XQVector(1, 1, 1)).Bytes(),
                    SeedBox(0, 4, 4, XQVector(0, 0, 0), XQVector(1, 1, 1)).Bytes()};
    model.lumarq.SetInt(932, 1).SetInt(880, 0).SetInt(940, 77);
    // The conversion runs inside the constructor of Converted, so the capture must be set up
    // before it.
    zrf::LogCaptureScope capture(XqfLogger());
    Converted c(model);
    ASSERT_TRUE(c.converted);
    EXPECT_TRUE(HasMessage(capture, "Too many particle trace seeds (1000000)"));
    std::vector<XQLegacyPropertyGroupAPI*> const seeds = c.Groups(XQ_CT_PARTICLE_TRACE);
    ASSERT_EQ(7u, seeds.size());
    EXPECT_EQ(7u, c.Groups(XQ_CT_PARTICLE_TRACE_ATTRIBUTES).size());
    // Along an axis with several seeds they run from the lower to the upper corner, both included:
    // x takes 0, 1 and 2. An axis with a single seed stays at the lower corner, so y is 0 and not
    // 5, and the second box gives (7, 8, 9).
    std::vector<XQVector> const expected = {XQVector(0, 0, 0), XQVector(0, 0, 1), XQVector(1, 0, 0), XQVector(1, 0, 1),
                                            XQVector(2, 0, 0), XQVector(2, 0, 1), XQVector(7, 8, 9)};
    // This context numbers the seeds within their own box and starts again at 0 for the next one.
    std::vector<int> const contexts = {0, 1, 2, 3, 4, 5, 0};
    for (size_t i = 0; i < seeds.size(); ++i)
    {
        SCOPED_TRACE(i);
        XQVector const p = seeds[i]->GetVectorByID(XQ_PV_PT_START_POSITION, XQVector(-1, -1, -1));
        EXPECT_DOUBLE_EQ(expected[i].x, p.x);
        EXPECT_DOUBLE_EQ(expected[i].y, p.y);
        EXPECT_DOUBLE_EQ(expected[i].z, p.z);
        EXPECT_EQ(contexts[i], seeds[i]->GetContext(1));
    }
    EXPECT_TRUE(seeds[0]->GetBoolByID(XQ_PB_PT_FORWARD, false));
    EXPECT_FALSE(seeds[0]->GetBoolByID(XQ_PB_PT_BACKWARD, true));
    EXPECT_EQ(77, seeds[0]->GetIntByID(XQ_PI_PT_MAX_NUM_POINTS, -1));
    EXPECT_EQ(1, c.Group(XQ_CT_PARTICLE_TRACE_ATTRIBUTES)->GetIntByID(XQ_PI_TA_DRAW_STYLE, -1));
}

TEST(XQFLmq6ConverterTest, SeedsOfOneConversionAreBoundedAsAWhole)
{
    OlderModel model;
    XQVector const zero(0, 0, 0);
    XQVector const one(1, 1, 1);
    // The boxes ask for 6, 4, 2, a million and 1 seeds. Without the million that makes 13, the
    // number expected under the default bound.
    model.traces = {SeedBox(3, 1, 2, zero, one).Bytes(), SeedBox(1, 1, 4, zero, one).Bytes(),
                    SeedBox(2, 1, 1, zero, one).Bytes(), SeedBox(1000, 1000, 1, zero, one).Bytes(),
                    SeedBox(1, 1, 1, zero, one).Bytes()};
    // The default bound keeps every record that is not too large by itself.
    Converted c(model);
    ASSERT_TRUE(c.converted);
    EXPECT_EQ(13u, c.Groups(XQ_CT_PARTICLE_TRACE).size());

    // With a bound of 10 the records beyond it are skipped, each logged with the total it would bring; a
    // second conversion counts from zero again.
    c.reader.GetConverter()->SetMaxConversionSeeds(10);
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        zrf::LogCaptureScope capture(XqfLogger());
        // A new root for each pass, so that the counts below cover this conversion and not the
        // groups of the one before.
        c.root = new XQLegacyPropertyGroupAPI();
        ASSERT_TRUE(c.reader.GetLegacyProperties(c.root.p(), c.images.p()));
        EXPECT_EQ(10u, c.Groups(XQ_CT_PARTICLE_TRACE).size());
        EXPECT_EQ(10u, c.Groups(XQ_CT_PARTICLE_TRACE_ATTRIBUTES).size());
        EXPECT_TRUE(HasMessage(capture, "Too many particle trace seeds (12)"));
        EXPECT_TRUE(HasMessage(capture, "Too many particle trace seeds (1000000)"));
        EXPECT_TRUE(HasMessage(capture, "Too many particle trace seeds (11)"));
    }
}

TEST(XQFLmq6ConverterTest, LegendColoursDecideBetweenInterpolatedAndLevelLegends)
{
    // The sixteen level colours, from blue through green to red, that count as the standard ramp.
    // They are stored as floats from 0 to 255, unlike the background colours, which run from 0 to
    // 1.
    float const defaults[16][3] = {{0, 0, 255},   {0, 125, 255}, {0, 170, 255}, {0, 215, 255},
                                   {0, 255, 255}, {0, 255, 195}, {0, 255, 130}, {0, 255, 65},
                                   {75, 255, 0},  {150, 255, 0}, {220, 255, 0}, {255, 255, 0},
                                   {255, 215, 0}, {255, 170, 0}, {255, 125, 0}, {255, 0, 0}};
    // Starts from the standard ramp and lets the callback change each colour before it is stored.
    // Colour k takes 12 bytes from 1008 + 12 * k, so the last float, at 1196, ends right before
    // the clipping values at 1200.
    auto legend = [&](std::function<void(int k, float* rgb)> const& colour) {
        OlderModel model;
        for (int k = 0; k < 16; ++k)
        {
            float rgb[3] = {defaults[k][0], defaults[k][1], defaults[k][2]};
            colour(k, rgb);
            for (int c = 0; c < 3; ++c)
            {
                model.lumarq.SetFloat(1008 + 12 * k + 4 * c, rgb[c]);
            }
        }
        return model;
    };
    {
        // Unchanged standard colours give an interpolated legend, mode 1, and need no group for
        // each level.
        Converted c(legend([](int, float*) {}));
        ASSERT_TRUE(c.converted);
        XQLegacyPropertyGroupAPI const* settings = c.Group(XQ_CT_COLOR_LEGEND_SETTINGS);
        ASSERT_NE(nullptr, settings);
        EXPECT_EQ(1, settings->GetIntByID(XQ_PI_CL_LEGEND_MODE, -1));
        EXPECT_EQ(16, settings->GetIntByID(XQ_PI_CL_NUM_LEVELS, -1));
        EXPECT_EQ(16, settings->GetIntByID(XQ_PI_CL_NUM_INTERP_CONT_LEVELS, -1));
        EXPECT_EQ(2, settings->GetIntByID(XQ_PI_CL_DRAW_ABOVE_BELOW_COLORS, -1));
        EXPECT_TRUE(c.Groups(XQ_CT_COLOR_LEGEND_LEVEL).empty());
    }
    {
        Converted c(legend([](int k, float* rgb) {
            // Colours change every second entry: 0 and 1 are red, 2 and 3 blue, 4 and 5 red again.
            // Equal neighbours merge into one level, so 16 entries become 8 levels that alternate
            // between red and blue.
            bool const red = (k / 2) % 2 == 0;
            rgb[0] = red ? 255.0f : 0.0f;
            rgb[1] = 0.0f;
            rgb[2] = red ? 0.0f : 255.0f;
        }));
        ASSERT_TRUE(c.converted);
        XQLegacyPropertyGroupAPI const* settings = c.Group(XQ_CT_COLOR_LEGEND_SETTINGS);
        EXPECT_EQ(0, settings->GetIntByID(XQ_PI_CL_LEGEND_MODE, -1));
        EXPECT_EQ(8, settings->GetIntByID(XQ_PI_CL_NUM_LEVELS, -1));
        // The number of interpolated levels has no meaning for a legend of separate levels and
        // must be missing.
        EXPECT_EQ(nullptr, settings->GetPropertyByID(XQ_PI_CL_NUM_INTERP_CONT_LEVELS));
        std::vector<XQLegacyPropertyGroupAPI*> const levels = c.Groups(XQ_CT_COLOR_LEGEND_LEVEL);
        ASSERT_EQ(8u, levels.size());
        for (size_t j = 0; j < levels.size(); ++j)
        {
            XQByteColor const want = j % 2 == 0 ? XQByteColor(255, 0, 0) : XQByteColor(0, 0, 255);
            EXPECT_EQ(want, levels[j]->GetByteColorByID(XQ_PC_LL_TOP_COLOR, XQByteColor(1, 1, 1)));
            // Context 4 carries the position of the level within the legend.
            EXPECT_EQ(static_cast<int>(j), levels[j]->GetContext(4));
        }
    }
    {
        Converted c(legend([](int k, float* rgb) {
            // A single undefined component, here in colour 3, makes the whole set unusable. The
            // legend falls back to the interpolated mode although the other colours differ from
            // the standard ones too.
            rgb[0] = k == 3 ? FLT_MAX : 10.0f;
        }));
        ASSERT_TRUE(c.converted);
        EXPECT_EQ(1, c.Group(XQ_CT_COLOR_LEGEND_SETTINGS)->GetIntByID(XQ_PI_CL_LEGEND_MODE, -1));
        EXPECT_TRUE(c.Groups(XQ_CT_COLOR_LEGEND_LEVEL).empty());
    }
}

TEST(XQFLmq6ConverterTest, ViewBackgroundAnimationCameraAndFrameSettings)
{
    OlderModel model;
    // Type 4 with white corners and a black centre: the bytes from 52 up to 64 hold one colour of
    // three floats, and those from 64 up to 76 the other. A component of 1 becomes 255.
    model.lumarq.SetInt(48, 4).SetFloats(52, 64, 1.0f).SetFloats(64, 76, 0.0f);
    // 25 frames in a second and a delay of 0.04 seconds both come to 40 milliseconds. 1e30 does
    // not fit an int after conversion and has to stop at INT_MAX.
    model.lumarq.SetInt(788, 25).SetFloat(792, 0.04f).SetFloat(796, 1e30f);
    model.lumarq.SetInt(956, 2).SetInt(960, 3).SetInt(608, 1);
    model.lumarq.SetText(612, "logo").SetInt(692, 3);
    Converted c(model);
    ASSERT_TRUE(c.converted);

    XQLegacyPropertyGroupAPI const* background = c.Group(XQ_CT_BACKGROUND);
    ASSERT_NE(nullptr, background);
    EXPECT_EQ(4, background->GetIntByID(XQ_PI_BG_TYPE, -1));
    for (int id : {XQ_PC_BG_BOTTOM_LEFT_COLOR, XQ_PC_BG_BOTTOM_RIGHT_COLOR, XQ_PC_BG_TOP_LEFT_COLOR, XQ_PC_BG_TOP_RIGHT_COLOR})
    {
        EXPECT_EQ(XQByteColor(255, 255, 255), background->GetByteColorByID(id, XQByteColor()));
    }
    EXPECT_EQ(XQByteColor(0, 0, 0), background->GetByteColorByID(XQ_PC_BG_CENTER_COLOR, XQByteColor(1, 1, 1)));

    XQLegacyPropertyGroupAPI const* animation = c.Group(XQ_CT_ANIMATION_CONTROL);
    ASSERT_NE(nullptr, animation);
    EXPECT_EQ(40, animation->GetIntByID(XQ_PI_AC_FRAME_CHANGE_DELAY, -1));
    EXPECT_EQ(40, animation->GetIntByID(XQ_PI_AC_FIRST_FRAME_DELAY, -1));
    EXPECT_EQ(INT_MAX, animation->GetIntByID(XQ_PI_AC_LAST_FRAME_DELAY, -1));

    XQLegacyPropertyGroupAPI const* generator = c.Group(XQ_CT_FRAME_GENERATOR_SETTINGS);
    ASSERT_NE(nullptr, generator);
    // The 6 frames are the product of the 2 and the 3 set above. The second model below keeps both
    // numbers but has 0 at byte 608, and then there is no frame count and one state ID instead of
    // two.
    EXPECT_EQ(6, generator->GetIntByID(XQ_PI_FG_NUM_MODE_SHAPE_FRAMES, -1));
    EXPECT_EQ(2, generator->GetNumProperties(XQ_PI_FG_STATE_IDS));
    EXPECT_EQ(0, generator->GetIntByID(XQ_PI_FG_FEM_MODEL_IDS, -1));

    XQLegacyPropertyGroupAPI const* view = c.Group(XQ_CT_VIEW_SETTINGS);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(XQString(L"logo"), view->GetStringByID(XQ_PG_VS_LO_LOGO_IMAGE, XQString()));
    EXPECT_TRUE(view->GetBoolByID(XQ_PB_VS_LO_LOGO_SHOW, false));
    EXPECT_EQ(3, view->GetIntByID(XQ_PI_VS_LO_LOGO_POSITION, -1));
    // No texture in the model is called logo, so the name is kept as a property but no image is
    // added.
    EXPECT_EQ(0, c.images->GetNumImages());
    EXPECT_NE(nullptr, c.Group(501));

    XQLegacyPropertyGroupAPI const* navigation = c.Group(XQ_CT_NAVIGATION_SETUP);
    ASSERT_NE(nullptr, navigation);
    // The record as filled by default has no usable camera, so the three camera vectors are left
    // out while the navigation group itself still exists.
    EXPECT_EQ(nullptr, navigation->GetPropertyByID(XQ_PV_NS_EYE_POINT));
    EXPECT_EQ(nullptr, navigation->GetPropertyByID(XQ_PV_NS_VIEW_REF_POINT));
    EXPECT_EQ(nullptr, navigation->GetPropertyByID(XQ_PV_NS_UP_VECTOR));

    OlderModel other;
    // Background type 7 is not known and falls back to 0, with no colours stored beside it. A
    // frame rate of 0 must not be divided by, so both delays are left out.
    other.lumarq.SetInt(48, 7).SetInt(788, 0).SetInt(956, 2).SetInt(960, 3).SetInt(608, 0);
    // The bytes from 392 up to 428 are nine floats, enough for the three camera vectors, and the
    // eye point now appears.
    other.lumarq.SetFloats(392, 428, 1.0f);
    Converted d(other);
    ASSERT_TRUE(d.converted);
    background = d.Group(XQ_CT_BACKGROUND);
    EXPECT_EQ(0, background->GetIntByID(XQ_PI_BG_TYPE, -1));
    EXPECT_EQ(1, background->GetNumProperties());
    animation = d.Group(XQ_CT_ANIMATION_CONTROL);
    EXPECT_EQ(nullptr, animation->GetPropertyByID(XQ_PI_AC_FRAME_CHANGE_DELAY));
    EXPECT_EQ(nullptr, animation->GetPropertyByID(XQ_PI_AC_FIRST_FRAME_DELAY));
    EXPECT_EQ(nullptr, d.Group(XQ_CT_FRAME_GENERATOR_SETTINGS)->GetPropertyByID(XQ_PI_FG_NUM_MODE_SHAPE_FRAMES));
    EXPECT_EQ(1, d.Group(XQ_CT_FRAME_GENERATOR_SETTINGS)->GetNumProperties(XQ_PI_FG_STATE_IDS));
    EXPECT_NE(nullptr, d.Group(XQ_CT_NAVIGATION_SETUP)->GetPropertyByID(XQ_PV_NS_EYE_POINT));

    // A logo with a texture of its name: the image goes to the collection under that name.
    OlderModel textured;
    textured.lumarq.SetText(612, "logo");
    textured.extra = [](XQFParser& writer) {
        auto* texture = new XQFTextureBlock(&writer, 1);
        texture->SetName(XQString(L"logo"));
        texture->SetSize(2, 1);
        texture->SetCategory(0);
        // Two by one pixels with three bytes each need exactly six bytes.
        texture->SetTextureData(new unsigned char[6]{1, 2, 3, 4, 5, 6});
        return Lmq6AddAndWrite(writer, texture);
    };
    Converted t(textured);
    ASSERT_TRUE(t.converted);
    ASSERT_EQ(1, t.images->GetNumImages());
    EXPECT_EQ(XQString(L"logo"), t.images->GetImage(0)->GetName());
}

TEST(XQFLmq6ConverterTest, DisplacementInfosTakeMarkAndScaleFromTheFirstRecords)
{
    auto marks = [](OlderModel const& model, bool* on, float* scale) {
        Converted c(model);
        XQDataResultInfoINPArray infos;
        infos.SetAtGrow(0, new XQDataResultInfo());
        // The mark starts as true, so a false result proves that the converter cleared it and did
        // not just leave it alone.
        infos[0]->m_isDefaultDisplacement = true;
        bool const ok = c.opened && c.reader.GetConverter()->GetDisplacementInfo(&infos);
        *on = infos[0]->m_isDefaultDisplacement;
        *scale = infos[0]->m_defaultScaleFactor;
        return ok;
    };
    bool on = false;
    float scale = 0.0f;
    OlderModel displaced;
    Record first = PartAttributesRecord();
    first.SetInt(16, 1);
    // The records disagree at byte 16, 1 in the first and 0 in the second. The first one decides,
    // so the displacement is on and the scale 2.5 comes with it.
    displaced.partAttributes = {first.Bytes(), PartAttributesRecord().SetInt(16, 0).Bytes()};
    ASSERT_TRUE(marks(displaced, &on, &scale));
    EXPECT_TRUE(on);
    EXPECT_EQ(2.5f, scale);

    OlderModel still;
    // With the flag off, the scale goes back to the neutral 1 instead of keeping 2.5.
    still.partAttributes = {PartAttributesRecord().SetInt(16, 0).Bytes()};
    ASSERT_TRUE(marks(still, &on, &scale));
    EXPECT_FALSE(on);
    EXPECT_EQ(1.0f, scale);

    OlderModel nothing;
    // Neither settings nor part attributes: the call still succeeds and clears the mark. The scale
    // is not checked in this case.
    nothing.withSettings = false;
    nothing.partAttributes.clear();
    ASSERT_TRUE(marks(nothing, &on, &scale));
    EXPECT_FALSE(on);
}
