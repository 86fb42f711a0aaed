/*
 * Keeps the images in a plain pointer array of which the first m_count entries are in use and
 * m_capacity are allocated. The index searches by ID and by name do the scanning; the other
 * lookups, the deletion by ID and the duplicate checks build on them. A reference is taken when an
 * image enters the array and given back when it leaves. AddImage and SetImage settle the ID, and
 * refuse a duplicate, before they touch the image or the array.
 */
#include "LibUnstructGrid/Base/XQImageCollection.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQAssertText.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

XQImageCollection::XQImageCollection() : m_images(nullptr), m_count(0), m_capacity(0), m_growBy(0) {}

XQImageCollection::~XQImageCollection()
{
    DeleteAllImages();
}

void XQImageCollection::EnsureCapacity(int needed)
{
    if (needed <= m_capacity)
        return;
    int newCapacity = needed;
    if (m_images)
    {
        // The first allocation is exact; later ones add a step to limit copying. With 100 images
        // in 100 entries and no step set, 100 / 8 = 12, so a request for 101 allocates 112.
        const int step = m_growBy != 0 ? m_growBy : std::clamp(m_count / 8, 4, 1024);
        newCapacity = std::max(needed, m_capacity + step);
    }
    auto** images = new XQRGBImage*[static_cast<size_t>(newCapacity)];
    std::fill(images, images + newCapacity, nullptr);
    if (m_images)
        std::copy(m_images, m_images + m_count, images);
    delete[] m_images;
    m_images = images;
    m_capacity = newCapacity;
}

bool XQImageCollection::SetNumImages(int n)
{
    if (n < 0)
        return false;
    for (int i = n; i < m_count; ++i)
    {
        XQRefCountClass::SafeRelease(m_images[i]);
        m_images[i] = nullptr;
    }
    if (n == 0)
    {
        delete[] m_images;
        m_images = nullptr;
        m_count = 0;
        m_capacity = 0;
        return true;
    }
    // EnsureCapacity hands out new entries as null; when the present capacity suffices, the
    // entries between the old and the new count are cleared here instead.
    if (n > m_capacity)
        EnsureCapacity(n);
    else
        std::fill(m_images + std::min(m_count, n), m_images + n, nullptr);
    m_count = n;
    return true;
}

XQRGBImage* XQImageCollection::GetImage(int index)
{
    ZRF_ASSERT_RETURN_VALUE(index >= 0 && index < m_count, nullptr);
    return m_images[index];
}

XQRGBImage const* XQImageCollection::GetImage(int index) const
{
    ZRF_ASSERT_RETURN_VALUE(index >= 0 && index < m_count, nullptr);
    return m_images[index];
}

int XQImageCollection::GetImageIndex(int id) const
{
    for (int i = 0; i < m_count; ++i)
    {
        if (m_images[i] && m_images[i]->GetID() == id)
            return i;
    }
    return -1;
}

XQRGBImage* XQImageCollection::GetImageByID(int id)
{
    const int index = GetImageIndex(id);
    return index >= 0 ? m_images[index] : nullptr;
}

XQRGBImage const* XQImageCollection::GetImageByID(int id) const
{
    const int index = GetImageIndex(id);
    return index >= 0 ? m_images[index] : nullptr;
}

int XQImageCollection::GetImageIndexByName(XQString const& name) const
{
    for (int i = 0; i < m_count; ++i)
    {
        if (m_images[i] && m_images[i]->GetName() == name)
            return i;
    }
    return -1;
}

XQRGBImage* XQImageCollection::GetImageByName(XQString const& name)
{
    const int index = GetImageIndexByName(name);
    return index >= 0 ? m_images[index] : nullptr;
}

XQRGBImage const* XQImageCollection::GetImageByName(XQString const& name) const
{
    const int index = GetImageIndexByName(name);
    return index >= 0 ? m_images[index] : nullptr;
}

bool XQImageCollection::HasID(int id) const
{
    return GetImageIndex(id) >= 0;
}

bool XQImageCollection::HasName(XQString const& name) const
{
    return GetImageIndexByName(name) >= 0;
}

