// The view settings stored in a block file as legacy property groups, the part textures they name, and the
// snapshot picture read straight from a binary file.

#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"
#include "LibCore/zrfShownText.h"

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Base/XQBinaryFile.h"
#include "LibUnstructGrid/Base/XQCompress.h"
#include "LibUnstructGrid/Base/XQFileAllowance.h"
#include "LibUnstructGrid/Base/XQImageCollection.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyIDs.h"
#include "LibUnstructGrid/Properties/XQPropertyGroupIPArray.h"
#include "LibUnstructGrid/Properties/XQPropertyValue.h"
#include "LibUnstructGrid/Xqf/XQFIndexedFaceSetBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFPropertiesBlock.h"
#include "LibUnstructGrid/Xqf/XQFTextureBlock.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterfaceSupport.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <vector>

using namespace XQFReaderSupport;

namespace
{

// Part types of part-attribute groups (context item 1).
constexpr int LEGACY_PART_TYPE_ISOSURFACE = 1;
constexpr int LEGACY_PART_TYPE_CUTPLANE = 2;

// Magic words and block type IDs of a binary block file as the snapshot reader sees them.
constexpr int SNAPSHOT_MAGIC_0 = 231272;
constexpr int SNAPSHOT_MAGIC_1 = -160871;
constexpr int SNAPSHOT_SWIFTEL_MARK = -251271;
constexpr int SNAPSHOT_TEXTURE_TYPE_ID = 1020;
constexpr int SNAPSHOT_INTERNALSTRING_TYPE_ID = 1022;

// Textures loaded by name (in name order) during one gathering of the legacy groups; each entry holds one
// reference of its image.
class LegacyTextureMap
{
public:
    LegacyTextureMap() = default;
    LegacyTextureMap(LegacyTextureMap const&) = delete;
    LegacyTextureMap& operator=(LegacyTextureMap const&) = delete;
    ~LegacyTextureMap()
    {
        for (auto& entry : m_images)
        {
            XQRefCountClass::SafeRelease(entry.second);
        }
    }
    bool Has(zrf::String const& name) const { return m_images.count(name) > 0; }
    void Put(zrf::String const& name, XQRGBImage* image)
    {
        XQRefCountClass::SafeAddRef(image);
        m_images[name] = image;
    }
    void HandOver(XQImageCollection* images) const
    {
        for (auto const& entry : m_images)
        {
            images->AddImage(entry.second);
        }
    }

private:
    std::map<zrf::String, XQRGBImage*> m_images;
};

// The groups of the "*PROPERTIES" blocks, in the parser's order, each read first (the outcome is not
// looked at: a group that did not read stays as parsed).
std::vector<XQLegacyPropertyGroupAPI*> LegacyGroups(XQFParser const* parser)
{
    std::vector<XQLegacyPropertyGroupAPI*> groups;
    int const n = GetNumBlocks(parser, XQF_PROPERTIES);
    for (int i = 0; i < n; ++i)
    {
        auto* block = GetBlockByIndex<XQFPropertiesBlock>(parser, XQF_PROPERTIES, i);
        if (!block)
        {
            continue;
        }
        block->ReadBlock();
        if (XQLegacyPropertyGroupAPI* group = block->GetPropertyGroup())
        {
            groups.push_back(group);
        }
    }
    return groups;
}

// Appends the groups of one class type, and the part attributes of one part type.
void CollectLegacyGroups(XQFParser const* parser, int classType, int partType, XQPropertyGroupIPArray* groups,
                         XQPropertyGroupIPArray* partAttributes)
{
    for (XQLegacyPropertyGroupAPI* group : LegacyGroups(parser))
    {
        if (group->GetClassType() == classType)
        {
            if (groups)
            {
                groups->Add(group);
            }
        }
        else if (group->GetClassType() == XQ_CT_PART_ATTRIBUTES && group->GetContext(1) == partType)
        {
            if (partAttributes)
            {
                partAttributes->Add(group);
            }
        }
    }
}

// The file's size in bytes, or -1.
int64_t SnapshotFileSize(FILE* file)
{
    int64_t const here = ftello(file);
    if (here < 0 || fseeko(file, 0, SEEK_END) != 0)
    {
        return -1;
    }
    int64_t const size = ftello(file);
    return fseeko(file, here, SEEK_SET) == 0 ? size : -1;
}

// Bytes from the current position to the end of the file, or -1.
int64_t SnapshotBytesLeft(FILE* file, int64_t fileSize)
{
    int64_t const here = ftello(file);
    return here < 0 || fileSize < here ? -1 : fileSize - here;
}

// Moves the position by count bytes forward, not past the end of the file.
bool SnapshotSkip(FILE* file, int64_t fileSize, int64_t count)
{
    if (count < 0 || count > SnapshotBytesLeft(file, fileSize))
    {
        return false;
    }
    return count == 0 || fseeko(file, static_cast<off_t>(count), SEEK_CUR) == 0;
}

// Reads count bytes that must lie in the file.
bool SnapshotReadBytes(XQBinaryFile& file, int64_t fileSize, int64_t count, XQUbyteArray* bytes)
{
    if (count < 0 || count > SnapshotBytesLeft(file.GetFilePtr(), fileSize) || count > INT32_MAX)
    {
        return false;
    }
    bytes->Alloc(static_cast<int>(count), -1, true);
    return count == 0 || file.Read(bytes->GetData(), 1, static_cast<int>(count)) == static_cast<int>(count);
}

} // namespace

