/*
 * Parses, loads and writes one RGB image in binary form; text files are refused. Parsing takes
 * name, size and category from the header and skips the pixels, which a later read fetches using
 * the size found then. The byte count of the pixel buffer follows from width x height x 3, so the
 * size has to be in place before pixels are read, handed in or written. Freeing drops the pixels
 * but keeps the header values, so the block can be read again.
 */
#include "LibUnstructGrid/Xqf/XQFTextureBlock.h"

#include "LibUnstructGrid/Xqf/XQFParser.h"

XQFTextureBlock::XQFTextureBlock(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_width(0)
    , m_height(0)
    , m_category(0)
{
    SetType(XQF_TEXTURES);
}

XQFTextureBlock::~XQFTextureBlock() = default;

XQString XQFTextureBlock::GetBlockInfo()
{
    XQString info = XQFBlock::GetBlockInfo();
    info += XQString(L"\nName: ") + m_name;
    info += XQString::MakeFormWide(L"\nSize: %d x %d\nCategory: %ls (%d)", m_width, m_height,
                                   m_category == CATEGORY_SNAPSHOT ? L"Snapshot" : L"Texture", m_category);
    return info;
}

bool XQFTextureBlock::ParseBlock()
{
    XQFParser* parser = GetParser();
    if (!parser || !SetBlockStart())
    {
        return false;
    }
    if (parser->IsAsciiFile())
    {
        return Error("ASCII version of Textures Block is not implemented yet.", ZRF_CODE_LOCATION);
    }
    XQFTextureHeader header;
    XQString name;
    parser->SetBytesRead(0);
    // The size field is validated before the name is read. The shortest record is 96 bytes: two
    // ints, the 80-byte name, width and height.
    if (!parser->ReadOneInt(&header.m_headerSize) || !parser->ReadOneInt(&header.m_dataSize) ||
        !ValidateHeaderSize(header.m_headerSize, 96) || !parser->ReadC80AsString(&name) ||
        !parser->ReadOneInt(&header.m_width) || !parser->ReadOneInt(&header.m_height))
    {
        return false;
    }
    header.m_category = 0;
    if (header.m_headerSize >= 100 && !parser->ReadOneInt(&header.m_category))
    {
        return false;
    }
    if (!SkipRestOfHeader(header.m_headerSize))
    {
        return false;
    }
    // The product is formed in 64 bits so that large sizes cannot overflow before the limit check.
    // Only uncompressed files allow comparing pixels with the stored size: a 640 x 480 image needs
    // 921600 bytes there, while a compressed section may be smaller.
    int64_t const pixels = static_cast<int64_t>(header.m_width) * header.m_height;
    if (header.m_width < 0 || header.m_height < 0 || pixels > MAX_PIXELS ||
        (!parser->IsCompressedFile() && pixels * 3 > header.m_dataSize))
    {
        return Error("Illegal texture size.", ZRF_CODE_LOCATION);
    }
    if (!SkipDataSection(header.m_dataSize))
    {
        return false;
    }
    // The members change only after the header and the data section have passed, so a failed parse
    // leaves the earlier values in place.
    m_name = name;
    m_width = header.m_width;
    m_height = header.m_height;
    m_category = header.m_category;
    SetParsed(true);
    return true;
}

bool XQFTextureBlock::ReadBlock()
{
    if (IsRead())
    {
        return true;
    }
    XQFParser* parser = GetParser();
    if (!parser || !IsParsed() || parser->IsAsciiFile() || !GotoBlockStart())
    {
        return false;
    }
    if (!SkipHeader())
    {
        return Error("Error skipping header", ZRF_CODE_LOCATION);
    }
    int bytes = 0;
    // The section holds the pixels, three bytes each, and nothing more.
    if (!parser->StartReadDataBlock(GetDataSectionSize(), &bytes, GetNumBytes()))
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Error reading start of data block"));
        return false;
    }
    // A section shorter than the image is an error. A 0 x 0 image needs no bytes: nothing is
    // allocated and the read still succeeds.
    int64_t const needed = GetNumBytes();
    bool ok = needed <= bytes;
    m_pixels.Free();
    if (ok && needed > 0)
    {
        m_pixels.Alloc(static_cast<int>(needed), -1, true);
        ok = parser->ReadBytes(m_pixels.GetData(), static_cast<int>(needed));
    }
    parser->FinishReadDataBlock();
    if (!ok)
    {
        m_pixels.Free();
        return Error("Error reading texture values", ZRF_CODE_LOCATION);
    }
    SetRead(true);
    return true;
}

bool XQFTextureBlock::WriteBlock()
{
    XQFParser* parser = GetParser();
    if (!parser || parser->IsAsciiFile())
    {
        return Error("Cannot write ascii texture values", ZRF_CODE_LOCATION);
    }
    int64_t const numBytes = GetNumBytes();
    if (m_pixels.GetNumItems() == 0 || m_pixels.GetNumItems() < numBytes || numBytes > XQF_MAX_SECTION_SIZE)
    {
        return Error("No texture data available", ZRF_CODE_LOCATION);
    }
    if (!WriteHeader())
    {
        return Error("Error writing the header", ZRF_CODE_LOCATION);
    }
    if (!parser->StartWriteDataBlock(static_cast<int>(numBytes)))
    {
        return false;
    }
    bool const ok = parser->Write(m_pixels.GetData(), static_cast<int>(numBytes));
    // The stored size is known only once the data block is finished, so the pixels are handed over
    // first and the header carrying that size follows.
    int dataSize = 0;
    if (!parser->FinishWriteDataBlock(&dataSize))
    {
        return Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    bool const headerOk = ok && parser->Write(100) && parser->Write(dataSize) && parser->WriteC80(m_name.Left(79)) &&
                          parser->Write(m_width) && parser->Write(m_height) && parser->Write(m_category);
    // WriteDataBlock stands first in the condition so that it runs even when the pixels or a
    // header field failed.
    if (!parser->WriteDataBlock() || !headerOk)
    {
        return Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    return WriteEOB();
}

int XQFTextureBlock::GetSize()
{
    int64_t const pixels = static_cast<int64_t>(m_width) * m_height;
    return pixels > MAX_PIXELS ? static_cast<int>(MAX_PIXELS) : static_cast<int>(pixels);
}

void XQFTextureBlock::FreeBlock()
{
    m_pixels.Free();
    SetRead(false);
}

bool XQFTextureBlock::SetSize(int width, int height)
{
    if (width < 0 || height < 0 || static_cast<int64_t>(width) * height > MAX_PIXELS)
    {
        return false;
    }
    m_width = width;
    m_height = height;
    // Compares byte counts, not shapes: going from 200 x 100 to 100 x 200 keeps the 60000 bytes,
    // going to 100 x 100 drops them.
    if (m_pixels.GetNumItems() != GetNumBytes())
    {
        m_pixels.Free();
    }
    return true;
}

unsigned char const* XQFTextureBlock::GetTextureData() const
{
    return m_pixels.GetNumItems() > 0 ? m_pixels.GetData() : nullptr;
}

void XQFTextureBlock::SetTextureData(unsigned char* pixels)
{
    if (!pixels)
    {
        m_pixels.Free();
        return;
    }
    // The length comes from the current width and height, so SetSize has to be called before the
    // buffer is handed over.
    m_pixels.SetDataPtr(pixels, static_cast<int>(GetNumBytes()));
}
