#pragma once

#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"

/// Binary header record of the texture block (100 bytes; 96 bytes without the category).
struct XQFTextureHeader
{
    /// Size of the record in bytes.
    int m_headerSize = 100;
    /// Bytes of the data section as stored.
    int m_dataSize = 0;
    /// Width in pixels.
    int m_width = -1;
    /// Height in pixels.
    int m_height = -1;
    /// 1 snapshot, otherwise texture.
    int m_category = 0;
};

/// "*TEXTURES" (type 19): one named RGB image (3 bytes per pixel, row after row as stored) with a
/// category: 1 is the snapshot of the model, any other value a texture.
///
/// Binary form only: XQFTextureHeader with the 80-byte name, then a data section of width x height x 3
/// bytes. A text file is refused.
class XQFTextureBlock : public XQFBlock
{
public:
    /// Category of the model's snapshot image.
    static constexpr int CATEGORY_SNAPSHOT = 1;
    /// Largest width x height the block accepts.
    static constexpr int64_t MAX_PIXELS = XQF_MAX_SECTION_SIZE / 3;

    /// Block with the given ID, no name, size 0 x 0, category 0, no pixels.
    XQFTextureBlock(XQFParser* parser, int id);
    ~XQFTextureBlock() override;

    /// Block text, then "\nName: ...", "\nSize: w x h" and "\nCategory: Snapshot|Texture (n)".
    XQString GetBlockInfo() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    /// Width x height.
    int GetSize() override;
    /// Deletes the pixels.
    void FreeBlock() override;

    /// Texture name.
    XQString const& GetName() const { return m_name; }
    /// Sets the texture name.
    void SetName(XQString const& name) { m_name = name; }
    /// Width in pixels.
    int GetWidth() const { return m_width; }
    /// Height in pixels.
    int GetHeight() const { return m_height; }
    /// Sets the size; the pixels are dropped when their count no longer fits. False (nothing changed) for
    /// negative sizes or more than MAX_PIXELS pixels.
    bool SetSize(int width, int height);
    /// Category (1 snapshot, otherwise texture).
    int GetCategory() const { return m_category; }
    /// Sets the category.
    void SetCategory(int category) { m_category = category; }
    /// The pixels (width x height x 3 bytes), or null when none are loaded.
    unsigned char const* GetTextureData() const;
    /// Takes a pixel buffer of width x height x 3 bytes allocated with new[]; the block owns it.
    void SetTextureData(unsigned char* pixels);

private:
    int64_t GetNumBytes() const { return static_cast<int64_t>(m_width) * m_height * 3; }

    XQString m_name;
    int m_width;
    int m_height;
    int m_category;
    XQUbyteArray m_pixels;
};