// ---- Legacy property groups -------------------------------------------------------------------------------

bool XQDataXQFInterface::GetLegacyProperties(XQLegacyPropertyGroupAPI* root, XQImageCollection* images)
{
    ZRF_ASSERT_RETURN_VALUE(root, false);
    if (GetNumBlocks(m_parser.get(), XQF_PROPERTIES) <= 0)
    {
        return false;
    }
    root->SetID(1);
    root->SetClassType(XQ_CT_VIEW_CASE);
    LegacyTextureMap textures;
    std::set<zrf::String> refusedTextures;
    bool const precomputed = HasPreComputedFeatures();

    // Replaces the block IDs of a cut surface group by the face set and nodes they name; false (logged) when
    // they cannot be had.
    auto importCutSurface = [this](XQPropertyValue* ifsValue, XQPropertyValue* nodesValue, int surfaceID) {
        int const faceSetID = ifsValue->GetInt();
        int const nodeBlockID = nodesValue->GetInt();
        auto* nodeBlock = GetBlock<XQFNodeBlock>(m_parser.get(), XQF_NODES, nodeBlockID);
        auto* faceSetBlock = GetBlock<XQFIndexedFaceSetBlock>(m_parser.get(), XQF_INDEXEDFACESET, faceSetID);
        if (!faceSetBlock)
        {
            XQF_READER_LOG(
                zrf::String("Not able to read IFS block %1 for cut surface %2").arg(faceSetID).arg(surfaceID));
            return false;
        }
        if (!nodeBlock)
        {
            XQF_READER_LOG(
                zrf::String("Not able to read Nodes block %1 for cut surface %2").arg(nodeBlockID).arg(surfaceID));
            return false;
        }
        if (!faceSetBlock->ReadBlock() || !nodeBlock->ReadBlock())
        {
            XQF_READER_LOG(zrf::String("Error reading block."));
            return false;
        }
        zrf::ref<XQNodes> nodes = new XQNodes(false, false);
        nodes->CopyNodeArray(*nodeBlock->GetNodes());
        zrf::ref<XQIFS> ifs = faceSetBlock->GetIFS();
        if (ifs.isNull())
        {
            XQF_READER_LOG(zrf::String("Error creating IFS for cut surface"));
            return false;
        }
        ifsValue->SetPointer(ifs.p());
        nodesValue->SetPointer(nodes.p());
        return true;
    };

    for (XQLegacyPropertyGroupAPI* group : LegacyGroups(m_parser.get()))
    {
        int const classType = group->GetClassType();
        // Groups of precomputed objects reach the viewer through the cut-plane and isosurface getters.
        if (precomputed && (classType == XQ_CT_CUTPLANE || classType == XQ_CT_ISO_SURFACE))
        {
            continue;
        }

        if (classType == XQ_CT_PART_ATTRIBUTES)
        {
            group->SetContext(2, 0);
            XQPropertyValue* texture = group->GetPropertyByID(XQ_PS_PA_TX_TEXTURE_IMAGE_PTR);
            if (!texture)
            {
                texture = group->GetPropertyByID(XQ_PS_PA_TX_TEXTURE_IMAGE_NAME);
            }
            if (texture)
            {
                XQString const name = texture->GetAsString();
                texture->SetID(XQ_PS_PA_TX_TEXTURE_IMAGE_PTR);
                zrf::String const key = XQZrfConvertApi::toString(name);
                if (!name.IsBlank() && refusedTextures.count(key) > 0)
                {
                    texture->SetString(XQString());
                }
                else if (!name.IsBlank() && !textures.Has(key))
                {
                    XQRGBImage* image = LoadTexture(name);
                    if (image)
                    {
                        image->SetName(name);
                        textures.Put(key, image);
                    }
                    else
                    {
                        // Only the texture is left out (its name blanked): the part keeps its other settings.
                        zrf::String const shown(zrf::ShownText::firstLine(key.c_str(), key.size()));
                        XQF_READER_LOG(zrf::String("Error reading texture '%1'").arg(shown));
                        XQF_READER_LOG(zrf::String("The part texture '%1' is left out").arg(shown));
                        refusedTextures.insert(key);
                        texture->SetString(XQString());
                    }
                }
            }
        }

        if (classType == XQ_CT_FRAME_GENERATOR_SETTINGS)
        {
            group->AddInt(XQ_PI_FG_FEM_MODEL_IDS, 0, true);
        }

        if (classType == XQ_CT_CUT_SURFACE)
        {
            XQPropertyValue* ifsValue = group->GetPropertyByID(XQ_PP_CU_PART_IFS_PTR);
            XQPropertyValue* nodesValue = group->GetPropertyByID(XQ_PN_CU_NODES_PTR);
            int const surfaceID = group->GetContext(1);
            if (!ifsValue || !nodesValue)
            {
                XQF_READER_LOG(zrf::String("Cut surface %1 has no IFS or Nodes block").arg(surfaceID));
                continue;
            }
            // A group that a run before has resolved already holds the objects.
            bool const resolved = ifsValue->GetPropertyType() == XQ_PT_POINTER ||
                                  nodesValue->GetPropertyType() == XQ_PT_POINTER;
            if (!resolved && !importCutSurface(ifsValue, nodesValue, surfaceID))
            {
                // Its geometry is left out (no face set, no nodes); the group and the others stay.
                XQF_READER_LOG(zrf::String("Cut surface %1 is left out").arg(surfaceID));
                ifsValue->SetPointer(nullptr);
                nodesValue->SetPointer(nullptr);
            }
        }

        if (classType == XQ_CT_PART_ATTRIBUTES)
        {
            if (XQPropertyValue const* front = group->GetPropertyByID(XQ_PC_PA_DIFFUSE_FRONT))
            {
                group->AddByteColor(XQ_PC_PA_PART_COLOR, front->GetByteColor(), true);
            }
            if (XQPropertyValue const* back = group->GetPropertyByID(XQ_PC_PA_DIFFUSE_BACK))
            {
                group->AddByteColor(XQ_PC_PA_PART_COLOR_BACK, back->GetByteColor(), true);
            }
        }

        root->AddGroup(group);
    }

    if (images)
    {
        textures.HandOver(images);
    }
    return true;
}

