// Stored view settings of block files (legacy property groups with textures) and the snapshot picture, from
// files written through the block writer or, for damaged snapshots, by hand.

#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQImageCollection.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyIDs.h"
#include "LibUnstructGrid/Properties/XQPropertyGroupIPArray.h"
#include "LibUnstructGrid/Properties/XQPropertyValue.h"
#include "LibUnstructGrid/Tests/XQFTestSupport.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFIndexedFaceSetBlock.h"
#include "LibUnstructGrid/Xqf/XQFInternalStringBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFPropertiesBlock.h"
#include "LibUnstructGrid/Xqf/XQFTextureBlock.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

using XQFTestSupport::HasMessage;

bool LgAddAndWrite(XQFParser& parser, XQFBlock* block)
{
    block->AddRef();
    bool const ok = parser.AddBlock(block) && block->WriteBlock();
    block->Release();
    return ok;
}

// A group of a class type with context items (index, value).
zrf::ref<XQLegacyPropertyGroupAPI> LgGroup(int classType, std::vector<std::pair<int, int>> const& context)
{
    zrf::ref<XQLegacyPropertyGroupAPI> group = new XQLegacyPropertyGroupAPI();
    group->SetClassType(classType);
    group->SetID(1);
    for (auto const& item : context)
    {
        group->SetContext(item.first, item.second);
    }
    return group;
}

// A part-attribute group (frame set 0, part type, model 5, part ID).
zrf::ref<XQLegacyPropertyGroupAPI> LgPartAttributes(int partType, int partID)
{
    return LgGroup(XQ_CT_PART_ATTRIBUTES, {{0, 0}, {1, partType}, {2, 5}, {3, partID}});
}

bool LgProperties(XQFParser& parser, int id, XQLegacyPropertyGroupAPI* group)
{
    auto* block = new XQFPropertiesBlock(&parser, id);
    block->SetPropertyGroup(group);
    return LgAddAndWrite(parser, block);
}

// A texture block of a name, size and category; pixel k holds the bytes k, k + 1, k + 2 (mod 256).
XQFTextureBlock* LgTexture(XQFParser& parser, int id, char const* name, int width, int height, int category)
{
    auto* block = new XQFTextureBlock(&parser, id);
    block->SetName(XQString(name));
    block->SetSize(width, height);
    block->SetCategory(category);
    size_t const n = static_cast<size_t>(width) * height * 3;
    auto* pixels = new unsigned char[n];
    for (size_t i = 0; i < n; ++i)
    {
        pixels[i] = static_cast<unsigned char>(i / 3 + i % 3);
    }
    block->SetTextureData(pixels);
    return block;
}

using XQFTestSupport::FileList;

// A binary file of the given blocks, opened by a reader.
struct LgOpenFile
{
    explicit LgOpenFile(std::function<bool(XQFParser&)> const& blocks)
    {
        path = XqfTestFiles::TempPath("legacy");
        XQError error;
        opened = XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, blocks) &&
                 reader.Open(FileList(path), nullptr, &error);
    }
    ~LgOpenFile()
    {
        reader.Close();
        std::remove(path.c_str());
    }
    std::string path;
    bool opened = false;
    XQDataXQFInterface reader;
};

// ---- Legacy property groups --------------------------------------------------------------------------------

