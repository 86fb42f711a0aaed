/*
 * Gives access to the texture attributes inside a part's display record. Apart from the cached
 * image nothing is stored here, so the getters report what the record holds at that moment and the
 * setters change it at once. The record must have been bound through the private part first;
 * without one, an operation that needs it fails an assertion and returns a fallback value or does
 * nothing.
 */
#include "OrvUnstructGrid/PartSettingsTexture.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/PartSettingsTexture_p.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"

namespace orv {
namespace ug {

// Every operation needs the record of the part settings that made the texture settings.
#define ORV_UG_TEXTURE_RECORD(failValue) \
    XQFrameSetPartAttributes* record = m_pimpl->m_record.p(); \
    ZRF_ASSERT_RETURN_VALUE(record, failValue)
// Both macros declare a local named record and expand to two statements, so they can stand only
// once in a scope and not as the body of an unbraced if.
#define ORV_UG_TEXTURE_RECORD_VOID() \
    XQFrameSetPartAttributes* record = m_pimpl->m_record.p(); \
    ZRF_ASSERT_RETURN(record)

PartSettingsTexture::PartSettingsTexture() : m_pimpl(new PartSettingsTexturePrivate)
{
}

PartSettingsTexture::~PartSettingsTexture()
{
}

// The held image is answered first, before the record is needed, so callers get the very object
// they set. Otherwise the record's picture is converted once and kept, and later calls return the
// same object.
Image* PartSettingsTexture::image()
{
    if (m_pimpl->m_image.notNull()) return m_pimpl->m_image.get();
    ORV_UG_TEXTURE_RECORD(nullptr);
    const XQRGBImage* xqImage = record->GetTextureAttributes().GetImage();
    if (!xqImage) return nullptr;
    PtrRef<Image> image(new Image);
    // A picture that cannot be converted is no image (its allocation logs why), never an empty one.
    if (!Convert::toImage(*xqImage, image.get())) return nullptr;
    m_pimpl->m_image = image;
    return image.get();
}

// The image is held for image() to answer, while the record gets a converted copy. Pixels changed
// afterwards therefore reach the record only through another call.
void PartSettingsTexture::setImage(Image* image)
{
    ORV_UG_TEXTURE_RECORD_VOID();
    XQTextureAttributes& texture = record->GetTextureAttributes();
    if (image)
    {
        m_pimpl->m_image = image;
        zrf::ref<XQRGBImage> xqImage(new XQRGBImage);
        Convert::toXQRGBImage(*image, xqImage.p());
        texture.SetImage(xqImage.p());
        texture.Enable(true);
    }
    else
    {
        // The held image must go as well, or image() would keep answering it after the texture is
        // off. Repeat factor, mapping and the other attributes are left as they are.
        m_pimpl->m_image = nullptr;
        texture.SetImage(nullptr);
        texture.Enable(false);
    }
}

bool PartSettingsTexture::environmentMapping() const
{
    ORV_UG_TEXTURE_RECORD(false);
    return record->GetTextureAttributes().GetEnvironmentMapping();
}

void PartSettingsTexture::setEnvironmentMapping(bool enable)
{
    ORV_UG_TEXTURE_RECORD_VOID();
    record->GetTextureAttributes().SetEnvironmentMapping(enable);
}

float PartSettingsTexture::repeatFactor() const
{
    ORV_UG_TEXTURE_RECORD(1.0f);
    const XQTextureAttributes& texture = record->GetTextureAttributes();
    // The tile factor counts only in repeat mode; a clamped texture reports 1.0 whatever factor
    // the record holds.
    return texture.GetTextureWrapMode() == XQ_TEXTURE_WRAP_REPEAT ? texture.GetTileFactor() : 1.0f;
}

void PartSettingsTexture::setRepeatFactor(float factor)
{
    ORV_UG_TEXTURE_RECORD_VOID();
    XQTextureAttributes& texture = record->GetTextureAttributes();
    // The comparison is exact: 4.0 or 0.5 selects repeating, and only 1.0 selects clamping, which
    // matches how repeatFactor() reads the mode back.
    texture.SetTextureWrapMode(factor != 1.0f ? XQ_TEXTURE_WRAP_REPEAT : XQ_TEXTURE_WRAP_CLAMP);
    texture.SetTileFactor(factor);
}

bool PartSettingsTexture::autoScaling() const
{
    ORV_UG_TEXTURE_RECORD(false);
    return record->GetTextureAttributes().GetAutoImageScale();
}

void PartSettingsTexture::setAutoScaling(bool enable)
{
    ORV_UG_TEXTURE_RECORD_VOID();
    record->GetTextureAttributes().SetAutoImageScale(enable);
}

bool PartSettingsTexture::modulate() const
{
    ORV_UG_TEXTURE_RECORD(false);
    // The record stores the opposite sense, decal, so both accessors negate: setModulate(true)
    // stores decal false, which reads back as true.
    return !record->GetTextureAttributes().GetDecal();
}

void PartSettingsTexture::setModulate(bool modulate)
{
    ORV_UG_TEXTURE_RECORD_VOID();
    record->GetTextureAttributes().SetDecal(!modulate);
}

bool PartSettingsTexture::filterNearest() const
{
    ORV_UG_TEXTURE_RECORD(false);
    return record->GetTextureAttributes().GetFilterNearest();
}

void PartSettingsTexture::setFilterNearest(bool nearest)
{
    ORV_UG_TEXTURE_RECORD_VOID();
    record->GetTextureAttributes().SetFilterNearest(nearest);
}

// The way to m_record for the code that binds it, as no member of this class sets it.
PartSettingsTexturePrivate* PartSettingsTexture::internal_private()
{
    return m_pimpl.get();
}

const PartSettingsTexturePrivate* PartSettingsTexture::internal_private() const
{
    return m_pimpl.get();
}

#undef ORV_UG_TEXTURE_RECORD
#undef ORV_UG_TEXTURE_RECORD_VOID

} // namespace ug
} // namespace orv
