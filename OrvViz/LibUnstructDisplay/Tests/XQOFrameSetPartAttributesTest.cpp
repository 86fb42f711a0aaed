/*
 * Checks the per-part attribute entries of a frame set: what their setters return, which attribute
 * IDs they report, their defaults, access through property values, copying, and the texture
 * coordinates computed from vertices and normals. Notifications are observed through the log, so a
 * capture has to be alive before the setter under test runs. The tests that compute coordinates
 * use entries without an owner and compare with values worked out from the box extents, the tile
 * factor and the image proportions.
 */
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Properties/XQPropertyValue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The attribute IDs a frame set heard while the scope lived, in order.
class PartAttributeNotifications
{
public:
    // Capturing starts here, so changes made during setup, before the object exists, are not
    // heard.
    PartAttributeNotifications() : m_capture("orv.zrf.unstruct", 4) {}

    // Reads all captured messages afresh and clears none, so a later call repeats the earlier IDs
    // and then adds the new ones.
    std::vector<int> ids()
    {
        std::vector<int> result;
        const zrf::String prefix("Part attribute ");
        for (const zrf::String& message : m_capture.messages()) {
            if (message.startsWith(prefix)) {
                // std::stoi stops at the first character that is no digit, so "Part attribute
                // 16001 changed" gives 16001. A message with the prefix but no number behind it
                // would make it throw.
                result.push_back(std::stoi(message.toStdString().substr(prefix.size())));
            }
        }
        return result;
    }

private:
    zrf::LogCaptureScope m_capture;
};

// Builds a box from the origin to size with 24 vertices rather than 8, as a corner needs a
// different normal for each face it belongs to. Normals are appended in step with the vertices, so
// the caller's list has to be empty on entry for index i to mean the same vertex in both.
zrf::ref<zrf::Array<zrf::Vec3f>> PartTextureCubeVertices(const zrf::Vec3f& size, std::vector<zrf::Vec3f>* normals)
{
    // Four corners per face, in the order -z, +z, -y, +y, -x, +x.
    zrf::ref<zrf::Array<zrf::Vec3f>> vertices = new zrf::Array<zrf::Vec3f>;
    vertices->reserve(24);
    const zrf::Vec3f faceNormals[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    for (const zrf::Vec3f& n : faceNormals) {
        for (int corner = 0; corner < 4; ++corner) {
            // Bits 0 and 1 of the corner index give the in-plane coordinates: corners 0 to 3 yield
            // (0,0), (1,0), (0,1) and (1,1). The unit cube test decodes corners in the same way,
            // so both must change together.
            const float a = (corner & 1) ? 1.0f : 0.0f;
            const float b = (corner & 2) ? 1.0f : 0.0f;
            zrf::Vec3f p;
            // The two axes not used by the normal take a and b in ascending order, and the
            // normal's own axis takes 0 or 1 by its sign. For normal (0, 1, 0) and corner 1 the
            // point is (1, 1, 0).
            if (n.z() != 0.0f) {
                p = zrf::Vec3f(a, b, n.z() > 0 ? 1.0f : 0.0f);
            } else if (n.y() != 0.0f) {
                p = zrf::Vec3f(a, n.y() > 0 ? 1.0f : 0.0f, b);
            } else {
                p = zrf::Vec3f(n.x() > 0 ? 1.0f : 0.0f, a, b);
            }
            vertices->add(zrf::Vec3f(p.x() * size.x(), p.y() * size.y(), p.z() * size.z()));
            normals->push_back(n);
        }
    }
    return vertices;
}

// Callers dereference the returned temporary inside the call expression; it lives until that full
// expression ends, which covers the whole call.
zrf::ref<zrf::Array<zrf::Vec3f>> PartTextureArray(const std::vector<zrf::Vec3f>& values)
{
    zrf::ref<zrf::Array<zrf::Vec3f>> array = new zrf::Array<zrf::Vec3f>;
    array->reserve(values.size());
    for (const zrf::Vec3f& v : values) {
        array->add(v);
    }
    return array;
}

} // namespace