TEST(XQDataXQFInterfaceLegacyTest, PartTexturesAreLoadedOnceAndColoursCopied)
{
    LgOpenFile file([](XQFParser& parser) {
        auto wood = LgPartAttributes(0, 1);
        wood->AddString(XQ_PS_PA_TX_TEXTURE_IMAGE_NAME, XQString(L"wood"), false);
        wood->AddByteColor(XQ_PC_PA_DIFFUSE_FRONT, XQByteColor(10, 20, 30), false);
        wood->AddByteColor(XQ_PC_PA_DIFFUSE_BACK, XQByteColor(40, 50, 60), false);
        wood->AddByteColor(XQ_PC_PA_PART_COLOR, XQByteColor(1, 1, 1), false);
        auto again = LgPartAttributes(0, 2);
        again->AddString(XQ_PS_PA_TX_TEXTURE_IMAGE_PTR, XQString(L"wood"), false);
        auto blank = LgPartAttributes(0, 3);
        blank->AddString(XQ_PS_PA_TX_TEXTURE_IMAGE_NAME, XQString(L"  "), false);
        auto frames = LgGroup(XQ_CT_FRAME_GENERATOR_SETTINGS, {{0, 0}});
        frames->AddInt(XQ_PI_FG_FEM_MODEL_IDS, 7, false);
        return LgProperties(parser, 1, wood.p()) && LgProperties(parser, 2, again.p()) &&
               LgProperties(parser, 3, blank.p()) && LgProperties(parser, 4, frames.p()) &&
               LgAddAndWrite(parser, LgTexture(parser, 1, "snap", 2, 2, 1)) &&
               LgAddAndWrite(parser, LgTexture(parser, 2, "wood", 2, 3, 0));
    });
    ASSERT_TRUE(file.opened);

    zrf::ref<XQLegacyPropertyGroupAPI> root = new XQLegacyPropertyGroupAPI();
    zrf::ref<XQImageCollection> images = new XQImageCollection();
    ASSERT_TRUE(file.reader.GetLegacyProperties(root.p(), images.p()));
    EXPECT_EQ(1, root->GetID());
    EXPECT_EQ(XQ_CT_VIEW_CASE, root->GetClassType());
    ASSERT_EQ(4, root->GetNumGroups());

    XQLegacyPropertyGroupAPI const* wood = root->GetGroup(0);
    EXPECT_EQ(0, wood->GetContext(2));
    EXPECT_EQ(nullptr, wood->GetPropertyByID(XQ_PS_PA_TX_TEXTURE_IMAGE_NAME));
    EXPECT_EQ(XQString(L"wood"), wood->GetStringByID(XQ_PS_PA_TX_TEXTURE_IMAGE_PTR, XQString()));
    EXPECT_EQ(XQByteColor(10, 20, 30), wood->GetByteColorByID(XQ_PC_PA_PART_COLOR, XQByteColor()));
    EXPECT_EQ(1, wood->GetNumProperties(XQ_PC_PA_PART_COLOR));
    EXPECT_EQ(XQByteColor(40, 50, 60), wood->GetByteColorByID(XQ_PC_PA_PART_COLOR_BACK, XQByteColor()));
    EXPECT_EQ(XQString(L"  "), root->GetGroup(2)->GetStringByID(XQ_PS_PA_TX_TEXTURE_IMAGE_PTR, XQString()));
    EXPECT_EQ(0, root->GetGroup(3)->GetIntByID(XQ_PI_FG_FEM_MODEL_IDS, -1));

    ASSERT_EQ(1, images->GetNumImages());
    XQRGBImage const* image = images->GetImage(0);
    EXPECT_EQ(XQString(L"wood"), image->GetName());
    EXPECT_EQ(2, image->GetSize().width);
    EXPECT_EQ(3, image->GetSize().height);
    EXPECT_EQ(3, image->GetImageDataPtr()[5]);
    // The texture block's own pixels are not kept beside the image made of them.
    auto* woodBlock = dynamic_cast<XQFTextureBlock*>(file.reader.GetParser()->GetBlockByIndex(XQF_TEXTURES, 1));
    ASSERT_NE(nullptr, woodBlock);
    EXPECT_EQ(XQString(L"wood"), woodBlock->GetName());
    EXPECT_FALSE(woodBlock->IsRead());
    EXPECT_EQ(nullptr, woodBlock->GetTextureData());

    // A snapshot block never serves as a texture, even by its name.
    EXPECT_EQ(nullptr, file.reader.LoadTexture(XQString(L"snap")));
    EXPECT_EQ(nullptr, file.reader.LoadTexture(XQString(L"stone")));
}

