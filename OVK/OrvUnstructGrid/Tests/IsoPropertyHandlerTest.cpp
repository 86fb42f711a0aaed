// The isosurface and isovolume property handlers, and through them the shape every handler shares: class
// types compared exactly, the assertions of construction, key access and typed setting, builds that replace
// what they write and keep the rest; the apply edge cases (only the keys present, draw style texts, keys of the
// definitions the handlers leave alone, the texture by name), build then apply on a fresh object, and values
// from a file that the objects would refuse by assertion, skipped with a warning while the rest applies.

#include "OrvUnstructGrid/IsosurfacePropertyHandler.h"
#include "OrvUnstructGrid/Isosurface.h"
#include "OrvUnstructGrid/Isosurface_p.h"
#include "OrvUnstructGrid/IsovolumePropertyHandler.h"
#include "OrvUnstructGrid/Isovolume.h"
#include "OrvUnstructGrid/Isovolume_p.h"

#include "UgObjectTestSupport.h"
#include "UgTestSupport.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Image.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Variant.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using orv::Color3f;
using orv::Image;
using orv::ImageResources;
using orv::PropertySet;
using orv::PtrRef;
using orv::Str;
using orv::Variant;
using namespace orv::ug;

namespace {

PtrRef<PropertySet> isoTestBuild(const Isosurface& isosurface)
{
    PtrRef<PropertySet> set = new PropertySet(Str("isosurface"));
    IsosurfacePropertyHandler(set.get()).buildProperties(isosurface);
    return set;
}

PtrRef<PropertySet> isoTestBuild(const Isovolume& isovolume, ImageResources* images)
{
    PtrRef<PropertySet> set = new PropertySet(Str("isovolume"));
    IsovolumePropertyHandler(set.get(), images).buildProperties(isovolume);
    return set;
}

// The keywords of a set, sorted.
std::vector<std::string> isoTestKeywords(const PropertySet& set)
{
    std::vector<std::string> keywords;
    for (const Str& key : set.allKeys()) keywords.push_back(key.toStdString());
    std::sort(keywords.begin(), keywords.end());
    return keywords;
}

// Every keyword whose value differs between two sets.
std::string isoTestDifferences(const PropertySet& expected, const PropertySet& actual)
{
    std::vector<std::string> keywords = isoTestKeywords(expected);
    for (const std::string& keyword : isoTestKeywords(actual)) keywords.push_back(keyword);
    std::sort(keywords.begin(), keywords.end());
    keywords.erase(std::unique(keywords.begin(), keywords.end()), keywords.end());
    std::string text;
    for (const std::string& keyword : keywords)
    {
        if (!(expected.value(Str(keyword.c_str())) == actual.value(Str(keyword.c_str())))) text += keyword + " ";
    }
    return text;
}

// A 2 x 1 image.
PtrRef<Image> isoTestImage()
{
    PtrRef<Image> image = new Image;
    const unsigned char rgb[] = {255, 0, 0, 0, 255, 0};
    image->setFromRgb(rgb, 2, 1);
    return image;
}

// An isosurface and an isovolume with every setting away from its default, the isovolume textured, and image
// resources for their sets.
struct IsoTestChangedObjects
{
    IsoTestChangedObjects()
    {
        surface->setVisible(false);
        surface->setIsoValue(2.5);
        surface->setIsoScalarResultId(3);
        surface->setMapScalarResultId(4);
        surface->setMapVectorResultId(5);
        surface->setSurfaceGeometryVisible(false);
        surface->setSurfaceColor(Color3f(0.2f, 0.4f, 0.6f));
        surface->setComputeFromVisibleParts(true);
        surface->setDrawStyle(Isosurface::OUTLINE);
        surface->setOpacity(0.25f);
        surface->setSpecularIntensity(0.75f);

        volume->setVisible(false);
        volume->setMinimumIsoValue(-1.5);
        volume->setMaximumIsoValue(7.0);
        volume->setIsoScalarResultId(6);
        volume->setMapScalarResultId(7);
        volume->setMapVectorResultId(8);
        volume->setVolumeGeometryVisible(false);
        volume->setVolumeColor(Color3f(0.8f, 0.6f, 0.0f));
        volume->setComputeFromVisibleParts(true);
        volume->setDrawStyle(Isovolume::LINES);
        volume->setOpacity(0.5f);
        volume->setSpecularIntensity(0.0f);
        volume->setTextureImage(texture.get());
        volume->setTextureEnvironmentMapping(true);
    }