XQString XQImageCollection::GetUnusedName(XQString const& base) const
{
    if (!HasName(base))
        return base;
    // The names are gathered once, so that each candidate costs one set lookup instead of a pass
    // over all images. Names reporting IsNull() are left out, as std::wstring must not be built
    // from a null pointer.
    std::unordered_set<std::wstring> names;
    for (int i = 0; i < m_count; ++i)
    {
        if (m_images[i] && !m_images[i]->GetName().IsNull())
            names.insert(std::wstring(~m_images[i]->GetName()));
    }
    for (int suffix = 2;; ++suffix)
    {
        XQString candidate = XQString::MakeFormWide(L"%ls_%d", ~base, suffix);
        if (names.find(std::wstring(~candidate)) == names.end())
            return candidate;
    }
}

int XQImageCollection::GetUnusedID() const
{
    std::vector<int> ids;
    ids.reserve(static_cast<size_t>(m_count));
    for (int i = 0; i < m_count; ++i)
        ids.push_back(m_images[i] ? m_images[i]->GetID() : -1);
    // In ascending order each ID either equals the next candidate or shows a gap: -1, 0, 1, 3
    // skips the -1 (a null entry or an image without ID), counts up to 2 and stops at 3, returning
    // 2. With no gap the result is one above the largest ID.
    std::sort(ids.begin(), ids.end());
    int unused = 0;
    for (int id : ids)
    {
        if (id < 0)
            continue;
        if (id != unused)
            break;
        ++unused;
    }
    return unused;
}

int XQImageCollection::AddImage(XQRGBImage* image)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(image, "pImage", -1);
    // Decide first, so that a refused image keeps the ID and name it came with.
    const int id = image->GetID() < 0 ? GetUnusedID() : image->GetID();
    const XQString name = image->GetName().IsBlank() ? XQString::MakeForm("ID:%d", id) : image->GetName();
    // This also refuses an image that is already in the list, since its own ID is found, so one
    // image never takes two entries through this method.
    if (HasID(id) || HasName(name))
        return -1;

    image->SetID(id);
    image->SetName(name);
    EnsureCapacity(m_count + 1);
    m_images[m_count] = image;
    image->addRef();
    return m_count++;
}

void XQImageCollection::SetImage(int index, XQRGBImage* image)
{
    XQ_ASSERT_TEXT_RETURN(image, "pImage");
    ZRF_ASSERT_RETURN(index >= 0 && index < m_count);
    if (m_images[index] == image)
        return;
    const int id = image->GetID() < 0 ? GetUnusedID() : image->GetID();
    if (HasID(id))
        return;
    image->SetID(id);
    // The new image is referenced and in place before the old one is released, so the entry does
    // not point to an image that the release may have destroyed.
    XQRGBImage* old = m_images[index];
    m_images[index] = image;
    image->addRef();
    XQRefCountClass::SafeRelease(old);
}

bool XQImageCollection::DeleteImage(int index)
{
    if (index < 0 || index >= m_count)
        return false;
    XQRGBImage* image = m_images[index];
    // Later images move down by one index, so a loop that deletes by index has to run from the end
    // or stay at the same index after a deletion. The capacity is kept.
    std::copy(m_images + index + 1, m_images + m_count, m_images + index);
    --m_count;
    m_images[m_count] = nullptr;
    XQRefCountClass::SafeRelease(image);
    return true;
}

bool XQImageCollection::DeleteImageByID(int id)
{
    // An unknown ID arrives as index -1, which DeleteImage turns into false.
    return DeleteImage(GetImageIndex(id));
}

bool XQImageCollection::DeleteImagesByID(XQIntArray const* ids)
{
    if (!ids)
    {
        DeleteAllImages();
        return true;
    }
    // A listed ID that no image has is passed over, and the remaining ones are still deleted.
    for (int i = 0; i < ids->GetNumItems(); ++i)
        DeleteImageByID((*ids)[i]);
    return true;
}

void XQImageCollection::DeleteAllImages()
{
    for (int i = 0; i < m_count; ++i)
        XQRefCountClass::SafeRelease(m_images[i]);
    delete[] m_images;
    m_images = nullptr;
    m_count = 0;
    m_capacity = 0;
}
