// Part settings of the grid model: defaults and default colours, opacity, draw styles, depth test and
// texture, assertions, the binding to the display model's records across generation and data-source
// changes, and the iterator over a model's parts.

#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/PartSettingsIterator.h"
#include "OrvUnstructGrid/PartSettingsTexture.h"
#include "OrvUnstructGrid/PartSettings_p.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "GridModelTestSupport.h"
#include "UgTestSupport.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Image.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructGrid/Data/XQDataFEMPartInfo.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using orv::Color3f;
using orv::PtrRef;
using namespace orv::ug;

namespace {

// A model set over the first picture's data source. Opening can fail and leave the source null, so
// each test checks it before going on.
struct PartSettingsTestScene
{
    PartSettingsTestScene() : source(gridmodeltest::openFirstPictureSource()), model(new UnstructGridModel)
    {
        if (source.notNull()) model->setDataSource(source.get());
    }

    // Reads through the source without a check, so it may be called only after the test has found
    // the source not null.
    XQDatabaseMetaData* metaData() { return source->internal_database()->GetMetaData(); }

    PtrRef<DataSourceXQF> source;
    PtrRef<UnstructGridModel> model;
};

// The eight default colours as the test expects them. The entry must be 0 to 7, since it is not
// checked. Bytes become floats by dividing by 255, so 81 gives about 0.318.
Color3f partSettingsTestPalette(int entry)
{
    const XQByteColor bytes[] = {{81, 134, 148},  {212, 158, 97}, {217, 82, 28},   {212, 148, 138},
                                 {115, 173, 181}, {125, 84, 56},  {206, 193, 55}, {252, 209, 158}};
    const XQByteColor& b = bytes[entry];
    return Color3f(b.r / 255.0f, b.g / 255.0f, b.b / 255.0f);
}

// Gives the record the settings work on at the moment of the call. Generating frames can bind the
// settings to another record, so a pointer taken earlier may no longer be theirs.
XQFrameSetPartAttributes* partSettingsTestRecord(PartSettings* settings)
{
    return settings->internal_private()->record();
}

// The frame set's record of a part, null when it has none.
XQFrameSetPartAttributes* partSettingsTestFrameSetRecord(UnstructGridModel& model, int geometryIndex, int partId)
{
    XQFrameSet* frameSet = model.internal_xqFrameSet();
    for (int i = 0; i < frameSet->GetNumParts(); ++i)
    {
        XQFrameSetPartAttributes* record = frameSet->GetPartAttributes(i);
        if (record && record->GetFrameSetPartIdent() == XQFrameSetPartIdent(geometryIndex, partId)) return record;
    }
    return nullptr;
}

} // namespace