    PtrRef<ImageResources> images = new ImageResources;
    PtrRef<Image> texture = isoTestImage();
    PtrRef<Isosurface> surface = new Isosurface;
    PtrRef<Isovolume> volume = new Isovolume;
};

} // namespace

// The class types, compared whole and with letter case, and the assertions of the shape: construction on a
// set of another class type, a key outside the table, a value of another type than its key's.
TEST(IsoPropertyHandlerTest, CommonShapeChecksClassTypesKeysAndTypes)
{
    EXPECT_EQ(Str("isosurface"), IsosurfacePropertyHandler::propertySetClassType());
    EXPECT_EQ(Str("isovolume"), IsovolumePropertyHandler::propertySetClassType());
    const struct
    {
        const char* classType;
        bool surface;
        bool volume;
    } classCases[] = {{"isosurface", true, false}, {"Isosurface", false, false}, {"isosurface ", false, false},
                      {"isovolume", false, true},  {"ISOVOLUME", false, false}};
    for (const auto& c : classCases)
    {
        SCOPED_TRACE(c.classType);
        const PtrRef<PropertySet> set = new PropertySet(Str(c.classType));
        EXPECT_EQ(c.surface, IsosurfacePropertyHandler::isValidPropertySet(*set));
        EXPECT_EQ(c.volume, IsovolumePropertyHandler::isValidPropertySet(*set));
    }

    const zrf::Assert::ScopedFailedAction throwAction(zrf::Assert::THROW_EXCEPTION);
    PtrRef<PropertySet> other = new PropertySet(Str("Isosurface"));
    EXPECT_THROW(IsosurfacePropertyHandler{other.get()}, std::logic_error);
    EXPECT_THROW((IsovolumePropertyHandler{other.get(), nullptr}), std::logic_error);

    PtrRef<PropertySet> set = new PropertySet(Str("isosurface"));
    IsosurfacePropertyHandler handler(set.get());
    EXPECT_THROW(handler.propertyValue(static_cast<IsosurfacePropertyHandler::PropertyKey>(11)), std::logic_error);
    EXPECT_THROW(handler.setPropertyValue(IsosurfacePropertyHandler::ISO_VALUE, Variant(1)), std::logic_error);
    EXPECT_FALSE(set->value(Str("iso_value")).isValid());

    // With the action continuing, each failure is logged with its text and the call goes on.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture("orv.zrf");
    IsovolumePropertyHandler wrong(other.get(), nullptr);
    EXPECT_TRUE(ugLogged(capture, "propSet && isValidPropertySet(*propSet)"));
    PtrRef<PropertySet> volumeSet = new PropertySet(Str("isovolume"));
    IsovolumePropertyHandler volume(volumeSet.get(), nullptr);
    EXPECT_FALSE(volume.propertyValue(static_cast<IsovolumePropertyHandler::PropertyKey>(14)).isValid());
    EXPECT_TRUE(ugLogged(capture, "Unhandled property enum"));
    volume.setPropertyValue(IsovolumePropertyHandler::MIN_ISO_VALUE, Variant(1));
    EXPECT_TRUE(ugLogged(capture, "data.type() == PropertyConvert::toVariantType(propDef.valueType())"));
    // Keys of the table read and write under their keywords.
    volume.setPropertyValue(IsovolumePropertyHandler::TEXTURE_ENVIRONMENT_MAPPING, Variant(true));
    EXPECT_EQ(Variant(true), volumeSet->value(Str("texture_environment_mapping")));
    volumeSet->setValue(Str("max_iso_value"), Variant(4.0));
    EXPECT_EQ(Variant(4.0), volume.propertyValue(IsovolumePropertyHandler::MAX_ISO_VALUE));
}