void XQDataXQFInterface::GetLegacyCutplaneProperties(XQPropertyGroupIPArray* cutPlanes,
                                                     XQPropertyGroupIPArray* partAttributes)
{
    CollectLegacyGroups(m_parser.get(), XQ_CT_CUTPLANE, LEGACY_PART_TYPE_CUTPLANE, cutPlanes, partAttributes);
}

void XQDataXQFInterface::GetLegacyIsoSurfaceProperties(XQPropertyGroupIPArray* isoSurfaces,
                                                       XQPropertyGroupIPArray* partAttributes)
{
    CollectLegacyGroups(m_parser.get(), XQ_CT_ISO_SURFACE, LEGACY_PART_TYPE_ISOSURFACE, isoSurfaces, partAttributes);
}

// ---- Textures and snapshot --------------------------------------------------------------------------------

XQRGBImage* XQDataXQFInterface::LoadTexture(XQString name)
{
    int const n = GetNumBlocks(m_parser.get(), XQF_TEXTURES);
    for (int i = 0; i < n; ++i)
    {
        auto* block = GetBlockByIndex<XQFTextureBlock>(m_parser.get(), XQF_TEXTURES, i);
        if (!block || block->GetCategory() != 0 || block->GetName() != name)
        {
            continue;
        }
        // The block's pixels are read for the copy alone: they are dropped once the image holds them, so that the
        // picture is not held twice for as long as the file is open.
        bool const wasRead = block->IsRead();
        if (!block->ReadBlock())
        {
            continue;
        }
        auto* image = new XQRGBImage();
        bool const copied = block->GetTextureData() &&
                            image->SetRGBData(block->GetTextureData(), block->GetWidth(), block->GetHeight());
        if (!wasRead)
        {
            block->FreeBlock();
        }
        if (copied)
        {
            image->SetName(block->GetName());
            return image;
        }
        XQRefCountClass::SafeAddRef(image);
        XQRefCountClass::SafeRelease(image);
    }
    return nullptr;
}

