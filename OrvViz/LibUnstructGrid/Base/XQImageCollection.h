#pragma once

#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQString.h"

class XQIntArray;
class XQRGBImage;

/// Reference-counted list of images (legend and snapshot images of a result file), addressed by index,
/// ID or name. IDs and names are kept unique; each non-null entry holds one reference. Null entries
/// (after SetNumImages) are skipped by every search. Names compare exactly.
class XQImageCollection : public XQRefCountClass
{
public:
    /// Empty.
    XQImageCollection();
    /// Releases every image.
    ~XQImageCollection() override;

    XQImageCollection(XQImageCollection const&) = delete;
    XQImageCollection& operator=(XQImageCollection const&) = delete;

    /// Number of entries.
    int GetNumImages() const { return m_count; }
    /// Resizes the list: entries beyond n are released, new entries are null; 0 frees the list. False
    /// (no change) for a negative n.
    bool SetNumImages(int n);
    /// The entry at an index below the count (may be null); null (asserted) for any other index.
    XQRGBImage* GetImage(int index);
    XQRGBImage const* GetImage(int index) const;
    /// The first image with the ID, or null.
    XQRGBImage* GetImageByID(int id);
    XQRGBImage const* GetImageByID(int id) const;
    /// Index of the first image with the ID, or -1.
    int GetImageIndex(int id) const;
    /// The first image with exactly the name, or null.
    XQRGBImage* GetImageByName(XQString const& name);
    XQRGBImage const* GetImageByName(XQString const& name) const;
    /// Index of the first image with exactly the name, or -1.
    int GetImageIndexByName(XQString const& name) const;
    /// The base when no image has that name, else the first free of base_2, base_3, ...
    XQString GetUnusedName(XQString const& base) const;
    /// The smallest non-negative integer such that every smaller one is an image ID.
    int GetUnusedID() const;
    /// Appends the image and takes a reference; an image without ID gets GetUnusedID(), one without name
    /// "ID:<id>". Returns the new index, or -1 (image untouched, not referenced) when an image with the
    /// same ID or name is present.
    int AddImage(XQRGBImage* image);
    /// Replaces the entry at an index below the count (an image without ID gets GetUnusedID()); nothing
    /// happens when the entry already is this image or any image has the same ID.
    void SetImage(int index, XQRGBImage* image);
    /// Releases and removes the entry; false for an index outside 0..count-1.
    bool DeleteImage(int index);
    /// Deletes the first image with the ID; false when there is none.
    bool DeleteImageByID(int id);
    /// Null: deletes all images; otherwise deletes the first image of each listed ID. Always true.
    bool DeleteImagesByID(XQIntArray const* ids);
    /// Releases every image and frees the list.
    void DeleteAllImages();
    /// Growth step of the list (0: automatic, count / 8 clamped to 4..1024).
    void SetGrowBy(int growBy) { m_growBy = growBy > 0 ? growBy : 0; }
    /// Number of entries allocated.
    int GetCapacity() const { return m_capacity; }

private:
    void EnsureCapacity(int needed);
    bool HasID(int id) const;
    bool HasName(XQString const& name) const;

    XQRGBImage** m_images;
    int m_count;
    int m_capacity;
    int m_growBy;
};