TEST(XQFrameSetPartAttributes, SettersNotifyTheOwnerOnChangeOnly)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    frameSet->SetNumParts(1);
    XQFrameSetPartAttributes* entry = frameSet->GetPartAttributes(0);
    PartAttributeNotifications heard;

    // A new entry is visible already, so this changes nothing and must add no ID to the list.
    EXPECT_FALSE(entry->GetPartAttributes().SetVisible(true));
    EXPECT_TRUE(entry->GetPartAttributes().SetVisible(false));
    // Read just before the setter, so that exactly one version step can be checked for one
    // material change.
    const int version = entry->GetMaterial().GetVersion();
    EXPECT_TRUE(entry->GetMaterial().SetSpecularIntensity(0.7f));
    EXPECT_EQ(version + 1, entry->GetMaterial().GetVersion());
    EXPECT_TRUE(entry->GetMaterial().SetColor(XQRGBColor(1.0f, 0.0f, 0.0f)));
    // The literal is the next float above 1, so an answer of false means that the comparison has a
    // tolerance.
    EXPECT_FALSE(entry->GetPartAttributes().SetEccentricityScaling(1.0000001f));
    EXPECT_TRUE(entry->GetPartAttributes().SetElementSetFiltering(false));
    // Four setters answered true but only two IDs are heard: the return value tells that a value
    // changed, not that an ID was reported for it.
    EXPECT_EQ((std::vector<int>{16001, 16056}), heard.ids());

    // A matrix reset notifies 16004 even when there was no matrix.
    ASSERT_EQ(nullptr, entry->GetTransformationMatrix());
    entry->SetTransformationMatrix(nullptr);
    EXPECT_EQ((std::vector<int>{16001, 16056, 16004}), heard.ids());
    XQMatrix4 identity;
    EXPECT_FALSE(entry->GetTransformationMatrix(&identity));
    EXPECT_TRUE(identity.IsIdentity());
}

TEST(XQFrameSetPartAttributes, DefaultsComeFromThePalette)
{
    XQFrameSetPartAttributes entry;
    entry.SetDefaultAttributes(9);
    EXPECT_EQ(XQByteColor(212, 158, 97), XQByteColor(entry.GetMaterial().GetColor()));
    EXPECT_EQ(XQByteColor(212, 158, 97), XQByteColor(entry.GetMaterial().GetBackColor()));
    EXPECT_EQ(127, entry.GetMaterial().GetAlpha());
    EXPECT_EQ(0.5f, entry.GetMaterial().GetSpecularIntensity());
    // A negative index is accepted too, and the second call replaces the colour chosen for index
    // 9.
    entry.SetDefaultAttributes(-3);
    EXPECT_EQ(XQByteColor(81, 134, 148), XQByteColor(entry.GetMaterial().GetColor()));
    EXPECT_EQ(XQByteColor(252, 209, 158), XQFrameSetPartAttributes::GetDefaultPartColor(15));

    const XQPartAttributes& a = entry.GetPartAttributes();
    EXPECT_TRUE(a.GetVisible());
    EXPECT_TRUE(a.GetShowReferencedNodesOnly());
    EXPECT_EQ(0.3f, a.GetShrinkFactor());
    EXPECT_TRUE(a.GetElementSetFiltering());
    const XQTextureAttributes& t = entry.GetTextureAttributes();
    EXPECT_EQ(XQ_TEXTURE_WRAP_REPEAT, t.GetTextureWrapMode());
    EXPECT_EQ(4.0f, t.GetTileFactor());
    EXPECT_EQ(XQ_TEXTURE_PLANE_AUTO, t.GetPlane());
    EXPECT_EQ(XQ_FRINGES_ITEM_COLORS_IF_ANY, entry.GetScalarAttributes().GetFringesType());
    EXPECT_EQ(XQByteColor(150, 150, 150), entry.GetScalarAttributes().GetAllUndefinedColor());
}

