/*
 * Supplies two steps that concrete effect factories share: the render states for see-through
 * triangles, and the lookup of a texture's image, which gives null when attributes or image are
 * missing.
 */
#include "LibUnstructDisplay/XQOZrfEffectFactory.h"

#include "LibRender/zrfRenderStateBlending.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructGrid/Base/XQAssertText.h"

void XQZrfEffectFactory::addTransparencyRenderStates(zrf::Effect* eff)
{
    XQ_ASSERT_TEXT_RETURN(eff, "eff");
    zrf::ref<zrf::RenderStateBlending> blending = new zrf::RenderStateBlending;
    blending->configureTransparencyBlending();
    eff->setRenderState(blending.p());
    // Without depth writes, a transparent triangle drawn first cannot hide another transparent one
    // drawn behind it later.
    eff->setRenderState(new zrf::RenderStateDepth(true, zrf::RenderStateDepth::LESS, false));
}

XQRGBImage* XQZrfEffectFactory::textureImage(XQTextureAttributes* textureAttributes)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(textureAttributes, "textureAttr", nullptr);
    XQ_ASSERT_TEXT(textureAttributes->IsEnabled(), "textureAttr->IsEnabled()");
    XQRGBImage* rgbImage = textureAttributes->GetImage();
    XQ_ASSERT_TEXT_RETURN_VALUE(rgbImage, "rgbImage", nullptr);
    return rgbImage;
}