// A file without property groups answers false; a texture that cannot be read is left out alone: its part keeps
// its other settings and a second part naming it is not read again.
TEST(XQDataXQFInterfaceLegacyTest, MissingPropertiesAnswerFalseAndAMissingTextureIsLeftOut)
{
    zrf::LogCaptureScope capture(XQFTestSupport::XqfLogger());
    LgOpenFile noGroups([](XQFParser& parser) { return LgAddAndWrite(parser, LgTexture(parser, 1, "wood", 1, 1, 0)); });
    ASSERT_TRUE(noGroups.opened);
    zrf::ref<XQLegacyPropertyGroupAPI> untouched = new XQLegacyPropertyGroupAPI();
    EXPECT_FALSE(noGroups.reader.GetLegacyProperties(untouched.p(), nullptr));
    EXPECT_EQ(-1, untouched->GetClassType());

    LgOpenFile stone([](XQFParser& parser) {
        auto group = LgPartAttributes(0, 1);
        group->AddString(XQ_PS_PA_TX_TEXTURE_IMAGE_NAME, XQString(L"stone"), false);
        group->AddByteColor(XQ_PC_PA_DIFFUSE_FRONT, XQByteColor(10, 20, 30), false);
        auto second = LgPartAttributes(0, 2);
        second->AddString(XQ_PS_PA_TX_TEXTURE_IMAGE_NAME, XQString(L"stone"), false);
        return LgProperties(parser, 1, group.p()) && LgProperties(parser, 2, second.p()) &&
               LgProperties(parser, 3, LgGroup(XQ_CT_FRAME_GENERATOR_SETTINGS, {{0, 0}}).p());
    });
    ASSERT_TRUE(stone.opened);
    zrf::ref<XQLegacyPropertyGroupAPI> root = new XQLegacyPropertyGroupAPI();
    zrf::ref<XQImageCollection> images = new XQImageCollection();
    EXPECT_TRUE(stone.reader.GetLegacyProperties(root.p(), images.p()));
    ASSERT_EQ(3, root->GetNumGroups());
    for (int g = 0; g < 2; ++g)
        EXPECT_TRUE(root->GetGroup(g)->GetStringByID(XQ_PS_PA_TX_TEXTURE_IMAGE_PTR, XQString(L"<none>")).IsBlank());
    EXPECT_EQ(XQByteColor(10, 20, 30), root->GetGroup(0)->GetByteColorByID(XQ_PC_PA_PART_COLOR, XQByteColor()));
    EXPECT_EQ(0, root->GetGroup(2)->GetIntByID(XQ_PI_FG_FEM_MODEL_IDS, -1));
    EXPECT_EQ(0, images->GetNumImages());
    std::vector<std::string> const messages = XQFTestSupport::Messages(capture);
    EXPECT_EQ(1, std::count(messages.begin(), messages.end(), "Error reading texture 'stone'"));
    EXPECT_EQ(1, std::count(messages.begin(), messages.end(), "The part texture 'stone' is left out"));
}

TEST(XQDataXQFInterfaceLegacyTest, PrecomputedPlaneAndIsosurfaceGroupsAreHandedOutApart)
{
    auto writeGroups = [](XQFParser& parser) {
        auto plane = LgGroup(XQ_CT_CUTPLANE, {{0, 0}, {1, 3}});
        auto iso = LgGroup(XQ_CT_ISO_SURFACE, {{0, 0}, {1, 4}});
        return LgProperties(parser, 1, plane.p()) && LgProperties(parser, 2, iso.p()) &&
               LgProperties(parser, 3, LgPartAttributes(2, 3).p()) && LgProperties(parser, 4, LgPartAttributes(1, 4).p()) &&
               LgProperties(parser, 5, LgPartAttributes(0, 1).p());
    };
    LgOpenFile withItem([&writeGroups](XQFParser& parser) {
        auto* item = new XQFInternalStringBlock(&parser, 1);
        item->SetString(XQString(L"%CUTPLANE 3 1\n1 0\n"));
        return LgAddAndWrite(parser, item) && writeGroups(parser);
    });
    ASSERT_TRUE(withItem.opened);
    zrf::ref<XQLegacyPropertyGroupAPI> root = new XQLegacyPropertyGroupAPI();
    ASSERT_TRUE(withItem.reader.GetLegacyProperties(root.p(), nullptr));
    EXPECT_EQ(3, root->GetNumGroups());
    EXPECT_EQ(-1, root->FindGroup(-1, XQ_CT_CUTPLANE));
    EXPECT_EQ(-1, root->FindGroup(-1, XQ_CT_ISO_SURFACE));

    XQPropertyGroupIPArray planes;
    XQPropertyGroupIPArray planeParts;
    withItem.reader.GetLegacyCutplaneProperties(&planes, &planeParts);
    ASSERT_EQ(1, planes.GetSize());
    EXPECT_EQ(XQ_CT_CUTPLANE, planes.GetAt(0)->GetClassType());
    ASSERT_EQ(1, planeParts.GetSize());
    EXPECT_EQ(2, planeParts.GetAt(0)->GetContext(1));
    XQPropertyGroupIPArray isos;
    XQPropertyGroupIPArray isoParts;
    withItem.reader.GetLegacyIsoSurfaceProperties(&isos, &isoParts);
    ASSERT_EQ(1, isos.GetSize());
    ASSERT_EQ(1, isoParts.GetSize());
    EXPECT_EQ(1, isoParts.GetAt(0)->GetContext(1));

    LgOpenFile withoutItem(writeGroups);
    ASSERT_TRUE(withoutItem.opened);
    zrf::ref<XQLegacyPropertyGroupAPI> all = new XQLegacyPropertyGroupAPI();
    ASSERT_TRUE(withoutItem.reader.GetLegacyProperties(all.p(), nullptr));
    EXPECT_EQ(5, all->GetNumGroups());
}

