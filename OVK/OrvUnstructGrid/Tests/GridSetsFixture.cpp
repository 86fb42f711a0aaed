/*
 * Writes the first-picture model followed by two element sets into a temporary file and opens it
 * as a data source. A call to openSource asks ModelFile for the binary form's path, which runs
 * WriteModel on first use and keeps the result in a static table with one entry per format.
 * WriteModel puts the model blocks first, then the sets, whose element positions refer to the
 * numbered element blocks of those parts.
 */
#include "GridSetsFixture.h"

#include "OrvCore/Str.h"

#include "LibUnstructDisplay/Tests/Support/XQOFirstPictureFixture.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFSetBlock.h"

#include <vector>

namespace first_picture_sets {

namespace {

// The element blocks of the block part and the shell part in the first-picture file.
const int SETS_FIXTURE_BLOCK_ELEMENTS = 1;
const int SETS_FIXTURE_SHELL_ELEMENTS = 2;

// Element positions first to end - 1 (0-based) of an element block.
std::vector<int> setsFixturePositions(int first, int end)
{
    // The end is exclusive: first 40 and end 100 give the 60 positions 40 to 99.
    std::vector<int> positions;
    for (int i = first; i < end; ++i) positions.push_back(i);
    return positions;
}

} // namespace

bool WriteModel(const std::string& path, XqfTestFiles::Format format)
{
    return XqfTestFiles::WriteFile(path, format, false, [](XQFParser& parser) {
        bool ok = first_picture::WriteModelBlocks(parser);

        auto* left = new XQFSetBlock(&parser, LEFT_SET_ID);
        left->SetSetID(LEFT_SET_ID);
        left->SetName(XQString(L"Left"));
        const std::vector<int> leftBlock = setsFixturePositions(LEFT_BLOCK_FIRST, LEFT_BLOCK_END);
        const std::vector<int> leftShell = setsFixturePositions(0, LEFT_SHELL_END);
        // The call stands before "&& ok", so it still runs after an earlier failure, while ok
        // stays false once a step has failed.
        ok = left->AddItems(leftBlock.data(), static_cast<int>(leftBlock.size()), SETS_FIXTURE_BLOCK_ELEMENTS) && ok;
        ok = left->AddItems(leftShell.data(), static_cast<int>(leftShell.size()), SETS_FIXTURE_SHELL_ELEMENTS) && ok;
        ok = XqfTestFiles::AddAndWrite(parser, left) && ok;

        auto* nameless = new XQFSetBlock(&parser, NAMELESS_SET_ID);
        nameless->SetSetID(NAMELESS_SET_ID);
        const std::vector<int> namelessBlock = setsFixturePositions(NAMELESS_BLOCK_FIRST, NAMELESS_BLOCK_END);
        ok = nameless->AddItems(namelessBlock.data(), static_cast<int>(namelessBlock.size()), SETS_FIXTURE_BLOCK_ELEMENTS) && ok;
        ok = XqfTestFiles::AddAndWrite(parser, nameless) && ok;
        return ok;
    });
}

const std::string& ModelFile(XqfTestFiles::Format format)
{
    static std::string paths[3];
    std::string& path = paths[format];
    if (path.empty())
    {
        path = XqfTestFiles::TempPath("xqf-first-picture-sets");
        // The placeholder is not empty, so a failed write is not tried again for this format.
        if (!WriteModel(path, format)) path = "unwritten";
    }
    return path;
}

orv::PtrRef<orv::ug::DataSourceXQF> openSource(int dataSourceId)
{
    orv::PtrRef<orv::ug::DataSourceXQF> source = new orv::ug::DataSourceXQF(dataSourceId);
    if (!source->open(orv::Str(ModelFile(XqfTestFiles::BINARY)), nullptr)) return nullptr;
    return source;
}

} // namespace first_picture_sets