// Checks the colour chosen from a part's place in the geometry's part list, then the remaining
// defaults on one part and the colour of settings made without a model.
TEST(PartSettings, DefaultsAndDefaultColoursByPartIndex)
{
    PartSettingsTestScene scene;
    ASSERT_TRUE(scene.source.notNull());
    // Eight more parts after the block (index 0) and the shell (index 1): ids 10 to 17 at indices 2 to 9.
    XQDataFEMGeometryInfo* geometryInfo = scene.metaData()->m_femGeometryInfos[0];
    ASSERT_NE(nullptr, geometryInfo);
    // The parts are listed before any settings are asked for, because the default colour depends
    // on where the part stands in this list.
    for (int id = 10; id < 18; ++id)
    {
        XQDataFEMPartInfo* info = new XQDataFEMPartInfo;
        info->m_id = id;
        geometryInfo->m_partInfos.Add(info);
    }

    const struct
    {
        int partId;
        // The palette repeats after eight parts: id 15 at index 7 takes entry 7, id 16 at index 8
        // takes entry 0 and id 17 at index 9 takes entry 1. A part that is not listed takes entry
        // 0.
        int paletteEntry;
    } cases[] = {{first_picture::BLOCK_PART, 0}, {first_picture::SHELL_PART, 1}, {10, 2}, {15, 7},
                 {16, 0} /* the ninth part */, {17, 1}, {999, 0} /* not listed */};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.partId);
        PartSettings* settings = scene.model->partSettings(0, c.partId);
        ASSERT_NE(nullptr, settings);
        EXPECT_EQ(partSettingsTestPalette(c.paletteEntry), settings->color());
        EXPECT_EQ(settings->color(), settings->backColor());
    }

    const PartSettings& s = *scene.model->partSettings(0, first_picture::BLOCK_PART);
    EXPECT_TRUE(s.visible());
    EXPECT_EQ(PartSettings::SURFACE, s.drawStyle());
    EXPECT_EQ(1.0f, s.opacity());
    // The record's alpha is 127 although the opacity reads 1. An opaque part's opacity therefore
    // does not come from its alpha. The cast is needed because the helper takes a pointer to
    // non-const settings.
    EXPECT_EQ(127, partSettingsTestRecord(const_cast<PartSettings*>(&s))->GetMaterial().GetAlpha());
    EXPECT_EQ(0.5f, s.specularIntensity());
    EXPECT_TRUE(s.lighting());
    EXPECT_TRUE(s.smoothShading());
    EXPECT_EQ(1u, s.lineWidth());
    EXPECT_EQ(1u, s.pointSize());
    EXPECT_EQ(1u, s.meshLineWidth());
    EXPECT_TRUE(s.fringesVisible());
    EXPECT_TRUE(s.contourLinesVisible());
    EXPECT_TRUE(s.vectorsVisible());
    EXPECT_TRUE(s.displacementVisible());
    EXPECT_TRUE(s.elementSetFilteringEnabled());
    EXPECT_TRUE(s.intersectable());
    EXPECT_FALSE(s.alwaysUsePolygonOffset());
    EXPECT_EQ(0, s.priority());
    EXPECT_EQ(PartSettings::LESS, s.depthTestFunction());
    EXPECT_FALSE(s.highlight());
    EXPECT_EQ(0.0f, s.eyeLiftFactor());
    const PartSettingsTexture& t = *s.textureSettings();
    EXPECT_FALSE(t.environmentMapping());
    EXPECT_EQ(4.0f, t.repeatFactor());
    EXPECT_TRUE(t.autoScaling());
    EXPECT_TRUE(t.modulate());
    EXPECT_FALSE(t.filterNearest());
    // image() is not a const method, hence the cast.
    EXPECT_EQ(nullptr, const_cast<PartSettingsTexture&>(t).image());

    // A settings object of its own takes the first default colour.
    PtrRef<PartSettings> own = new PartSettings;
    EXPECT_EQ(partSettingsTestPalette(0), own->color());
}

// Checks what an opacity writes to the record, a transparency flag and an alpha, and what is read
// back from the two together.
TEST(PartSettings, Opacity)
{
    const struct
    {
        float opacity;
        bool transparent;
        int alpha;
        // The value read back, which can differ from the one set because the alpha is a whole
        // number.
        float reads;
    } cases[] = {{0.9995f, false, 127, 1.0f}, {0.5f, true, 127, 127.0f / 255.0f}, {0.0f, true, 0, 0.0f},
                 {0.25f, true, 63, 63.0f / 255.0f}, {-3.0f, true, 0, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.opacity);
        PtrRef<PartSettings> settings = new PartSettings;
        settings->setOpacity(c.opacity);
        const XQFrameSetPartAttributes* record = partSettingsTestRecord(settings.get());
        EXPECT_EQ(c.transparent, record->GetPartAttributes().GetTransparent());
        EXPECT_EQ(c.alpha, record->GetMaterial().GetAlpha());
        EXPECT_EQ(c.reads, settings->opacity());
    }
}

// Each style is set through the settings, checked in the record as a display style with two mesh
// flags, and read back from there.
TEST(PartSettings, DrawStylesBothWays)
{
    const struct
    {
        // An int and not the enum, so that the list can hold 9, a value with no style of its own.
        // It is drawn and read back as a plain surface.
        int style;
        XQDrawStyle display;
        // The three surface styles share one display style, so the two mesh flags are all that
        // distinguishes them.
        bool mesh;
        bool outlineMesh;
        PartSettings::DrawStyle reads;
    } cases[] = {{0, XQ_DRAWSTYLE_SURFACE, false, false, PartSettings::SURFACE},
                 {1, XQ_DRAWSTYLE_SURFACE, true, false, PartSettings::SURFACE_MESH},
                 {2, XQ_DRAWSTYLE_SURFACE, false, true, PartSettings::SURFACE_OUTLINE_MESH},
                 {3, XQ_DRAWSTYLE_LINES, false, false, PartSettings::LINES},
                 {4, XQ_DRAWSTYLE_POINTS, false, false, PartSettings::POINTS},
                 {5, XQ_DRAWSTYLE_OUTLINE, false, false, PartSettings::OUTLINE},
                 {6, XQ_DRAWSTYLE_HIDDEN_LINES, false, false, PartSettings::HIDDEN_LINE_REMOVED},
                 {7, XQ_DRAWSTYLE_NONE, false, false, PartSettings::NONE},
                 {9, XQ_DRAWSTYLE_SURFACE, false, false, PartSettings::SURFACE}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.style);
        PtrRef<PartSettings> settings = new PartSettings;
        // Flags of an earlier style must not survive.
        settings->setDrawStyle(PartSettings::SURFACE_MESH);
        settings->setDrawStyle(static_cast<PartSettings::DrawStyle>(c.style));
        const XQPartAttributes& attributes = partSettingsTestRecord(settings.get())->GetPartAttributes();
        EXPECT_EQ(c.display, attributes.GetDrawStyle());
        EXPECT_EQ(c.mesh, attributes.GetMesh());
        EXPECT_EQ(c.outlineMesh, attributes.GetOutlineMesh());
        EXPECT_EQ(c.reads, settings->drawStyle());
    }

    // The hidden code reads as a surface, with the mesh flags deciding which.
    PtrRef<PartSettings> settings = new PartSettings;
    // The record is changed directly, since no style in the list above leads to this display code.
    XQPartAttributes& attributes = partSettingsTestRecord(settings.get())->GetPartAttributes();
    attributes.SetDrawStyle(XQ_DRAWSTYLE_HIDDEN);
    attributes.SetOutlineMesh(true);
    EXPECT_EQ(PartSettings::SURFACE_OUTLINE_MESH, settings->drawStyle());
}