TEST(XQDataXQFInterfaceLegacyTest, CutSurfaceGroupsGetTheirFaceSetAndNodes)
{
    auto surface = [](int id, int faceSet, int nodes) {
        auto group = LgGroup(XQ_CT_CUT_SURFACE, {{0, 0}, {1, id}});
        if (faceSet >= 0)
        {
            group->AddInt(XQ_PP_CU_PART_IFS_PTR, faceSet, false);
        }
        if (nodes >= 0)
        {
            group->AddInt(XQ_PN_CU_NODES_PTR, nodes, false);
        }
        return group;
    };
    auto writeMesh = [](XQFParser& parser) {
        auto* nodes = new XQFNodeBlock(&parser, 11);
        nodes->Allocate(3, false);
        nodes->AddNode(XQVector(0, 0, 0), -1);
        nodes->AddNode(XQVector(1, 0, 0), -1);
        nodes->AddNode(XQVector(0, 1, 0), -1);
        auto* faces = new XQFIndexedFaceSetBlock(&parser, 11);
        faces->SetNodeBlockID(11);
        faces->SetPolygonNodeIDMapping(zrf::TS_FALSE);
        faces->Allocate(1, 3, false);
        int const triangle[3] = {0, 1, 2};
        faces->AddPolygon(triangle, 3, -1);
        return LgAddAndWrite(parser, nodes) && LgAddAndWrite(parser, faces);
    };

    zrf::LogCaptureScope capture(XQFTestSupport::XqfLogger());
    LgOpenFile good([&](XQFParser& parser) {
        return writeMesh(parser) && LgProperties(parser, 1, surface(2, 11, 11).p()) &&
               LgProperties(parser, 2, surface(3, 11, -1).p());
    });
    ASSERT_TRUE(good.opened);
    zrf::ref<XQLegacyPropertyGroupAPI> root = new XQLegacyPropertyGroupAPI();
    ASSERT_TRUE(good.reader.GetLegacyProperties(root.p(), nullptr));
    ASSERT_EQ(1, root->GetNumGroups());
    EXPECT_TRUE(HasMessage(capture, "Cut surface 3 has no IFS or Nodes block"));
    XQLegacyPropertyGroupAPI* cut = root->GetGroup(0);
    auto* ifs = dynamic_cast<XQIFS*>(cut->GetPropertyByID(XQ_PP_CU_PART_IFS_PTR)->GetPointer());
    auto* nodes = dynamic_cast<XQNodes*>(cut->GetPropertyByID(XQ_PN_CU_NODES_PTR)->GetPointer());
    ASSERT_NE(nullptr, ifs);
    ASSERT_NE(nullptr, nodes);
    EXPECT_EQ(3, nodes->GetNumNodes());

    // A second run finds the objects in place and leaves them there.
    zrf::ref<XQLegacyPropertyGroupAPI> again = new XQLegacyPropertyGroupAPI();
    ASSERT_TRUE(good.reader.GetLegacyProperties(again.p(), nullptr));
    EXPECT_EQ(ifs, cut->GetPropertyByID(XQ_PP_CU_PART_IFS_PTR)->GetPointer());
    EXPECT_EQ(nodes, cut->GetPropertyByID(XQ_PN_CU_NODES_PTR)->GetPointer());

    LgOpenFile missing([&](XQFParser& parser) {
        return writeMesh(parser) && LgProperties(parser, 1, surface(4, 77, 11).p()) &&
               LgProperties(parser, 2, surface(5, 11, 78).p());
    });
    ASSERT_TRUE(missing.opened);
    // Each cut surface whose block is missing keeps its group, without geometry.
    zrf::ref<XQLegacyPropertyGroupAPI> partial = new XQLegacyPropertyGroupAPI();
    EXPECT_TRUE(missing.reader.GetLegacyProperties(partial.p(), nullptr));
    EXPECT_TRUE(HasMessage(capture, "Not able to read IFS block 77 for cut surface 4"));
    EXPECT_TRUE(HasMessage(capture, "Cut surface 4 is left out"));
    EXPECT_TRUE(HasMessage(capture, "Not able to read Nodes block 78 for cut surface 5"));
    EXPECT_TRUE(HasMessage(capture, "Cut surface 5 is left out"));
    ASSERT_EQ(2, partial->GetNumGroups());
    for (int g = 0; g < 2; ++g)
    {
        EXPECT_EQ(nullptr, partial->GetGroup(g)->GetPropertyByID(XQ_PP_CU_PART_IFS_PTR)->GetPointer());
        EXPECT_EQ(nullptr, partial->GetGroup(g)->GetPropertyByID(XQ_PN_CU_NODES_PTR)->GetPointer());
    }
}

