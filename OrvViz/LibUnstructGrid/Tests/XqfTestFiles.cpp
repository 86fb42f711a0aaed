/*
 * Builds small synthetic finite-element models and writes them as text, binary or compressed block
 * files through an XQFParser used as a writer. WriteFile opens the output, hands the open parser
 * to a callback and closes it again; the block functions serve as that callback or run inside one,
 * so several can contribute to one file. New blocks go through AddAndWrite, which registers and
 * writes them. Blocks refer to each other by numeric ID, so functions combined in one file must
 * agree on the IDs they use. Paths from TempPath are kept in one mutex-guarded list, and the files
 * there are deleted at process exit.
 */
#include "LibUnstructGrid/Tests/XqfTestFiles.h"

#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Xqf/XQFElementBlock.h"
#include "LibUnstructGrid/Xqf/XQFIndexedFaceSetBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqGeometryBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqGeometryStep.h"
#include "LibUnstructGrid/Xqf/XQFLumarqScalarBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFResultStepInfo.h"
#include "LibUnstructGrid/Xqf/XQFTextureBlock.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

namespace
{

// Paths handed out by TempPath; removed when the process exits.
std::mutex g_tempMutex;
// A plain pointer set to null at compile time, so TempPath can be called even while other static
// objects are still being constructed. Created on first use, guarded by g_tempMutex.
std::vector<std::string>* g_tempPaths = nullptr;

// Runs as an exit handler. It resets the pointer after freeing the list, so a later TempPath would
// start a new list and register the handler again.
void RemoveTempFiles()
{
    std::lock_guard<std::mutex> lock(g_tempMutex);
    if (!g_tempPaths)
    {
        return;
    }
    for (std::string const& path : *g_tempPaths)
    {
        // The error_code overload reports failure instead of throwing; an exception leaving an
        // exit handler would terminate the process. A path whose file was never created is simply
        // passed over.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    delete g_tempPaths;
    g_tempPaths = nullptr;
}

} // namespace

// Only reserves a name; no file is created. The process ID keeps parallel test processes apart and
// the counter keeps calls within one process apart, so stem "grid" and suffix ".x" in process 812
// give "grid-812-0.x" if this is the first call.
std::string XqfTestFiles::TempPath(std::string const& stem, std::string const& suffix)
{
    static std::atomic<int> counter{0};
    std::ostringstream name;
    name << stem << "-" << ::getpid() << "-" << counter++ << suffix;
    std::string const path = (std::filesystem::temp_directory_path() / name.str()).string();
    std::lock_guard<std::mutex> lock(g_tempMutex);
    // The handler is registered together with the creation of the list, hence once per list and
    // not once per path.
    if (!g_tempPaths)
    {
        g_tempPaths = new std::vector<std::string>();
        std::atexit(RemoveTempFiles);
    }
    g_tempPaths->push_back(path);
    return path;
}

// Replaces whatever the file held; binary mode keeps line ends and zero bytes as given.
bool XqfTestFiles::WriteBytes(std::string const& path, std::string const& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A file that cannot be opened gives an empty string, the same result as an empty file, so callers
// that must tell them apart need their own check.
std::string XqfTestFiles::ReadBytes(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True only if the output could be created, the callback succeeded and the file closed without
// error. The callback is not run when creation fails.
bool XqfTestFiles::WriteFile(std::string const& path, Format format, bool byteSwapped,
                             std::function<bool(XQFParser&)> const& writeBlocks)
{
    XQFParser parser;
    parser.SetOutputFile(XQString(path.c_str()));
    // Byte order has no meaning in text, so the swap request is dropped for TEXT instead of being
    // treated as an error.
    parser.SetWriteByteSwapped(byteSwapped && format != TEXT);
    if (!parser.CreateOutputFile(format != TEXT, format == COMPRESSED))
    {
        return false;
    }
    bool const ok = writeBlocks(parser);
    // CloseOutputFile stands first so that the file is closed even when the callback failed.
    return parser.CloseOutputFile() && ok;
}

bool XqfTestFiles::WriteTwoPartModel(std::string const& path, Format format, bool byteSwapped)
{
    return WriteFile(path, format, byteSwapped, &WriteTwoPartModelBlocks);
}

// Connectivity here is given in node user IDs, obtained from grid positions through M::NodeID, and
// not in positions. Each block is filled completely before the first one is written.
bool XqfTestFiles::WriteTwoPartModelBlocks(XQFParser& parser)
{
    using M = TwoPartModel;
    {
        // 3 x 2 x 2 nodes: two hexahedra side by side along x.
        auto* nodes = new XQFNodeBlock(&parser, M::NODE_BLOCK_ID);
        nodes->Allocate(M::NUM_NODES, true);
        int i = 0;
        for (int z = 0; z < 2; ++z)
        {
            for (int y = 0; y < 2; ++y)
            {
                for (int x = 0; x < 3; ++x)
                {
                    // x runs fastest, then y, then z, which must match the formula x + 3y + 6z
                    // used for the connectivity below: point (2, 1, 1) is the last node, at
                    // position 2 + 3 + 6 = 11.
                    nodes->AddNode(XQVector(x, y, z), M::NodeID(i++));
                }
            }
        }
        // Node user IDs of grid point (x, y, z).
        auto id = [](int x, int y, int z) { return M::NodeID(x + 3 * y + 6 * z); };

        auto* faceSet = new XQFIndexedFaceSetBlock(&parser, M::FACE_SET_ID);
        faceSet->SetNodeBlockID(M::NODE_BLOCK_ID);
        faceSet->SetPartID(M::FACE_SET_PART_ID);
        faceSet->SetName(XQString(L"Skin"));
        faceSet->SetPolygonNodeIDMapping(zrf::TS_UNDEFINED);
        // The triangle and the quad together use 3 + 4 = 7 corners.
        faceSet->Allocate(M::NUM_POLYGONS, M::NUM_CORNERS, true);
        int const triangle[3] = {id(0, 0, 0), id(1, 0, 0), id(1, 1, 0)};
        int const quad[4] = {id(1, 0, 0), id(2, 0, 0), id(2, 1, 0), id(1, 1, 0)};
        faceSet->AddPolygon(triangle, 3, M::PolygonIDs()[0]);
        faceSet->AddPolygon(quad, 4, M::PolygonIDs()[1]);

        auto* elements = new XQFElementBlock(&parser, M::ELEMENT_BLOCK_ID);
        elements->SetNodeBlockID(M::NODE_BLOCK_ID);
        elements->SetPartID(M::ELEMENT_PART_ID);
        elements->SetName(XQString(L"Solid"));
        elements->SetElementNodeIDMapping(zrf::TS_UNDEFINED);
        std::vector<int> const elementIDs = M::ElementIDs();
        int hexahedra[16];
        for (int h = 0; h < 2; ++h)
        {
            // Four corners around the face at z = 0, then the four above them in the same order.
            // For h = 1 these are grid positions 1, 2, 5, 4 and 7, 8, 11, 10; positions 1, 4, 7
            // and 10 are shared with the first hexahedron.
            int const corners[8] = {id(h, 0, 0), id(h + 1, 0, 0), id(h + 1, 1, 0), id(h, 1, 0),
                                    id(h, 0, 1), id(h + 1, 0, 1), id(h + 1, 1, 1), id(h, 1, 1)};
            std::copy(corners, corners + 8, hexahedra + 8 * h);
        }
        // The quads lie on the z = 1 faces of the two hexahedra and reuse their nodes.
        int const quads[8] = {id(0, 0, 1), id(1, 0, 1), id(1, 1, 1), id(0, 1, 1),
                              id(1, 0, 1), id(2, 0, 1), id(2, 1, 1), id(1, 1, 1)};
        // The hexahedra take the first two element IDs and the quads the next two, so
        // M::ElementIDs() must supply at least four.
        bool ok = elements->AddElements(XQFEM_HEXAHEDRONS, hexahedra, 2, elementIDs.data(), -1, -1) &&
                  elements->AddElements(XQFEM_QUADS, quads, 2, elementIDs.data() + 2, -1, -1);

        auto* geometry = new XQFLumarqGeometryBlock(&parser, M::GEOMETRY_ID);
        geometry->SetName(XQString(L"Two parts"));
        auto* first = new XQFLumarqGeometryStep();
        first->m_stepNumber = 1;
        first->m_stateNumber = 1;
        first->m_name = XQString(L"Initial");
        first->m_time = 0.0f;
        first->m_faceSetIDs.AddGrow(M::FACE_SET_ID);
        first->m_elementBlockIDs.AddGrow(M::ELEMENT_BLOCK_ID);
        // Step 5 lists the element block but not the face set, so the set of parts differs between
        // the two steps.
        auto* fifth = new XQFLumarqGeometryStep();
        fifth->m_stepNumber = 5;
        fifth->m_stateNumber = 5;
        fifth->m_name = XQString(L"Remeshed");
        fifth->m_time = 4.5f;
        fifth->m_elementBlockIDs.AddGrow(M::ELEMENT_BLOCK_ID);
        // The steps are added in descending order of step number, 5 before 1.
        ok = ok && geometry->AddStep(fifth) && geometry->AddStep(first);

        // AddAndWrite comes before "&& ok" in these lines, so every block is still handed to the
        // parser after an earlier failure. Swapping the operands would skip the call and leave
        // that block without an owner.
        ok = AddAndWrite(parser, nodes) && ok;
        ok = AddAndWrite(parser, faceSet) && ok;
        ok = AddAndWrite(parser, elements) && ok;
        ok = AddAndWrite(parser, geometry) && ok;
        return ok;
    }
}

// Writes nx * ny * nz hexahedra as node block 1 and element block 1, so only one such grid fits in
// a file. Node and cell counts are computed as int and must stay within its range.
bool XqfTestFiles::AddHexGridBlocks(XQFParser& parser, int nx, int ny, int nz, bool withGeometry, int partID,
                                    wchar_t const* name, double spacing)
{
    int const px = nx + 1;
    int const py = ny + 1;
    int const numNodes = px * py * (nz + 1);
    auto* nodes = new XQFNodeBlock(&parser, 1);
    nodes->Allocate(numNodes, true);
    for (int i = 0; i < numNodes; ++i)
    {
        // The index is split into grid coordinates and the ID is the index plus one. With nx = 2,
        // ny = 1, nz = 1 (px = 3, py = 2), i = 10 gives point (1, 1, 1) and ID 11; node(1, 1, 1) =
        // 1 + 1 + 3 * (1 + 2) = 11 agrees.
        nodes->AddNode(XQVector((i % px) * spacing, ((i / px) % py) * spacing, (i / (px * py)) * spacing), i + 1);
    }
    auto node = [px, py](int x, int y, int z) { return 1 + x + px * (y + py * z); };
    std::vector<int> connectivity;
    connectivity.reserve(static_cast<size_t>(nx) * ny * nz * 8);
    for (int z = 0; z < nz; ++z)
    {
        for (int y = 0; y < ny; ++y)
        {
            for (int x = 0; x < nx; ++x)
            {
                int const corners[8] = {node(x, y, z),         node(x + 1, y, z),         node(x + 1, y + 1, z),
                                        node(x, y + 1, z),     node(x, y, z + 1),         node(x + 1, y, z + 1),
                                        node(x + 1, y + 1, z + 1), node(x, y + 1, z + 1)};
                connectivity.insert(connectivity.end(), corners, corners + 8);
            }
        }
    }
    auto* elements = new XQFElementBlock(&parser, 1);
    elements->SetNodeBlockID(1);
    elements->SetElementNodeIDMapping(zrf::TS_TRUE);
    // A negative part ID leaves the block without one being set; 0 counts as a real ID.
    if (partID >= 0)
    {
        elements->SetPartID(partID);
    }
    if (name)
    {
        elements->SetName(XQString(name));
    }
    bool ok = elements->AddElements(XQFEM_HEXAHEDRONS, connectivity.data(), nx * ny * nz, nullptr, -1, -1);
    // Frees the eight ints per cell before writing starts, which lowers peak memory on large
    // grids. The array is gone when the block is written, so AddElements must not hold on to its
    // pointer.
    std::vector<int>().swap(connectivity);
    return AddModelBlocks(parser, nodes, elements, withGeometry) && ok;
}

// Takes over both blocks, which the caller must already have filled. With withGeometry the step
// refers to element block 1, so elements must carry that ID.
bool XqfTestFiles::AddModelBlocks(XQFParser& parser, XQFNodeBlock* nodes, XQFElementBlock* elements,
                                  bool withGeometry)
{
    XQFLumarqGeometryBlock* geometry = nullptr;
    bool ok = true;
    if (withGeometry)
    {
        geometry = new XQFLumarqGeometryBlock(&parser, 1);
        auto* first = new XQFLumarqGeometryStep();
        first->m_stepNumber = 1;
        first->m_stateNumber = 1;
        first->m_elementBlockIDs.AddGrow(1);
        ok = geometry->AddStep(first);
    }
    ok = AddAndWrite(parser, nodes) && ok;
    ok = AddAndWrite(parser, elements) && ok;
    return (!geometry || AddAndWrite(parser, geometry)) && ok;
}

// Expects node block 1 in the same file and one value per node, in the order of that block's
// nodes, as no node IDs are passed. Result block and scalar block both use the fixed ID 1, so a
// second call on the same parser would reuse them; resultID is independent of both.
bool XqfTestFiles::AddNodeScalarOfState1(XQFParser& parser, float const* values, int numNodes, int resultID,
                                         wchar_t const* stepName)
{
    auto* results = new XQFResultBlock(&parser, 1);
    results->SetMappingType(XQF_RESULT_PER_NODE);
    results->SetMapToBlockID(1);
    bool ok = results->SetResults(values, numNodes, nullptr);
    ok = AddAndWrite(parser, results) && ok;
    auto* scalar = new XQFLumarqScalarBlock(&parser, 1);
    scalar->SetName(XQString(L"f"));
    scalar->SetResultID(resultID);
    auto* step = new XQFResultStepInfo;
    step->m_stepNumber = 1;
    step->m_stateNumber = 1;
    step->m_name = XQString(stepName);
    step->m_time = 1.0f;
    // Links the step to the result block written above by its ID.
    step->m_resultBlockIDs.AddGrow(1);
    scalar->AddStep(step);
    return AddAndWrite(parser, scalar) && ok;
}

// Returns a permutation of 0 to count - 1 that depends only on count and seed, unlike
// std::shuffle, whose order can differ between standard libraries. A count of 0 gives an empty
// vector.
std::vector<int> XqfTestFiles::ScatteredOrder(size_t count, uint64_t seed)
{
    // Each operation here is reversible modulo 2^64, so different indices never get equal keys.
    // With seed 0, index 0 keeps key 0 and therefore always sorts first.
    const auto key = [seed](uint64_t i) {
        uint64_t z = i * 0x9E3779B97F4A7C15ull + seed;
        z ^= z >> 30;
        z *= 0xBF58476D1CE4E5B9ull;
        z ^= z >> 27;
        z *= 0x94D049BB133111EBull;
        z ^= z >> 31;
        return z;
    };
    std::vector<std::pair<uint64_t, int>> keyed(count);
    for (size_t i = 0; i < count; ++i)
        keyed[i] = {key(i), static_cast<int>(i)};
    std::sort(keyed.begin(), keyed.end());
    std::vector<int> order(count);
    for (size_t p = 0; p < count; ++p)
        order[p] = keyed[p].second;
    return order;
}

// Writes a cube of cellsPerEdge³ cells with (cellsPerEdge + 1)³ nodes and no geometry block.
bool XqfTestFiles::WriteHexGrid(std::string const& path, int cellsPerEdge, Format format, bool byteSwapped)
{
    return WriteFile(path, format, byteSwapped, [cellsPerEdge](XQFParser& parser) {
        return AddHexGridBlocks(parser, cellsPerEdge, cellsPerEdge, cellsPerEdge, false);
    });
}

bool XqfTestFiles::WriteHexParts(std::string const& path, int partsPerEdge, int cellsPerPartEdge)
{
    return WriteFile(path, BINARY, false, [partsPerEdge, cellsPerPartEdge](XQFParser& parser) {
        return AddHexPartsBlocks(parser, partsPerEdge, cellsPerPartEdge);
    });
}

// Writes partsPerEdge³ cubes, each with its own node block, element block and part ID, all
// numbered p + 1. Neighbouring cubes touch but share no nodes: the nodes on a common face exist
// once per part. One geometry step collects all element blocks.
bool XqfTestFiles::AddHexPartsBlocks(XQFParser& parser, int partsPerEdge, int cellsPerPartEdge)
{
    int const c = cellsPerPartEdge;
    int const pc = c + 1;
    int const parts = partsPerEdge * partsPerEdge * partsPerEdge;
    auto node = [pc](int x, int y, int z) { return 1 + x + pc * (y + pc * z); };
    auto* geometry = new XQFLumarqGeometryBlock(&parser, 1);
    auto* step = new XQFLumarqGeometryStep();
    step->m_stepNumber = 1;
    step->m_stateNumber = 1;
    bool ok = true;
    for (int p = 0; p < parts; ++p)
    {
        // Splits the part number into cube coordinates and scales them by the cells per part. With
        // partsPerEdge = 2 and c = 3, part 5 starts at (3, 0, 3).
        int const ox = (p % partsPerEdge) * c;
        int const oy = (p / partsPerEdge % partsPerEdge) * c;
        int const oz = (p / (partsPerEdge * partsPerEdge)) * c;
        auto* nodes = new XQFNodeBlock(&parser, p + 1);
        nodes->Allocate(pc * pc * pc, true);
        for (int i = 0; i < pc * pc * pc; ++i)
        {
            // Node IDs start at 1 again in every part, which is why each element block must name
            // its own node block.
            nodes->AddNode(XQVector(ox + i % pc, oy + i / pc % pc, oz + i / (pc * pc)), i + 1);
        }
        std::vector<int> connectivity;
        connectivity.reserve(static_cast<size_t>(c) * c * c * 8);
        for (int z = 0; z < c; ++z)
        {
            for (int y = 0; y < c; ++y)
            {
                for (int x = 0; x < c; ++x)
                {
                    int const corners[8] = {node(x, y, z),     node(x + 1, y, z),     node(x + 1, y + 1, z),
                                            node(x, y + 1, z), node(x, y, z + 1),     node(x + 1, y, z + 1),
                                            node(x + 1, y + 1, z + 1), node(x, y + 1, z + 1)};
                    connectivity.insert(connectivity.end(), corners, corners + 8);
                }
            }
        }
        auto* elements = new XQFElementBlock(&parser, p + 1);
        elements->SetNodeBlockID(p + 1);
        elements->SetElementNodeIDMapping(zrf::TS_TRUE);
        elements->SetPartID(p + 1);
        ok = elements->AddElements(XQFEM_HEXAHEDRONS, connectivity.data(), c * c * c, nullptr, -1, -1) && ok;
        ok = AddAndWrite(parser, nodes) && ok;
        ok = AddAndWrite(parser, elements) && ok;
        step->m_elementBlockIDs.AddGrow(p + 1);
    }
    // The geometry block comes last because its step is complete only once the loop has added
    // every element block ID.
    ok = geometry->AddStep(step) && ok;
    return AddAndWrite(parser, geometry) && ok;
}

// Callers give up the block here and must not use the pointer afterwards. Nothing is written when
// the parser refuses the block.
bool XqfTestFiles::AddAndWrite(XQFParser& parser, XQFBlock* block)
{
    // Holds a reference of its own so that the block stays alive through WriteBlock, even if
    // AddBlock did not keep it.
    block->AddRef();
    bool const ok = parser.AddBlock(block) && block->WriteBlock();
    block->Release();
    return ok;
}

bool XqfTestFiles::WriteElementDataAndPlotBlocks(std::string const& path)
{
    return WriteFile(path, COMPRESSED, false, &AddElementDataAndPlotBlocks);
}

// Gets five kinds of block by parsing a temporary text file and writing the parsed blocks to the
// target, which converts them to the target's form. Each has ID 1 in that text.
bool XqfTestFiles::AddElementDataAndPlotBlocks(XQFParser& parser)
{
    std::string const text = TempPath("xqf-element-data-text");
    bool const written = WriteBytes(text,
        "*XQF-1.00\n\n"
        "*DIRECTIONS 1\n1 0 0\n0 1 0\n\n"
        "*CROSSECTIONS 1\n%TYPE pipe\n0.5 0.05\n%TYPE bar\n1 2 3 4\n\n"
        "*ELEMENTPROPERTIES 1\n%NAME \"thickness\"\n%ELEMENTS #1\n3\n4\n\n"
        "*2DPLOTSERIES 1\n%NAME \"Plot\"\n%SERIES\n1 2\n3 4\n%SERIES\n5 6\n\n"
        "*2DPLOTDATA 1\n%NAME \"Curves\"\n%SEPARATOR ,\n%VARIABLE_NAMES\nTime,Force\n%DATA\n0,1\n1,2\n\n");
    XQFParser source{XQString(text.c_str())};
    if (!written || !source.ParseFile())
    {
        return false;
    }
    for (XQFBlockType type : {XQF_DIRECTIONS, XQF_CROSSECTIONS, XQF_ELEMENTPROPERTIES, XQF_2DPLOTSERIES, XQF_2DPLOTDATA})
    {
        XQFBlock* block = source.GetBlock(type, 1);
        // The data must be read while the block still belongs to source, since it comes from
        // source's file.
        if (!block || !block->ReadBlock())
        {
            return false;
        }
        // Lends the block to the target for the write only. It remains owned by source, so its
        // parser is put back before the result is checked, on failure too.
        block->SetParser(&parser);
        bool const ok = block->WriteBlock();
        block->SetParser(&source);
        if (!ok)
        {
            return false;
        }
    }
    // A text file ends after the five blocks above; the texture is added only to binary and
    // compressed files.
    if (parser.IsAsciiFile())
    {
        return true;
    }
    auto* texture = new XQFTextureBlock(&parser, 1);
    texture->SetName(XQString(L"grain"));
    texture->SetSize(4, 4);
    // 4 x 4 pixels of three bytes make 48 bytes; the largest value is 47 * 5 = 235, so none wraps
    // around. The array is passed to the texture block and not freed here.
    auto* pixels = new unsigned char[4 * 4 * 3];
    for (int i = 0; i < 4 * 4 * 3; ++i)
    {
        pixels[i] = static_cast<unsigned char>(i * 5);
    }
    texture->SetTextureData(pixels);
    return AddAndWrite(parser, texture);
}