// A build replaces what an earlier build wrote into the set and keeps what only the earlier one wrote (here
// the texture keys, which an isovolume without texture does not write) and keys of no build.
TEST(IsoPropertyHandlerTest, BuildingTwiceReplacesValuesAndKeepsTheRest)
{
    const IsoTestChangedObjects o;

    PtrRef<PropertySet> set = new PropertySet(Str("isovolume"));
    set->setValue(Str("description"), Variant("kept"));
    IsovolumePropertyHandler handler(set.get(), o.images.get());
    handler.buildProperties(*o.volume);
    EXPECT_EQ(15u, set->allKeys().size());
    const Variant name = set->value(Str("texture_image_name"));

    PtrRef<Isovolume> plain = new Isovolume;
    handler.buildProperties(*plain);
    PtrRef<PropertySet> expected = isoTestBuild(*plain, o.images.get());
    expected->setValue(Str("description"), Variant("kept"));
    expected->setValue(Str("texture_image_name"), name);
    expected->setValue(Str("texture_environment_mapping"), Variant(true));
    EXPECT_TRUE(*expected == *set) << isoTestDifferences(*expected, *set);

    PtrRef<PropertySet> surfaceSet = isoTestBuild(*o.surface);
    PtrRef<Isosurface> fresh = new Isosurface;
    IsosurfacePropertyHandler(surfaceSet.get()).buildProperties(*fresh);
    EXPECT_TRUE(*isoTestBuild(*fresh) == *surfaceSet) << isoTestDifferences(*isoTestBuild(*fresh), *surfaceSet);
}

// What a build writes: the keys of the table only ("id" and "description" never), the draw style as its text,
// and 12 keys for an isovolume without a texture image or without image resources.
TEST(IsoPropertyHandlerTest, BuildWritesTheKeysOfTheTable)
{
    PtrRef<Isosurface> surface = new Isosurface;
    surface->setDrawStyle(Isosurface::SURFACE_OUTLINE_MESH);
    PtrRef<PropertySet> surfaceSet = isoTestBuild(*surface);
    const std::vector<std::string> surfaceKeys = {"compute_from_visible_parts",
                                                  "draw_style",
                                                  "iso_scalar_result_id",
                                                  "iso_value",
                                                  "map_scalar_result_id",
                                                  "map_vector_result_id",
                                                  "opacity",
                                                  "specular_intensity",
                                                  "surface_color",
                                                  "surface_visible",
                                                  "visible"};
    EXPECT_EQ(surfaceKeys, isoTestKeywords(*surfaceSet));
    EXPECT_EQ(Variant("surface_outline_mesh"), surfaceSet->value(Str("draw_style")));
    EXPECT_EQ(Variant::FLOAT, surfaceSet->value(Str("opacity")).type());
    EXPECT_EQ(Variant(-1), surfaceSet->value(Str("iso_scalar_result_id")));

    PtrRef<ImageResources> images = new ImageResources;
    PtrRef<Isovolume> volume = new Isovolume;
    EXPECT_EQ(12u, isoTestBuild(*volume, images.get())->allKeys().size());
    PtrRef<Image> texture = isoTestImage();
    volume->setTextureImage(texture.get());
    volume->setTextureEnvironmentMapping(true);
    const zrf::Assert::ScopedFailedAction throwAction(zrf::Assert::THROW_EXCEPTION);
    PtrRef<PropertySet> withoutResources;
    EXPECT_NO_THROW(withoutResources = isoTestBuild(*volume, nullptr));
    EXPECT_EQ(12u, withoutResources->allKeys().size());
    EXPECT_FALSE(withoutResources->value(Str("texture_image_name")).isValid());
    EXPECT_FALSE(withoutResources->value(Str("texture_environment_mapping")).isValid());

    // With resources the very image is stored under its address.
    PtrRef<PropertySet> withResources = isoTestBuild(*volume, images.get());
    const Str name = Str::numberFromAddress(texture.get());
    EXPECT_EQ(Variant(name), withResources->value(Str("texture_image_name")));
    EXPECT_EQ(Variant(true), withResources->value(Str("texture_environment_mapping")));
    EXPECT_EQ(texture.get(), images->imageResource(name));
    EXPECT_EQ(1u, images->allImageResources().size());
}