// ---- Snapshot ----------------------------------------------------------------------------------------------

// A plain uncompressed binary file holding one snapshot block of the given size, by hand.
std::string LgSnapshotFile(int width, int height, int category = 1)
{
    using XQFTestSupport::Words;
    int64_t const bytes = static_cast<int64_t>(width > 0 ? width : 0) * (height > 0 ? height : 0) * 3;
    std::string content = XQFTestSupport::BinaryHeader() +
                          Words({1020, 1, 100, static_cast<int32_t>(bytes)}) + XQFTestSupport::C80("snap") +
                          Words({width, height, category}) + std::string(static_cast<size_t>(bytes), '\x07') +
                          Words({-999});
    return XQFTestSupport::TextFile(content, "snapshot");
}

TEST(XQDataXQFInterfaceLegacyTest, SnapshotReadsFromEveryFormAndHeaderLayout)
{
    // Small sections of a compressed file are stored as they are, larger ones bzip2-compressed.
    for (auto format : {XqfTestFiles::BINARY, XqfTestFiles::COMPRESSED})
    {
        for (bool swapped : {false, true})
        {
            for (int side : {2, 40})
            {
                SCOPED_TRACE(std::to_string(format) + (swapped ? " swapped " : " ") + std::to_string(side));
                std::string const path = XqfTestFiles::TempPath("snapshot");
                ASSERT_TRUE(XqfTestFiles::WriteFile(path, format, swapped, [side](XQFParser& parser) {
                    auto* item = new XQFInternalStringBlock(&parser, 1);
                    item->SetString(XQString(L"%CUTPLANE 1 1\n1 0\n"));
                    return LgAddAndWrite(parser, item) &&
                           LgAddAndWrite(parser, LgTexture(parser, 1, "snap", side, side, 1));
                }));
                zrf::ref<XQRGBImage> image = new XQRGBImage();
                EXPECT_TRUE(XQDataXQFInterface::GetSnapshotImage(XQString(path.c_str()), image.p()));
                EXPECT_EQ(side, image->GetSize().width);
                EXPECT_EQ(side, image->GetSize().height);
                ASSERT_NE(nullptr, image->GetImageDataPtr());
                EXPECT_EQ(5, image->GetImageDataPtr()[11]);
                std::remove(path.c_str());
            }
        }
    }

    // The variant's header: the first block at 28 (version 1) or at s + 32.
    using XQFTestSupport::Words;
    std::string const block = Words({1020, 1, 100, 3}) + XQFTestSupport::C80("snap") + Words({1, 1, 1}) + "abc";
    for (std::string const& header : {Words({231272, -160871, -251271, 0, 0, 0, 1}),
                                      Words({231272, -160871, -251271, 0, 0, 0, 2, 4, 0})})
    {
        std::string const path = XQFTestSupport::TextFile(header + block, "snapshot-variant");
        zrf::ref<XQRGBImage> image = new XQRGBImage();
        EXPECT_TRUE(XQDataXQFInterface::GetSnapshotImage(XQString(path.c_str()), image.p()));
        ASSERT_EQ(3, image->GetNumImageBytes());
        EXPECT_EQ(0, std::memcmp(image->GetImageDataPtr(), "abc", 3));
        std::remove(path.c_str());
    }
}