TEST(XQFrameSetPartAttributes, PropertyValuesApplyAndRead)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    frameSet->SetNumParts(1);
    XQFrameSetPartAttributes* entry = frameSet->GetPartAttributes(0);
    PartAttributeNotifications heard;

    // A tile factor of 0 is reported and answered true but not stored.
    XQPropertyValue tile(XQ_PA_TILE_FACTOR);
    tile.SetFloat(0.0f);
    EXPECT_TRUE(entry->ApplyPartAttribute(&tile, nullptr));
    EXPECT_EQ(4.0f, entry->GetTextureAttributes().GetTileFactor());

    XQPropertyValue color(XQ_PA_COLOR);
    color.SetByteColor(XQByteColor(10, 20, 30));
    // The first call changes the colour and the second finds it already set, which is why 16056
    // appears only once below.
    EXPECT_TRUE(entry->ApplyPartAttribute(&color, nullptr));
    EXPECT_FALSE(entry->ApplyPartAttribute(&color, nullptr));

    XQPropertyValue wrap(XQ_PA_TILE);
    // The boolean is translated to a wrap mode, false to clamp, and is translated back when the
    // property is read at the end.
    wrap.SetBool(false);
    EXPECT_TRUE(entry->ApplyPartAttribute(&wrap, nullptr));
    EXPECT_EQ(XQ_TEXTURE_WRAP_CLAMP, entry->GetTextureAttributes().GetTextureWrapMode());

    // An unchanged value and a refused one both return false; this flag tells them apart.
    bool rejected = false;
    XQPropertyValue image(XQ_PA_TEXTURE_IMAGE);
    image.SetPointer(nullptr);
    EXPECT_FALSE(entry->ApplyPartAttribute(&image, &rejected));
    EXPECT_TRUE(rejected);
    // The texture setters report 16111 as a change, yet it can be neither applied nor read as a
    // property value.
    XQPropertyValue unknown(16111);
    unknown.SetBool(true);
    EXPECT_FALSE(entry->ApplyPartAttribute(&unknown, &rejected));
    EXPECT_TRUE(rejected);
    // One ID for each accepted property in call order; the factor of 0 counts as accepted, and the
    // refused values add nothing.
    EXPECT_EQ((std::vector<int>{16105, 16056, 16104}), heard.ids());

    // The ID starts at 5 to show that a failed read leaves the output alone, while a successful
    // one overwrites the ID as well as the value.
    XQPropertyValue out(5);
    EXPECT_FALSE(entry->GetPartAttribute(16111, &out));
    EXPECT_EQ(5, out.GetID());
    ASSERT_TRUE(entry->GetPartAttribute(XQ_PA_COLOR, &out));
    EXPECT_EQ(XQ_PA_COLOR, out.GetID());
    EXPECT_EQ(XQByteColor(10, 20, 30), out.GetByteColor());
    ASSERT_TRUE(entry->GetPartAttribute(XQ_PA_TILE, &out));
    EXPECT_FALSE(out.GetBool());
}