// A set built from an object and applied to a fresh one gives that object the same settings, texture
// included; and a set holding one key changes only that setting.
TEST(IsoPropertyHandlerTest, BuildThenApplyReproducesTheObject)
{
    const IsoTestChangedObjects o;

    PtrRef<PropertySet> surfaceSet = isoTestBuild(*o.surface);
    PtrRef<Isosurface> surfaceCopy = new Isosurface;
    PtrRef<PropertySet> volumeSet = isoTestBuild(*o.volume, o.images.get());
    PtrRef<Isovolume> volumeCopy = new Isovolume;
    const std::vector<std::string> messages = ugTestMessages([&] {
        IsosurfacePropertyHandler(surfaceSet.get()).applyToIsosurface(surfaceCopy.get());
        IsovolumePropertyHandler(volumeSet.get(), o.images.get()).applyToIsovolume(volumeCopy.get());
    });
    EXPECT_TRUE(messages.empty());
    PtrRef<PropertySet> surfaceAgain = isoTestBuild(*surfaceCopy);
    EXPECT_TRUE(*surfaceSet == *surfaceAgain) << isoTestDifferences(*surfaceSet, *surfaceAgain);
    PtrRef<PropertySet> volumeAgain = isoTestBuild(*volumeCopy, o.images.get());
    EXPECT_TRUE(*volumeSet == *volumeAgain) << isoTestDifferences(*volumeSet, *volumeAgain);
    EXPECT_EQ(o.texture.get(), volumeCopy->textureImage());

    PtrRef<PropertySet> only = new PropertySet(Str("isosurface"));
    only->setValue(Str("iso_value"), Variant(-4.0));
    PtrRef<Isosurface> changed = new Isosurface;
    IsosurfacePropertyHandler(only.get()).applyToIsosurface(changed.get());
    PtrRef<Isosurface> fresh = new Isosurface;
    fresh->setIsoValue(-4.0);
    EXPECT_TRUE(*isoTestBuild(*fresh) == *isoTestBuild(*changed))
        << isoTestDifferences(*isoTestBuild(*fresh), *isoTestBuild(*changed));
}

// Draw style texts are lowered before comparison; a text of no style, "id", "description" and a texture name
// that cannot be resolved change nothing and log nothing.
TEST(IsoPropertyHandlerTest, ApplyEdgeCases)
{
    PtrRef<ImageResources> images = new ImageResources;
    PtrRef<Image> texture = isoTestImage();
    images->addImageResource(Str("logo"), texture.get());

    struct StyleCase
    {
        const char* text;
        int style;
    };
    const StyleCase styles[] = {{"Surface_Mesh", 1}, {"LINE", 3}, {"outline", 4}, {"wireframe", 2}, {"", 2}};
    for (const StyleCase& c : styles)
    {
        SCOPED_TRACE(c.text);
        PtrRef<PropertySet> set = new PropertySet(Str("isosurface"));
        set->setValue(Str("draw_style"), Variant(c.text));
        PtrRef<Isosurface> surface = new Isosurface;
        surface->setDrawStyle(Isosurface::SURFACE_OUTLINE_MESH);
        PtrRef<PropertySet> volumeSet = new PropertySet(Str("isovolume"));
        volumeSet->setValue(Str("draw_style"), Variant(c.text));
        PtrRef<Isovolume> volume = new Isovolume;
        volume->setDrawStyle(Isovolume::SURFACE_OUTLINE_MESH);
        EXPECT_TRUE(ugTestMessages([&] {
                        IsosurfacePropertyHandler(set.get()).applyToIsosurface(surface.get());
                        IsovolumePropertyHandler(volumeSet.get(), nullptr).applyToIsovolume(volume.get());
                    }).empty());
        EXPECT_EQ(c.style, static_cast<int>(surface->drawStyle()));
        EXPECT_EQ(c.style, static_cast<int>(volume->drawStyle()));
    }

    // Keys of the definitions outside the table are never read, whatever they hold.
    PtrRef<PropertySet> extra = new PropertySet(Str("isosurface"));
    extra->setValue(Str("id"), Variant("not an int"));
    extra->setValue(Str("description"), Variant(7));
    PtrRef<Isosurface> surface = new Isosurface;
    EXPECT_TRUE(ugTestMessages([&] { IsosurfacePropertyHandler(extra.get()).applyToIsosurface(surface.get()); })
                    .empty());
    PtrRef<Isosurface> fresh = new Isosurface;
    EXPECT_TRUE(*isoTestBuild(*fresh) == *isoTestBuild(*surface));

    struct TextureCase
    {
        const char* name;
        ImageResources* images;
        const Image* expected;
    };
    PtrRef<Image> previous = isoTestImage();
    const TextureCase textures[] = {{"logo", nullptr, previous.get()},
                                    {"logo", images.get(), texture.get()},
                                    {"missing", images.get(), previous.get()}};
    for (const TextureCase& c : textures)
    {
        SCOPED_TRACE(std::string(c.name) + (c.images ? " with resources" : " without resources"));
        PtrRef<PropertySet> set = new PropertySet(Str("isovolume"));
        set->setValue(Str("texture_image_name"), Variant(c.name));
        PtrRef<Isovolume> volume = new Isovolume;
        volume->setTextureImage(previous.get());
        EXPECT_TRUE(
            ugTestMessages([&] { IsovolumePropertyHandler(set.get(), c.images).applyToIsovolume(volume.get()); })
                .empty());
        EXPECT_EQ(c.expected, volume->textureImage());
    }
}