bool XQDataXQFInterface::GetSnapshotImage(const XQString& fileName, XQRGBImage* image)
{
    ZRF_ASSERT_RETURN_VALUE(image, false);
    XQBinaryFile file(fileName, XQFile::READ, false);
    if (!file.Open())
    {
        return false;
    }
    FILE* const stream = file.GetFilePtr();
    int64_t const fileSize = SnapshotFileSize(stream);
    if (fileSize < 0)
    {
        return false;
    }

    int words[9] = {};
    for (int i = 0; i < 6; ++i)
    {
        if (!file.ReadVal(&words[i]))
        {
            return false;
        }
    }
    if (words[0] != SNAPSHOT_MAGIC_0)
    {
        for (int i = 0; i < 6; ++i)
        {
            auto const u = static_cast<uint32_t>(words[i]);
            words[i] = static_cast<int>((u >> 24) | ((u >> 8) & 0xff00u) | ((u << 8) & 0xff0000u) | (u << 24));
        }
        file.SetSwap(true);
    }
    if (words[0] != SNAPSHOT_MAGIC_0 || words[1] != SNAPSHOT_MAGIC_1)
    {
        return false;
    }

    // Where the first block starts, and whether data sections are compressed.
    int64_t start = 0;
    bool compressed = false;
    int const firstWord = words[2] == SNAPSHOT_SWIFTEL_MARK ? 6 : 3;
    if (firstWord == 6 && !file.ReadVal(&words[6]))
    {
        return false;
    }
    if (words[firstWord] == 1)
    {
        start = firstWord == 6 ? 28 : 16;
    }
    else
    {
        if (firstWord == 6 && (!file.ReadVal(&words[7]) || !file.ReadVal(&words[8])))
        {
            return false;
        }
        start = static_cast<int64_t>(words[firstWord + 1]) + (firstWord == 6 ? 32 : 20);
        compressed = words[firstWord + 2] != 0;
    }
    if (start < 0 || start > fileSize || fseeko(stream, static_cast<off_t>(start), SEEK_SET) != 0)
    {
        return false;
    }

    int typeID = 0;
    if (!file.ReadVal(&typeID))
    {
        return false;
    }
    if (typeID == SNAPSHOT_INTERNALSTRING_TYPE_ID)
    {
        int id = 0;
        int headerSize = 0;
        int dataSize = 0;
        int endMark = 0;
        if (!file.ReadVal(&id) || !file.ReadVal(&headerSize) || !file.ReadVal(&dataSize) ||
            !SnapshotSkip(stream, fileSize, static_cast<int64_t>(headerSize) - 8 + dataSize) ||
            !file.ReadVal(&endMark) || !file.ReadVal(&typeID))
        {
            return false;
        }
    }
    if (typeID != SNAPSHOT_TEXTURE_TYPE_ID)
    {
        return true;
    }

    int id = 0;
    int headerSize = 0;
    int dataSize = 0;
    if (!file.ReadVal(&id) || !file.ReadVal(&headerSize) || !file.ReadVal(&dataSize) || id < 0 || headerSize < 0 ||
        dataSize < 0)
    {
        return false;
    }
    int width = 0;
    int height = 0;
    if (!SnapshotSkip(stream, fileSize, 80) || !file.ReadVal(&width) || !file.ReadVal(&height) || width < 1 || height < 1)
    {
        return false;
    }
    if (headerSize > 96)
    {
        int category = 0;
        if (!file.ReadVal(&category) || category != XQFTextureBlock::CATEGORY_SNAPSHOT)
        {
            return false;
        }
    }
    if (headerSize > 100 && !SnapshotSkip(stream, fileSize, static_cast<int64_t>(headerSize) - 100))
    {
        return false;
    }

    // A compressed file's data section is the raw size (negative for bytes stored as they are) followed by
    // the stored bytes; the data size counts both. The picture's bytes, those it is stored in while it is
    // inflated, and its copy converted for drawing (four bytes a pixel) take the allowance of the file's bytes,
    // as a container's pictures take its own: a picture of any size that the file backs is read, one stated far
    // beyond what the file can hold is refused with its reason before anything is allocated for it.
    int64_t const numBytes = static_cast<int64_t>(width) * height * 3;
    int64_t storedSize = dataSize;
    int rawSize = -1;
    if (compressed)
    {
        storedSize = static_cast<int64_t>(dataSize) - 4;
        if (storedSize < 0 || !file.ReadVal(&rawSize))
        {
            return false;
        }
    }
    if ((rawSize >= 0 ? rawSize : storedSize) != numBytes || storedSize > SnapshotBytesLeft(stream, fileSize))
    {
        return false;
    }
    uint64_t const charge = static_cast<uint64_t>(numBytes) / 3 * 7 + (rawSize >= 0 ? static_cast<uint64_t>(storedSize) : 0);
    uint64_t const allowance = XQFileAllowance(static_cast<uint64_t>(fileSize));
    if (charge > allowance)
    {
        ZRF_LOG_ERROR(zrf::LogManager::instance()->logger("orv.zrf.unstruct.xqf"),
                      zrf::String("The snapshot of %1 x %2 pixels (%3 bytes decoded and converted) needs more than the %4 "
                                  "bytes that the pictures of a file of %5 bytes can need")
                          .arg(width)
                          .arg(height)
                          .arg(static_cast<unsigned long>(charge))
                          .arg(static_cast<unsigned long>(allowance))
                          .arg(static_cast<unsigned long>(fileSize)));
        return false;
    }
    // Read or inflated straight into the image: no second copy of the picture. A size an image cannot hold is
    // refused by it, logged.
    if (!image->Alloc(width, height, false))
    {
        return false;
    }
    unsigned char* const pixels = image->GetImageDataPtr();
    if (rawSize >= 0)
    {
        XQUbyteArray packed;
        unsigned int inflated = static_cast<unsigned int>(numBytes);
        if (!SnapshotReadBytes(file, fileSize, storedSize, &packed) ||
            !XQDecompress(reinterpret_cast<char*>(pixels), &inflated, reinterpret_cast<char*>(packed.GetData()),
                          static_cast<unsigned int>(storedSize)) ||
            inflated != static_cast<unsigned int>(numBytes))
        {
            image->Delete();
            return false;
        }
    }
    else if (file.Read(pixels, 1, static_cast<int>(numBytes)) != static_cast<int>(numBytes))
    {
        image->Delete();
        return false;
    }
    return true;
}
