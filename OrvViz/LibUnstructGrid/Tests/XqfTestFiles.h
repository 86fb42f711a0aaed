#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class XQFBlock;
class XQFElementBlock;
class XQFNodeBlock;
class XQFParser;

/// Block-file fixtures for tests, benchmarks and fuzz corpora, generated through the block writer.
///
/// Files are written in one of three forms (text, binary, compressed binary), optionally with the bytes of
/// every 4-byte item reversed, as a machine of the other byte order would write them. The two-part model
/// is the shared reference model: nodes with user IDs, one element block with a hexahedron and a quad
/// group, one indexed face set, and a geometry block with steps 1 and 5. Nothing here uses GoogleTest.
class XqfTestFiles
{
public:
    /// Forms of a block file.
    enum Format
    {
        TEXT,
        BINARY,
        COMPRESSED
    };

    /// Facts of the two-part model, for checks after reading it back.
    struct TwoPartModel
    {
        static constexpr int NODE_BLOCK_ID = 1;
        static constexpr int FACE_SET_ID = 1;
        static constexpr int ELEMENT_BLOCK_ID = 2;
        static constexpr int GEOMETRY_ID = 1;
        static constexpr int NUM_NODES = 12;
        static constexpr int NUM_HEXAHEDRA = 2;
        static constexpr int NUM_QUADS = 2;
        static constexpr int NUM_POLYGONS = 2;
        static constexpr int NUM_CORNERS = 7;
        static constexpr int FACE_SET_PART_ID = 10;
        static constexpr int ELEMENT_PART_ID = 20;
        /// User ID of node i (0-based): 101 + i.
        static int NodeID(int i) { return 101 + i; }
        /// Element user IDs: 1001, 1002 (hexahedra), 2001, 2002 (quads).
        static std::vector<int> ElementIDs() { return {1001, 1002, 2001, 2002}; }
        /// Polygon user IDs.
        static std::vector<int> PolygonIDs() { return {51, 52}; }
        /// Step numbers of the geometry block.
        static std::vector<int> StepNumbers() { return {1, 5}; }
    };

    /// A path in the temporary folder, unique within the process run ("<stem>-<pid>-<n><suffix>"); the file
    /// is removed when the process exits.
    static std::string TempPath(std::string const& stem, std::string const& suffix = ".xqf");
    /// Writes bytes to a file; false on failure.
    static bool WriteBytes(std::string const& path, std::string const& bytes);
    /// The bytes of a file (empty when it cannot be read).
    static std::string ReadBytes(std::string const& path);

    /// Creates a block file through a writing parser: the header of the form, then whatever writeBlocks
    /// writes (blocks added to the parser with AddBlock and written with WriteBlock), then closes it.
    static bool WriteFile(std::string const& path, Format format, bool byteSwapped,
                          std::function<bool(XQFParser&)> const& writeBlocks);
    /// Writes the two-part model.
    static bool WriteTwoPartModel(std::string const& path, Format format, bool byteSwapped = false);
    /// Writes a compressed file of one direction, cross-section, element properties, plot series, plot data
    /// and texture block (ID 1 each), the first five made from their text forms.
    static bool WriteElementDataAndPlotBlocks(std::string const& path);
    /// Adds and writes those blocks to a writing parser (the texture only in a binary file: the text form has
    /// none).
    static bool AddElementDataAndPlotBlocks(XQFParser& parser);
    /// Adds the blocks of the two-part model to a writing parser and writes them.
    static bool WriteTwoPartModelBlocks(XQFParser& parser);
    /// Adds a block to the writing parser (which then owns it) and writes it.
    static bool AddAndWrite(XQFParser& parser, XQFBlock* block);
    /// Adds and writes a node block and an element block (the parser then owns both), and with withGeometry
    /// geometry block 1 whose step 1 (state 1) uses element block 1.
    static bool AddModelBlocks(XQFParser& parser, XQFNodeBlock* nodes, XQFElementBlock* elements,
                               bool withGeometry = true);
    /// Adds and writes node block 1 and element block 1 of nx x ny x nz unit hexahedra on a regular grid (node
    /// user IDs 1..n, x fastest; node references as user IDs), the element block with a part ID and name when
    /// given, and with withGeometry geometry block 1 whose step 1 (state 1) uses the element block. The nodes
    /// are spacing apart.
    static bool AddHexGridBlocks(XQFParser& parser, int nx, int ny, int nz, bool withGeometry, int partID = -1,
                                 wchar_t const* name = nullptr, double spacing = 1.0);
    /// Adds and writes result block 1 of numNodes per-node values over node block 1, and scalar step block 1
    /// ("f", result ID resultID) whose one step, stepName (step and state 1, time 1), lists it.
    static bool AddNodeScalarOfState1(XQFParser& parser, float const* values, int numNodes, int resultID,
                                      wchar_t const* stepName);
    /// The benchmarks' scattered order of count items (nodes with seed 1, elements with seed 2): new position p
    /// holds old item order[p]; the items are sorted by (key(i), i), key a 64-bit mix of i * 0x9E3779B97F4A7C15
    /// + seed.
    static std::vector<int> ScatteredOrder(size_t count, uint64_t seed);
    /// Writes one node block and one element block of cellsPerEdge^3 hexahedra on a regular grid (node
    /// user IDs 1..n, element block 1 over node block 1, node references as user IDs).
    static bool WriteHexGrid(std::string const& path, int cellsPerEdge, Format format, bool byteSwapped = false);
    /// Writes a binary file of partsPerEdge^3 parts side by side, each a block of cellsPerPartEdge^3 unit
    /// hexahedra on a node block of its own: part p (0-based, x fastest) is node block and element block p + 1,
    /// part ID p + 1, and geometry block 1's step 1 (state 1) lists every element block. 10 and 1 give a
    /// thousand parts of one hexahedron; 1 and 10 one part of the same thousand hexahedra over the same box.
    static bool WriteHexParts(std::string const& path, int partsPerEdge, int cellsPerPartEdge);
    /// Adds and writes the blocks of WriteHexParts to a writing parser (for files with more blocks after them).
    static bool AddHexPartsBlocks(XQFParser& parser, int partsPerEdge, int cellsPerPartEdge);
};
