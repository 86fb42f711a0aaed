/*
 * Keeps images in a map from name to counted reference. Lookups and listings hand out raw pointers
 * without adding a reference, so a caller that keeps an image longer must take its own.
 */
#include "OrvCore/ImageResources.h"

#include "OrvCore/ImageResources_p.h"

#include <cwchar>

namespace orv {

ImageResources::ImageResources() : m_pimpl(new ImageResourcesPrivate)
{
}

ImageResources::~ImageResources()
{
}

void ImageResources::addImageResource(const Str& name, Image* image)
{
    m_pimpl->m_images[name] = image;
}

Image* ImageResources::imageResource(const Str& name) const
{
    // find() is used because operator[] would insert a null entry for an unknown name.
    const auto it = m_pimpl->m_images.find(name);
    return it != m_pimpl->m_images.end() ? it->second.get() : nullptr;
}

Image* ImageResources::imageResource(const wchar_t* name, size_t length) const
{
    for (const auto& entry : m_pimpl->m_images)
    {
        const Str& stored = entry.first;
        // Comparing lengths first keeps wmemcmp within both texts. A zero length skips it, so name
        // is not read then.
        if (stored.size() == length && (length == 0 || std::wmemcmp(stored.c_str(), name, length) == 0))
            return entry.second.get();
    }
    return nullptr;
}

std::map<Str, const Image*> ImageResources::allImageResources() const
{
    std::map<Str, const Image*> result;
    for (const auto& entry : m_pimpl->m_images) result.emplace(entry.first, entry.second.get());
    return result;
}

} // namespace orv