TEST(XQFrameSetPartAttributes, CopyNotifiesNobodyAndKeepsTheOwner)
{
    zrf::ref<XQFrameSet> source = new XQFrameSet;
    zrf::ref<XQFrameSet> target = new XQFrameSet;
    source->SetNumParts(1);
    target->SetNumParts(1);
    XQFrameSetPartAttributes* from = source->GetPartAttributes(0);
    // Ident, draw style, matrix and image are set before the capture begins, so only the copy
    // itself could be heard.
    from->SetFrameSetPartIdent(XQFrameSetPartIdent(2, 7));
    from->GetPartAttributes().SetDrawStyle(XQ_DRAWSTYLE_LINES);
    XQMatrix4 matrix;
    matrix.Translate(1.0, 2.0, 3.0);
    from->SetTransformationMatrix(&matrix);
    zrf::ref<XQRGBImage> image = new XQRGBImage;
    from->GetTextureAttributes().SetImage(image.p());

    PartAttributeNotifications heard;
    XQFrameSetPartAttributes* to = target->GetPartAttributes(0);
    const int version = to->GetMaterial().GetVersion();
    to->Copy(*from);
    EXPECT_TRUE(heard.ids().empty());
    // The owner must stay: an entry pointing at the source frame set would report its later
    // changes to the wrong one.
    EXPECT_EQ(target.p(), to->GetOwner());
    EXPECT_EQ(XQFrameSetPartIdent(2, 7), to->GetFrameSetPartIdent());
    EXPECT_EQ(XQ_DRAWSTYLE_LINES, to->GetPartAttributes().GetDrawStyle());
    ASSERT_NE(nullptr, to->GetTransformationMatrix());
    // The matrix is duplicated, so equal contents at different addresses are expected; the image
    // below is shared.
    EXPECT_NE(from->GetTransformationMatrix(), to->GetTransformationMatrix());
    EXPECT_EQ(matrix, *to->GetTransformationMatrix());
    EXPECT_EQ(image.p(), to->GetTextureAttributes().GetImage());
    // One reference is the local one, the other two belong to the source and target entries.
    EXPECT_EQ(3, image->refCount());
    // The copy is silent, so a rising version is what tells holders of the old number that the
    // material changed.
    EXPECT_GT(to->GetMaterial().GetVersion(), version);
}

TEST(XQTextureAttributes, UnitCubeMapsEveryFaceOntoTheTile)
{
    XQFrameSetPartAttributes entry;
    // Relies on the defaults: repeat, automatic plane and tile factor 4, hence coordinates from 0
    // to 4.
    const XQTextureAttributes& texture = entry.GetTextureAttributes();
    std::vector<zrf::Vec3f> normalList;
    zrf::ref<zrf::Array<zrf::Vec3f>> vertices = PartTextureCubeVertices(zrf::Vec3f(1, 1, 1), &normalList);
    zrf::ref<zrf::Array<zrf::Vec2f>> coords = texture.CreateVertexTextureCoordinates(*vertices, *PartTextureArray(normalList));
    ASSERT_EQ(24u, coords->size());
    // Face order -z, +z, -y, +y, -x, +x; u mirrored on -z, +y and -x.
    const bool mirrored[6] = {true, false, false, true, true, false};
    for (int face = 0; face < 6; ++face) {
        for (int corner = 0; corner < 4; ++corner) {
            const zrf::Vec2f uv = (*coords)[static_cast<size_t>(4 * face + corner)];
            const float a = (corner & 1) ? 4.0f : 0.0f;
            const float b = (corner & 2) ? 4.0f : 0.0f;
            // The coordinate feeding u is the first free axis (a) except on the x faces (y, i.e. a too).
            const float u = mirrored[face] ? 4.0f - a : a;
            // For face 0, corner 1, a is 4 and the face is mirrored, so u = 4 - 4 = 0 and v = 0.
            EXPECT_FLOAT_EQ(u, uv.x()) << "face " << face << " corner " << corner;
            EXPECT_FLOAT_EQ(b, uv.y()) << "face " << face << " corner " << corner;
        }
    }
}