// Sets values through the settings and checks the record, and in places changes the record to see
// how the settings read it.
TEST(PartSettings, DepthTestRepeatFactorAndOtherFlags)
{
    PtrRef<PartSettings> settings = new PartSettings;
    XQFrameSetPartAttributes* record = partSettingsTestRecord(settings.get());

    settings->setDepthTestFunction(PartSettings::LEQUAL);
    EXPECT_EQ(XQ_DEPTH_TEST_LESS_OR_EQUAL, record->GetPartAttributes().GetDepthTestFunc());
    // An unknown function is ignored. LEQUAL was set just before, so a fallback to the default
    // LESS would show.
    settings->setDepthTestFunction(static_cast<PartSettings::DepthTestFunc>(5));
    EXPECT_EQ(PartSettings::LEQUAL, settings->depthTestFunction());
    settings->setDepthTestFunction(PartSettings::LESS);
    EXPECT_EQ(PartSettings::LESS, settings->depthTestFunction());

    PartSettingsTexture* texture = settings->textureSettings();
    // A factor of 1 is expressed by the wrap mode. Reading then goes by the mode, so the tile
    // factor of 7 put into the record still reads as 1.
    texture->setRepeatFactor(1.0f);
    EXPECT_EQ(0x2900, record->GetTextureAttributes().GetTextureWrapMode());
    record->GetTextureAttributes().SetTileFactor(7.0f);
    EXPECT_EQ(1.0f, texture->repeatFactor());
    // Any other factor, as here, needs the repeating mode together with the tile factor, and the
    // factor is read from the record again.
    texture->setRepeatFactor(2.5f);
    EXPECT_EQ(0x2901, record->GetTextureAttributes().GetTextureWrapMode());
    EXPECT_EQ(2.5f, texture->repeatFactor());

    texture->setModulate(false);
    // Stored the other way round: modulate off is decal on.
    EXPECT_TRUE(record->GetTextureAttributes().GetDecal());
    texture->setAutoScaling(false);
    EXPECT_FALSE(record->GetTextureAttributes().GetAutoImageScale());

    settings->setFrontAndBackColor(Color3f(1.0f, 0.0f, 0.0f), Color3f(0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(record->GetMaterial().GetDifferentFrontAndBack());
    EXPECT_EQ(Color3f(0.0f, 0.0f, 1.0f), settings->backColor());
    // A single colour ends the separate back colour set above, so the back reads green and no
    // longer blue.
    settings->setColor(Color3f(0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(record->GetMaterial().GetDifferentFrontAndBack());
    EXPECT_EQ(Color3f(0.0f, 1.0f, 0.0f), settings->backColor());

    settings->setEyeLiftFactor(2.5f);
    // The eye lift factor is kept in the record as its visual priority.
    EXPECT_EQ(2.5f, record->GetPartAttributes().GetVisualPriority());
    settings->setFringesVisible(false);
    EXPECT_FALSE(record->GetScalarAttributes().GetFringes());
}

TEST(PartSettings, ImageRoundTripsThroughTheRecord)
{
    PtrRef<PartSettings> settings = new PartSettings;
    // Three opaque pixels in one row. Their channels differ, so swapped channels or a reversed row
    // would not pass.
    const unsigned char rgba[] = {255, 0, 0, 255, 0, 128, 255, 255, 10, 20, 30, 255};
    PtrRef<orv::Image> image = new orv::Image;
    image->setFromRgba(rgba, 3, 1);
    settings->textureSettings()->setImage(image.get());
    // A reference into the record, so the checks after the image is removed see the change without
    // fetching it again.
    const XQTextureAttributes& texture = partSettingsTestRecord(settings.get())->GetTextureAttributes();
    EXPECT_TRUE(texture.IsEnabled());
    ASSERT_NE(nullptr, texture.GetImage());
    // The settings that were given the image hand back that same object and do not rebuild it.
    EXPECT_EQ(image.get(), settings->textureSettings()->image());

    // Other settings over the same record make their image from the record's.
    PtrRef<PartSettings> reader = new PartSettings;
    // The reader now works over the record of the other settings, which are declared earlier and
    // so outlive it. It was never given an image and can only make one from the pixels in the
    // record.
    reader->internal_private()->bind(partSettingsTestRecord(settings.get()));
    orv::Image* made = reader->textureSettings()->image();
    ASSERT_NE(nullptr, made);
    EXPECT_NE(image.get(), made);
    ASSERT_EQ(3u, made->width());
    ASSERT_EQ(1u, made->height());
    // 3 * 1 pixels of four bytes each make 12.
    std::vector<unsigned char> pixels(12);
    made->getAsRgba(pixels.data(), pixels.size());
    EXPECT_EQ(std::vector<unsigned char>(rgba, rgba + 12), pixels);

    settings->textureSettings()->setImage(nullptr);
    EXPECT_FALSE(texture.IsEnabled());
    EXPECT_EQ(nullptr, texture.GetImage());
    EXPECT_EQ(nullptr, settings->textureSettings()->image());
}

// The range checks report a bad value but do not hold it back. With CONTINUE the setter goes on
// and stores it, which is why each block checks both the log and the value read back.
TEST(PartSettings, InvalidValuesAssertAndAreStored)
{
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    PtrRef<PartSettings> settings = new PartSettings;
    Color3f invalid;
    invalid.r() = 1.5f;
    {
        // Each block has its own capture, so a message can only come from the one call inside it.
        zrf::LogCaptureScope capture("orv.zrf");
        settings->setColor(invalid);
        EXPECT_TRUE(ugLogged(capture, "Invalid color specified. All components must be in the 0.0 to 1.0 range."));
        EXPECT_EQ(1.5f, settings->color().r());
    }
    {
        zrf::LogCaptureScope capture("orv.zrf");
        settings->setSpecularIntensity(2.0f);
        EXPECT_TRUE(ugLogged(capture, "Invalid specular intensity specified. Must be in the 0.0 to 1.0 range."));
        EXPECT_EQ(2.0f, settings->specularIntensity());
    }
    {
        zrf::LogCaptureScope capture("orv.zrf");
        settings->setPriority(100000);
        EXPECT_TRUE(ugLogged(capture, "drawOrderPriority < 100000"));
        // The log carries both the failed condition and the message written for it.
        EXPECT_TRUE(ugLogged(capture, "drawOrderPriority has to be < 100000"));
        EXPECT_EQ(100000, settings->priority());
    }
    {
        zrf::LogCaptureScope capture("orv.zrf");
        // The largest value accepted, which must pass without any message.
        settings->setPriority(99999);
        EXPECT_TRUE(capture.messages().empty());
    }
}

// Follows one settings object from its own record to the one the frame set makes. The values must
// move across, while the object that callers hold stays the same.
TEST(PartSettings, SettingsMadeBeforeGenerationAreTakenOverByTheDisplayModel)
{
    PartSettingsTestScene scene;
    ASSERT_TRUE(scene.source.notNull());
    UnstructGridModel& model = *scene.model;
    PartSettings* block = model.partSettings(0, first_picture::BLOCK_PART);
    ASSERT_NE(nullptr, block);
    block->setColor(Color3f(1.0f, 0.0f, 0.0f));
    block->setDrawStyle(PartSettings::SURFACE_MESH);
    block->setOpacity(0.5f);
    // Kept only to compare addresses. It must not be read after generation, when the settings have
    // moved to another record.
    XQFrameSetPartAttributes* ownRecord = partSettingsTestRecord(block);
    // Looking up existing settings does not make them, unlike partSettings().
    EXPECT_EQ(nullptr, model.existingPartSettings(0, first_picture::SHELL_PART));

    ASSERT_TRUE(gridmodeltest::generateFrames(model));
    XQFrameSetPartAttributes* record = partSettingsTestFrameSetRecord(model, 0, first_picture::BLOCK_PART);
    ASSERT_NE(nullptr, record);
    // The record is a new one but the settings object is not, so pointers callers took before
    // generation remain usable.
    EXPECT_NE(ownRecord, record);
    EXPECT_EQ(record, partSettingsTestRecord(block));
    EXPECT_EQ(block, model.partSettings(0, first_picture::BLOCK_PART));
    // The values set beforehand are now in the frame set's record, with the opacity of 0.5 as the
    // flag and alpha 127.
    EXPECT_EQ(XQRGBColor(1.0f, 0.0f, 0.0f), record->GetMaterial().GetColor());
    EXPECT_TRUE(record->GetPartAttributes().GetMesh());
    EXPECT_TRUE(record->GetPartAttributes().GetTransparent());
    EXPECT_EQ(127, record->GetMaterial().GetAlpha());

    // The part nobody asked for has settings over its record too, and later changes go straight there.
    const PartSettings* shell = model.existingPartSettings(0, first_picture::SHELL_PART);
    ASSERT_NE(nullptr, shell);
    EXPECT_EQ(partSettingsTestFrameSetRecord(model, 0, first_picture::SHELL_PART), shell->internal_private()->record());
    // No new generation is needed, as the setter writes straight into the record the frame set
    // uses.
    block->setVisible(false);
    EXPECT_FALSE(record->GetPartAttributes().GetVisible());

    // Another synchronisation leaves bound settings alone.
    block->setLineWidth(3);
    ASSERT_TRUE(model.internal_xqFrameSet()->UpdatePartAttributes());
    EXPECT_EQ(record, partSettingsTestRecord(block));
    EXPECT_EQ(3u, block->lineWidth());
}

TEST(PartSettings, ReplacingTheDataSourceDropsEveryPartSettings)
{
    PartSettingsTestScene scene;
    ASSERT_TRUE(scene.source.notNull());
    UnstructGridModel& model = *scene.model;
    // Generation gives the parts their settings, so the lookups after the change show that
    // something was really dropped.
    ASSERT_TRUE(gridmodeltest::generateFrames(model));
    ASSERT_NE(nullptr, model.existingPartSettings(0, first_picture::BLOCK_PART));

    PtrRef<DataSourceXQF> other = gridmodeltest::openFirstPictureSource(2);
    ASSERT_TRUE(other.notNull());
    model.setDataSource(other.get());
    for (int partId : {first_picture::BLOCK_PART, first_picture::SHELL_PART})
    {
        EXPECT_EQ(nullptr, model.existingPartSettings(0, partId));
    }
    // A geometry index the model does not have gives null as well.
    EXPECT_EQ(nullptr, model.existingPartSettings(5, first_picture::BLOCK_PART));
}

// No settings exist when the walk starts. Each is made by next(), and the lookups afterwards must
// find those same objects.
TEST(PartSettingsIterator, WalksThePartsInDirectoryOrderAndMakesTheirSettings)
{
    PartSettingsTestScene scene;
    ASSERT_TRUE(scene.source.notNull());
    UnstructGridModel& model = *scene.model;
    // With a single geometry, the walk over the whole model and the one limited to geometry 0
    // begin with the same part.
    ASSERT_EQ(1u, scene.source->directory()->geometryCountPerState());

    std::vector<PartSettings*> visited;
    PartSettingsIterator it(&model);
    while (it.hasNext()) visited.push_back(it.next());
    // Calling next() past the end gives null and is allowed.
    EXPECT_EQ(nullptr, it.next());
    ASSERT_EQ(2u, visited.size());
    EXPECT_EQ(model.existingPartSettings(0, first_picture::BLOCK_PART), visited[0]);
    EXPECT_EQ(model.existingPartSettings(0, first_picture::SHELL_PART), visited[1]);
    EXPECT_NE(nullptr, visited[0]);
    EXPECT_NE(visited[0], visited[1]);

    PartSettingsIterator one(&model, 0);
    ASSERT_TRUE(one.hasNext());
    // The second walk meets the settings made by the first and does not make new ones.
    EXPECT_EQ(visited[0], one.next());

    PtrRef<UnstructGridModel> empty = new UnstructGridModel;
    // A model without a data source, a null model and a geometry index out of range all count as
    // having no parts, so a caller's loop simply does not run.
    EXPECT_FALSE(PartSettingsIterator(empty.get()).hasNext());
    EXPECT_FALSE(PartSettingsIterator(nullptr).hasNext());
    EXPECT_FALSE(PartSettingsIterator(&model, 3).hasNext());
}
