/*
 * Checks the state of Texture and Texture2D_FF right after construction, without an OpenGL
 * context: size, formats, defaults and shared ownership of the image.
 */
#include "LibRender/zrfTexture.h"
#include "LibRender/zrfTexture2D_FF.h"

#include <gtest/gtest.h>

TEST(ZrfTextureTest, TextureFromImageKeepsImageAndSize)
{
    zrf::ref<zrf::TextureImage> image = new zrf::TextureImage;
    image->allocate(4, 2);
    zrf::ref<zrf::Texture> texture = new zrf::Texture(image.p());
    // One reference is held by the local variable and one by the texture, so the image stays alive
    // as long as either needs it.
    EXPECT_EQ(2, image->refCount());
    EXPECT_EQ(image.p(), texture->image());
    EXPECT_EQ(4u, texture->width());
    EXPECT_EQ(2u, texture->height());
    EXPECT_EQ(zrf::Texture::TEXTURE_2D, texture->textureType());
    EXPECT_EQ(zrf::Texture::RGBA, texture->internalFormat());
    EXPECT_EQ(1u, texture->versionTick());
    // Releasing the last reference destroys the texture, which must give its reference to the
    // image back.
    texture = nullptr;
    EXPECT_EQ(1, image->refCount());
}

TEST(ZrfTextureTest, TextureBySizeHasNoImage)
{
    zrf::ref<zrf::Texture> texture = new zrf::Texture(zrf::Texture::TEXTURE_2D, zrf::Texture::DEPTH24);
    EXPECT_EQ(nullptr, texture->image());
    // The size stays 0 until it is set, as there is no image to take it from.
    EXPECT_EQ(0u, texture->width());
    EXPECT_EQ(zrf::Texture::DEPTH24, texture->internalFormat());
}

TEST(ZrfTextureTest, FixedFunctionTextureDefaults)
{
    zrf::ref<zrf::TextureImage> image = new zrf::TextureImage;
    image->allocate(2, 2);
    zrf::ref<zrf::Texture2D_FF> texture = new zrf::Texture2D_FF(image.p(), zrf::Texture2D_FF::MIPMAP_BY_FILTER);
    EXPECT_EQ(image.p(), texture->image());
    // As with Texture, the image is shared and not copied.
    EXPECT_EQ(2, image->refCount());
    EXPECT_EQ(zrf::Texture2D_FF::MIPMAP_BY_FILTER, texture->mipmapGeneration());
    EXPECT_EQ(zrf::Texture2D_FF::REPEAT, texture->wrapMode());
    EXPECT_EQ(zrf::Texture2D_FF::NEAREST_MIPMAP_LINEAR, texture->minFilter());
    EXPECT_EQ(zrf::Texture2D_FF::LINEAR, texture->magFilter());
}