TEST(XQDataXQFInterfaceLegacyTest, SnapshotSizesAndDamagedFiles)
{
    struct Row
    {
        int width;
        int height;
        int category;
        bool ok;
    };
    // A picture of any size that its file holds is read, as wide or as tall as it is (no fixed cap on a side).
    for (Row const& row : {Row{3000, 3000, 1, true}, Row{3001, 1, 1, true}, Row{0, 10, 1, false},
                           Row{1, 40000, 1, true}, Row{5000, 2, 1, true}, Row{2, 2, 0, false}})
    {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        std::string const path = LgSnapshotFile(row.width, row.height, row.category);
        zrf::ref<XQRGBImage> image = new XQRGBImage();
        EXPECT_EQ(row.ok, XQDataXQFInterface::GetSnapshotImage(XQString(path.c_str()), image.p()));
        EXPECT_EQ(row.ok ? row.width * row.height * 3 : 0, image->GetNumImageBytes());
        std::remove(path.c_str());
    }

    // A data size beyond the end of the file, a compressed snapshot that does not give its raw size, a
    // missing file and a text file are refused.
    using XQFTestSupport::Words;
    std::string const header = Words({1020, 1, 100});
    std::string const head = XQFTestSupport::C80("snap") + Words({1, 1, 1});
    std::vector<std::string> const damaged = {
        XQFTestSupport::BinaryHeader() + header + Words({3000}) + XQFTestSupport::C80("snap") + Words({1000, 1, 1}) +
            "abc",
        XQFTestSupport::CompressedHeader() + header + Words({8}) + head + Words({3}) + "abcd",
        XQFTestSupport::CompressedHeader() + header + Words({8}) + head + Words({1 << 30}) + "abcd",
        XQFTestSupport::CompressedHeader() + header + Words({8}) + head + Words({-1}) + "abcd",
        "*XQF-1\n*NODES 1\n%NO_ID\n0 0 0\n\n",
    };
    for (std::string const& content : damaged)
    {
        std::string const path = XQFTestSupport::TextFile(content, "snapshot-damaged");
        zrf::ref<XQRGBImage> image = new XQRGBImage();
        EXPECT_FALSE(XQDataXQFInterface::GetSnapshotImage(XQString(path.c_str()), image.p()));
        std::remove(path.c_str());
    }
    // A compressed picture stating far more than its file can back (16,384 x 16,384 pixels in 4 bytes) is refused
    // with its reason, before anything of its size is allocated.
    {
        std::string const content = XQFTestSupport::CompressedHeader() + header + Words({8}) + XQFTestSupport::C80("snap") +
                                    Words({16384, 16384, 1}) + Words({16384 * 16384 * 3}) + "abcd";
        std::string const path = XQFTestSupport::TextFile(content, "snapshot-stated");
        zrf::ref<XQRGBImage> image = new XQRGBImage();
        zrf::LogCaptureScope capture(XQFTestSupport::XqfLogger());
        XQHeapCounter::Scope heap;
        EXPECT_FALSE(XQDataXQFInterface::GetSnapshotImage(XQString(path.c_str()), image.p()));
        EXPECT_LT(heap.PeakBytes(), int64_t(1) << 20);
        EXPECT_EQ(0, image->GetNumImageBytes());
        // Its picture, the copy converted for drawing (seven bytes a pixel together) and the 4 bytes it is stored in.
        bool logged = false;
        for (zrf::String const& message : capture.messages())
        {
            logged = logged || (message.startsWith("The snapshot of 16384 x 16384 pixels (1879048196 bytes decoded and converted) "
                                                   "needs more than the ") &&
                                message.endsWith(zrf::String("bytes that the pictures of a file of %1 bytes can need")
                                                     .arg(static_cast<unsigned long>(content.size()))));
        }
        EXPECT_TRUE(logged) << (capture.messages().empty() ? std::string() : capture.messages().back().toStdString());
        std::remove(path.c_str());
    }
    zrf::ref<XQRGBImage> image = new XQRGBImage();
    EXPECT_FALSE(XQDataXQFInterface::GetSnapshotImage(XQString(XqfTestFiles::TempPath("snapshot-none").c_str()),
                                                      image.p()));

    // A first block that is no texture: true, the image stays empty.
    std::string const nodes = XqfTestFiles::TempPath("snapshot-nodes");
    ASSERT_TRUE(XqfTestFiles::WriteTwoPartModel(nodes, XqfTestFiles::BINARY));
    EXPECT_TRUE(XQDataXQFInterface::GetSnapshotImage(XQString(nodes.c_str()), image.p()));
    EXPECT_EQ(0, image->GetNumImageBytes());
    std::remove(nodes.c_str());
}

} // namespace