TEST(XQTextureAttributes, ScalesAspectTileAndImage)
{
    XQFrameSetPartAttributes entry;
    XQTextureAttributes& texture = entry.GetTextureAttributes();
    // Opposite corners of a 2 x 1 x 1 box; the normals along z make x feed u and y feed v.
    const std::vector<zrf::Vec3f> points = {{0, 0, 0}, {2, 1, 1}};
    const std::vector<zrf::Vec3f> up = {{0, 0, 1}, {0, 0, 1}};

    // Keep aspect: 1 / largest extent on every axis, times the tile factor 4.
    texture.SetKeepTextureAspect(true);
    zrf::ref<zrf::Array<zrf::Vec2f>> coords =
        texture.CreateVertexTextureCoordinates(*PartTextureArray(points), *PartTextureArray(up));
    // The largest extent is 2, so u = 2 / 2 * 4 = 4 and v = 1 / 2 * 4 = 2.
    EXPECT_FLOAT_EQ(4.0f, (*coords)[1].x());
    EXPECT_FLOAT_EQ(2.0f, (*coords)[1].y());

    // Clamp ignores the tile factor.
    texture.SetTile(false);
    texture.SetTileFactor(7.0f);
    coords = texture.CreateVertexTextureCoordinates(*PartTextureArray(points), *PartTextureArray(up));
    EXPECT_FLOAT_EQ(1.0f, (*coords)[1].x());
    EXPECT_FLOAT_EQ(0.5f, (*coords)[1].y());

    // A 200 x 100 image halves u.
    zrf::ref<XQRGBImage> image = new XQRGBImage;
    image->Alloc(200, 100, true);
    texture.SetImage(image.p());
    coords = texture.CreateVertexTextureCoordinates(*PartTextureArray(points), *PartTextureArray(up));
    EXPECT_FLOAT_EQ(0.5f, (*coords)[1].x());
    EXPECT_FLOAT_EQ(0.5f, (*coords)[1].y());
    // The image stays set, so u returning to 1 shows that the automatic scale caused the halving.
    texture.SetAutoImageScale(false);
    coords = texture.CreateVertexTextureCoordinates(*PartTextureArray(points), *PartTextureArray(up));
    EXPECT_FLOAT_EQ(1.0f, (*coords)[1].x());
}

TEST(XQTextureAttributes, SettersCompareAsTheyShould)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    frameSet->SetNumParts(1);
    XQTextureAttributes& texture = frameSet->GetPartAttributes(0)->GetTextureAttributes();
    PartAttributeNotifications heard;
    // A negative factor is answered true and reported, but the stored value stays 4.
    EXPECT_TRUE(texture.SetTileFactor(-1.0f));
    EXPECT_EQ(4.0f, texture.GetTileFactor());
    // About 2e-6 above 4, a different float that still counts as equal.
    EXPECT_FALSE(texture.SetTileFactor(4.0f * (1.0f + 5e-7f)));
    EXPECT_FALSE(texture.SetTile(true));
    EXPECT_TRUE(texture.SetCoodinateBox(XQBox(0, 0, 0, 2, 2, 2)));
    EXPECT_TRUE(texture.SetImageScale(XQFloatCoord2D(2.0f, 1.0f)));
    // The box and the image scale account for the last four IDs, so a single setter can report
    // more than one.
    EXPECT_EQ((std::vector<int>{16105, 16111, 16112, 16114, 16115}), heard.ids());
}

TEST(XQTextureAttributes, VerticesWithoutANormalGetZero)
{
    XQFrameSetPartAttributes entry;
    std::vector<zrf::Vec3f> points;
    std::vector<zrf::Vec3f> normals;
    // Eight points but only six normals, so points 6 and 7 have none.
    for (int i = 0; i < 8; ++i) {
        points.push_back(zrf::Vec3f(static_cast<float>(i), 1.0f, 0.0f));
        if (i < 6) {
            normals.push_back(zrf::Vec3f(0, 0, 1));
        }
    }
    // Lets the call go on if the length mismatch fails an assertion, so that its result can be
    // examined.
    zrf::Assert::ScopedFailedAction keepGoing(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    zrf::ref<zrf::Array<zrf::Vec2f>> coords =
        entry.GetTextureAttributes().CreateVertexTextureCoordinates(*PartTextureArray(points), *PartTextureArray(normals));
    ASSERT_EQ(8u, coords->size());
    // Point 5 is the last one with a normal and is still mapped; the result keeps one entry per
    // point.
    EXPECT_GT((*coords)[5].x(), 0.0f);
    EXPECT_EQ(zrf::Vec2f(0.0f, 0.0f), (*coords)[6]);
    EXPECT_EQ(zrf::Vec2f(0.0f, 0.0f), (*coords)[7]);
}
