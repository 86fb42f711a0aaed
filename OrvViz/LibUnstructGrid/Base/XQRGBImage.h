#pragma once

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQIntCoord2D.h"
#include "LibUnstructGrid/Base/XQIntSize2D.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQString.h"

#include <cstdint>
#include <memory>

namespace zrf {
class String;
class Texture;
class Texture2D_FF;
class TextureImage;
}

/// Raster image of the data libraries: byte pixels with three components (red, green, blue), or four in
/// XQRGBAImage, rows one after another from row 0. It carries an ID and a name for image collections and
/// a version counter that every change of size or pixels increases; the framework texture image and
/// textures it hands to rendering are built on demand and cached until the version changes.
///
/// Sizes are checked in 64-bit arithmetic: a negative size or one whose bytes an int does not count
/// (GetNumImageBytes) is refused (logged, false, image unchanged), and so is a buffer there is no memory
/// for. How large an image from a file may be is the reader's to decide, on the account of what it reads.
class XQRGBImage : public XQRefCountClass
{
public:
    /// Empty 3-component image, ID -1, version 0.
    XQRGBImage();
    /// Copies ID and name; the copy has 3 components and version 0 and takes the pixels only from a
    /// 3-component source. No texture is copied.
    XQRGBImage(XQRGBImage const& other);
    /// Copies ID and name; from another image with the same number of components also size and pixels
    /// (version increased); otherwise the pixels stay as they were.
    XQRGBImage& operator=(XQRGBImage const& other);
    /// Frees the pixels and releases the cached textures.
    ~XQRGBImage() override;

    /// The ID (-1 when unset).
    void SetID(int id) { m_id = id; }
    int GetID() const { return m_id; }
    /// The name (empty when unset).
    void SetName(XQString const& name) { m_name = name; }
    XQString const& GetName() const { return m_name; }
    /// Width and height.
    XQIntSize2D const& GetSize() const { return m_size; }
    /// 3 or 4.
    int GetNumComponents() const { return m_numComponents; }
    /// width x height x components.
    int GetNumImageBytes() const;
    /// The pixel buffer (null when empty).
    unsigned char* GetImageDataPtr() { return m_pixels.get(); }
    unsigned char const* GetImageDataPtr() const { return m_pixels.get(); }

    /// Makes the image width x height (pixels kept when the size is unchanged, zeroed with clear).
    /// False, image unchanged, for a refused size or when memory runs out.
    bool Alloc(int width, int height, bool clear);
    /// Frees the pixels and releases the textures; size 0 x 0; version increased.
    void Delete();
    /// Every pixel gets the colour (and the alpha in a 4-component image; an alpha other than 255 on a
    /// 3-component image is asserted); version increased.
    void Fill(XQByteColor const& color, unsigned char alpha = 255);
    /// Red, green, blue of one pixel inside the image (unchecked); version increased.
    void SetPixel(int x, int y, XQByteColor const& color);
    /// Red, green, blue of one pixel inside the image (unchecked).
    XQByteColor GetPixel(int x, int y) const;
    /// Alpha of one pixel of a 4-component image (nothing for 3 components); version unchanged.
    void SetPixelAlpha(int x, int y, unsigned char alpha);
    /// Alpha of one pixel of a 4-component image; -1 for 3 components.
    int GetPixelAlpha(int x, int y) const;
    /// Resamples to a new size (bilinear when enlarging both ways, block averages otherwise). False,
    /// image unchanged, for an empty image, a refused size or when memory runs out.
    bool Scale(int width, int height);
    /// Reverses the row order; version increased (an empty image is left alone). Always true.
    bool FlipVertical();
    /// Copies another image with the same number of components, whole or a rectangle of it (origin
    /// (0, 0) and the source size by default; a rectangle past the source's right or bottom edge is cut
    /// back). False, image unchanged, for an unusable source or rectangle.
    bool Set(XQRGBImage const* source, XQIntCoord2D const* origin, XQIntSize2D const* size);
    /// Copies width x height packed RGB pixels into a 3-component image. False, image unchanged, for a
    /// 4-component image, a null buffer or a refused size.
    bool SetRGBData(unsigned char const* data, int width, int height);
    /// Takes a buffer of width x height pixels of the image's components (rows one after another from row 0)
    /// in place of the current pixels, without copying them; version increased. False, image unchanged, for a
    /// null buffer or a refused size.
    bool TakePixels(std::unique_ptr<unsigned char[]> pixels, int width, int height);

    /// The version counter.
    int GetVersion() const { return m_version; }
    void SetVersion(int version) { m_version = version; }
    void IncreaseVersion() { ++m_version; }

    /// Takes size and pixels from an RGBA texture image (alpha only into a 4-component image); an empty
    /// texture image leaves the image unchanged.
    void setFromTextureImage(zrf::TextureImage const& image);
    /// A new RGBA texture image of the pixels (alpha 255 for 3 components); empty for an empty image. Null,
    /// logged at error level, when there is no memory for it.
    zrf::ref<zrf::TextureImage> toTextureImage() const;
    /// The cached texture, rebuilt when missing or stale; the image keeps the reference. Null, logged at error
    /// level, when there is no memory for it: the caller draws without the texture, and the next call tries again.
    zrf::Texture* gocTexture();
    /// The cached fixed-function texture, rebuilt when missing or stale; the image keeps the reference. Null,
    /// logged, when there is no memory for it, as gocTexture().
    zrf::Texture2D_FF* gocTexture2dFF();

    /// True when width x height x components is a size the image accepts.
    static bool IsValidSize(int width, int height, int numComponents);

protected:
    /// An empty image with the given number of components.
    explicit XQRGBImage(int numComponents);

private:
    int64_t ByteCount(int width, int height) const;
    size_t PixelOffset(int x, int y) const;
    void ReleasePixels();
    // Takes the buffer and size in place of the current ones; releases the textures; version + 2.
    void ReplacePixels(std::unique_ptr<unsigned char[]> pixels, int width, int height);
    void ReleaseTextures();
    void CopyPixelsFrom(XQRGBImage const& other);
    // The error logged when a texture cannot be made for want of memory.
    zrf::String NoTextureMessage() const;
    // The cached texture of gocTexture() and gocTexture2dFF(), made by make(texture image) when missing or stale.
    template <class T, class Make>
    T* CachedTexture(zrf::ref<T>& cache, Make make);

    int m_id;
    XQString m_name;
    XQIntSize2D m_size;
    std::unique_ptr<unsigned char[]> m_pixels;
    int m_numComponents;
    int m_version;
    zrf::ref<zrf::Texture> m_texture;
    int m_textureVersion;
    zrf::ref<zrf::Texture2D_FF> m_texture2dFF;
};
