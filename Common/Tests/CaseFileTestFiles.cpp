/*
 * These helpers write small result files to fresh temporary paths and hand back the path, so a
 * test only has to name the kind of file it wants. The two model writers wrap their blocks in a
 * callback that fills an open parser and reports success. The container is exported from the plain
 * block file, and the damaged and refused variants are shortened copies of a container and of that
 * block file. Apart from the plain block file, an empty path tells the caller that writing failed.
 */
#include "CaseFileTestFiles.h"

#include "LibUnstructDisplay/Tests/Support/XQOFirstPictureFixture.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFLumarqStateInfo.h"
#include "LibUnstructGrid/Xqf/XQFLumarqStateInfoBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFTextureBlock.h"

namespace casefiles {

const std::string& blockFile()
{
    return first_picture::ModelFile(XqfTestFiles::BINARY);
}

std::string blockFileWithSnapshot(int side)
{
    const std::string path = XqfTestFiles::TempPath("cmx-snapshot");
    const bool written = XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, [side](XQFParser& parser) {
        // The snapshot is the file's first block; category 1 marks the texture as the snapshot.
        auto* snapshot = new XQFTextureBlock(&parser, 1);
        snapshot->SetName(XQString("snapshot"));
        snapshot->SetSize(side, side);
        snapshot->SetCategory(1);
        const size_t count = static_cast<size_t>(side) * side * 3;
        auto* pixels = new unsigned char[count];
        // The product is taken before the remainder, so the bytes run 0, 37, 74 and so on and stay
        // below 251: byte 7 is 259 % 251 = 8. Neighbouring pixels therefore differ.
        for (size_t i = 0; i < count; ++i) pixels[i] = static_cast<unsigned char>(i * 37 % 251);
        snapshot->SetTextureData(pixels);
        return XqfTestFiles::AddAndWrite(parser, snapshot) && first_picture::WriteModelBlocks(parser);
    });
    return written ? path : std::string();
}

std::string container(const std::vector<first_picture::ContainerCase>& cases, const std::string& password)
{
    const std::string path = XqfTestFiles::TempPath("cmx-container", ".xqfx");
    return first_picture::WriteContainerCases(blockFile(), path, password, cases) ? path : std::string();
}

std::string damagedContainer()
{
    const std::string whole = container({first_picture::ContainerCase()}, std::string());
    const std::string path = XqfTestFiles::TempPath("cmx-damaged", ".xqfx");
    // substr takes at most 64 bytes, so a shorter input is copied whole instead of throwing.
    return XqfTestFiles::WriteBytes(path, XqfTestFiles::ReadBytes(whole).substr(0, 64)) ? path : std::string();
}

std::string refusedBlockFile()
{
    const std::string path = XqfTestFiles::TempPath("cmx-refused");
    return XqfTestFiles::WriteBytes(path, XqfTestFiles::ReadBytes(blockFile()).substr(0, 120)) ? path : std::string();
}

std::string unloadableStatesFile()
{
    const std::string path = XqfTestFiles::TempPath("cmx-unloadable-states");
    const bool written = XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, [](XQFParser& parser) {
        // The model blocks go in before the state list, and a failure here skips the list, so the
        // caller gets the empty path.
        if (!first_picture::WriteModelBlocks(parser)) return false;
        auto* states = new XQFLumarqStateInfoBlock(&parser, 1);
        for (int state : {7, 8})
        {
            auto* info = new XQFLumarqStateInfo;
            info->m_stateID = state;
            info->m_stepNumber = 0;
            states->AddStateInfo(info);
        }
        return XqfTestFiles::AddAndWrite(parser, states);
    });
    return written ? path : std::string();
}

std::string textFile()
{
    const std::string path = XqfTestFiles::TempPath("cmx-text", ".txt");
    return XqfTestFiles::WriteBytes(path, "neither a block file nor a container\n") ? path : std::string();
}

} // namespace casefiles