// Values the objects would refuse by assertion, and values of another type than their key's, are skipped with
// their warning; the other keys of the set still apply, and nothing throws under the throwing action.
TEST(IsoPropertyHandlerTest, RefusedValuesAreSkippedWithAWarning)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    using RefusedCase = UgKeyWarningCase<bool>; // target: the isosurface (else the isovolume)
    const std::vector<RefusedCase> cases = {
        {true, "surface_color", Variant(ugTestRawColor(1.5f, 0.0f, 0.0f)), "Invalid value for surface_color."},
        {true, "specular_intensity", Variant(2.0f), "Invalid value for specular_intensity."},
        {true, "specular_intensity", Variant(static_cast<float>(nan)), "Invalid value for specular_intensity."},
        {true, "iso_value", Variant(nan), "Invalid value for iso_value."},
        {true, "iso_value", Variant(1), "Wrong value type for iso_value."},
        {true, "opacity", Variant(0.5), "Wrong value type for opacity."},
        {true, "draw_style", Variant(1), "Wrong value type for draw_style."},
        {true, "visible", Variant("false"), "Wrong value type for visible."},
        {false, "volume_color", Variant(ugTestRawColor(0.0f, -0.5f, 0.0f)), "Invalid value for volume_color."},
        {false, "volume_color", Variant(ugTestRawColor(0.0f, static_cast<float>(nan), 0.0f)),
         "Invalid value for volume_color."},
        {false, "specular_intensity", Variant(-0.1f), "Invalid value for specular_intensity."},
        {false, "opacity", Variant(std::numeric_limits<float>::infinity()), "Invalid value for opacity."},
        {false, "max_iso_value", Variant(2.0f), "Wrong value type for max_iso_value."},
        {false, "map_vector_result_id", Variant(2u), "Wrong value type for map_vector_result_id."},
        {false, "texture_image_name", Variant(true), "Wrong value type for texture_image_name."},
        {false, "texture_environment_mapping", Variant(1), "Wrong value type for texture_environment_mapping."},
    };
    PtrRef<ImageResources> images = new ImageResources;
    const zrf::Assert::ScopedFailedAction throwAction(zrf::Assert::THROW_EXCEPTION);
    for (const RefusedCase& c : cases)
    {
        SCOPED_TRACE(c.warning);
        // The refused key beside one good key: the object ends as a fresh one with the good key applied.
        PtrRef<PropertySet> set = new PropertySet(Str(c.target ? "isosurface" : "isovolume"));
        set->setValue(Str(c.keyword), c.value);
        set->setValue(Str("compute_from_visible_parts"), Variant(true));
        PtrRef<Isosurface> surface = new Isosurface;
        PtrRef<Isovolume> volume = new Isovolume;
        zrf::LogCaptureScope capture;
        if (c.target)
            EXPECT_NO_THROW(IsosurfacePropertyHandler(set.get()).applyToIsosurface(surface.get()));
        else
            EXPECT_NO_THROW(IsovolumePropertyHandler(set.get(), images.get()).applyToIsovolume(volume.get()));
        const std::vector<zrf::String> messages = capture.messages();
        ASSERT_EQ(1u, messages.size());
        EXPECT_EQ(std::string(c.warning), messages[0].toStdString());

        PtrRef<Isosurface> freshSurface = new Isosurface;
        PtrRef<Isovolume> freshVolume = new Isovolume;
        freshSurface->setComputeFromVisibleParts(true);
        freshVolume->setComputeFromVisibleParts(true);
        PtrRef<PropertySet> expected = c.target ? isoTestBuild(*freshSurface) : isoTestBuild(*freshVolume, nullptr);
        PtrRef<PropertySet> after = c.target ? isoTestBuild(*surface) : isoTestBuild(*volume, nullptr);
        EXPECT_TRUE(*expected == *after) << isoTestDifferences(*expected, *after);
    }
}

