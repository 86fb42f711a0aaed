#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"
#include "OrvCore/Str.h"

#include <map>

namespace orv {

class Image;
class ImageResourcesPrivate;

// Named images, ordered by name; each entry holds a reference to its image (or null).
class ImageResources : public RefCountedObject
{
public:
    ImageResources();
    // Releases every image.
    ~ImageResources() override;

    // The entry for name (created when missing) takes a reference to image and releases the image it
    // held; null is stored as a null entry.
    void addImageResource(const Str& name, Image* image);
    // The image stored under name; null when there is none.
    Image* imageResource(const Str& name) const;
    // The same for a name of length characters read in place (a name from a file may be of any length: it is
    // compared with the names stored, never copied).
    Image* imageResource(const wchar_t* name, size_t length) const;
    // Every entry; the pointers stay valid while this collection keeps the images.
    std::map<Str, const Image*> allImageResources() const;

private:
    internal::PimplPointerHolder<ImageResourcesPrivate> m_pimpl;
};

} // namespace orv