// A precomputed object keeps its iso values and results, which its setters refuse by assertion: the values it
// holds pass silently, others are refused with a warning, dropping a result (-1) is accepted.
TEST(IsoPropertyHandlerTest, PrecomputedObjectsKeepWhatTheirSettersRefuse)
{
    using PrecomputedCase = UgKeyWarningCase<bool>; // target: the isosurface (else the isovolume)
    const std::vector<PrecomputedCase> cases = {
        {true, "iso_value", Variant(1.0), nullptr},
        {true, "iso_value", Variant(2.0), "Invalid value for iso_value."},
        {true, "iso_scalar_result_id", Variant(2), nullptr},
        {true, "iso_scalar_result_id", Variant(3), "Invalid value for iso_scalar_result_id."},
        {true, "map_scalar_result_id", Variant(-1), nullptr},
        {false, "min_iso_value", Variant(0.5), "Invalid value for min_iso_value."},
        {false, "max_iso_value", Variant(1.0), nullptr},
        {false, "map_vector_result_id", Variant(4), "Invalid value for map_vector_result_id."},
    };
    const zrf::Assert::ScopedFailedAction throwAction(zrf::Assert::THROW_EXCEPTION);
    for (const PrecomputedCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.keyword) + (c.warning ? " refused" : " accepted"));
        PtrRef<Isosurface> surface = new Isosurface;
        surface->setIsoValue(1.0);
        surface->setIsoScalarResultId(2);
        surface->setMapScalarResultId(2);
        surface->internal_private()->m_xqParameters->SetPrecomputed(true);
        PtrRef<Isovolume> volume = new Isovolume;
        volume->setMaximumIsoValue(1.0);
        volume->internal_private()->m_xqParameters->SetPrecomputed(true);
        PtrRef<PropertySet> expected = c.target ? isoTestBuild(*surface) : isoTestBuild(*volume, nullptr);
        if (std::string(c.keyword) == "map_scalar_result_id") expected->setValue(Str(c.keyword), c.value);
        expected->setValue(Str("opacity"), Variant(0.5f));

        PtrRef<PropertySet> set = new PropertySet(Str(c.target ? "isosurface" : "isovolume"));
        set->setValue(Str(c.keyword), c.value);
        set->setValue(Str("opacity"), Variant(0.5f));
        zrf::LogCaptureScope capture;
        if (c.target)
            EXPECT_NO_THROW(IsosurfacePropertyHandler(set.get()).applyToIsosurface(surface.get()));
        else
            EXPECT_NO_THROW(IsovolumePropertyHandler(set.get(), nullptr).applyToIsovolume(volume.get()));
        PtrRef<PropertySet> after = c.target ? isoTestBuild(*surface) : isoTestBuild(*volume, nullptr);
        EXPECT_TRUE(*expected == *after) << isoTestDifferences(*expected, *after);
        const std::vector<zrf::String> messages = capture.messages();
        if (c.warning)
        {
            ASSERT_EQ(1u, messages.size());
            EXPECT_EQ(std::string(c.warning), messages[0].toStdString());
        }
        else
        {
            EXPECT_TRUE(messages.empty());
        }
    }
}
