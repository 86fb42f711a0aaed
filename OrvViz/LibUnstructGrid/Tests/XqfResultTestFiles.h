#pragma once

#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include <string>
#include <vector>

class XQDataFEMGeometry;
class XQDataScalarResult;
class XQError;
class XQFParser;

/// Block-file fixtures with results, for tests, benchmarks and fuzz corpora: the two-part model of
/// XqfTestFiles with result blocks appended through the block writer.
///
/// The results follow the model's geometry steps 1 and 5: a scalar result with per-node values (with IDs
/// at step 1, without at step 5) and per-element values, a vector and a (relative) displacement result, a
/// visibility result, a transformation result in both forms (a step block with transformation result
/// blocks, and a single transformations block), two element sets, state info for states 1 and 5, and an
/// element position result with vectors and scalars. Read-only kinds (visibility, transformations) are
/// encoded directly in the file's form. Nothing here uses GoogleTest.
class XqfResultTestFiles
{
public:
    /// Facts of the result model, for checks after reading it back.
    struct ResultModel
    {
        using Model = XqfTestFiles::TwoPartModel;

        // Scalar step block 1 ("Temperature", result ID 1): step 1 lists result blocks 1 and 3, step 5
        // blocks 2 and 3.
        static constexpr int SCALAR_BLOCK_ID = 1;
        static constexpr int SCALAR_RESULT_ID = 1;
        /// Per-node scalars with node IDs (step 1): NodeScalar(1, i); without IDs (step 5): NodeScalar(5, i).
        static constexpr int NODE_SCALARS_STEP1 = 1;
        static constexpr int NODE_SCALARS_STEP5 = 2;
        /// Per-element scalars with element IDs, listed in both steps.
        static constexpr int ELEMENT_SCALARS = 3;
        static float NodeScalar(int step, int node) { return (step == 1 ? 10.0f : 50.0f) + static_cast<float>(node); }
        static std::vector<float> ElementScalars() { return {1.5f, 2.5f, 3.5f, 4.5f}; }

        // Vector step block 1 ("Velocity", result ID = block ID): blocks 4 (step 1) and 5 (step 5), per
        // node without IDs: (i, 0, 0) and (0, i, 0).
        static constexpr int VECTOR_BLOCK_ID = 1;
        static constexpr int NODE_VECTORS_STEP1 = 4;
        static constexpr int NODE_VECTORS_STEP5 = 5;

        // Displacement step block 1 ("Displacement", relative, default scale factor 2): blocks 6 (step 1)
        // and 7 (step 5), per node: (0, 0, 0.25 i) and (0, 0, 0.5 i).
        static constexpr int DISPLACEMENT_BLOCK_ID = 1;
        static constexpr int NODE_DISPLACEMENTS_STEP1 = 6;
        static constexpr int NODE_DISPLACEMENTS_STEP5 = 7;
        static constexpr float DEFAULT_SCALE_FACTOR = 2.0f;

        // Visibility block 1 ("Hidden parts", visible by default): step 1 lists block 8, per element 0, 1, 0,
        // 1 (elements 1002 and 2002 hidden); step 5 lists nothing.
        static constexpr int VISIBILITY_BLOCK_ID = 1;
        static constexpr int ELEMENT_VISIBILITY = 8;

        // Transformation step block 1 ("Motion"): step 1 lists transformation result blocks 1 (element block
        // 2, translation (1, 0, 0)) and 2 (face set 1, translation (0, 1, 0)); step 5 lists block 1.
        static constexpr int TRANSFORMATION_STEP_BLOCK_ID = 1;
        static constexpr int ELEMENT_TRANSFORMATION = 1;
        static constexpr int FACE_SET_TRANSFORMATION = 2;
        // Transformations block 2 ("Rigid", with IDs): step 1 moves element block 2 by (0, 0, 1), step 5
        // moves face set 1 by (0, 0, 2).
        static constexpr int TRANSFORMATIONS_BLOCK_ID = 2;

        // Set 1 ("Hexahedra") by element user IDs 1001, 1002; set 2 ("Quads") by positions 2, 3.
        static constexpr int ID_SET_ID = 1;
        static constexpr int POSITION_SET_ID = 2;

        // State info block 1: states 1 ("Start", time 0) and 5 ("End", time 4.5).
        static constexpr int STATE_INFO_BLOCK_ID = 1;

        // Position-result step block 1 ("Hot spots", result ID 3 in binary files): step 1 lists position
        // result block 1 (vectors at elements 1001 and 2001), step 5 block 2 (a scalar 7 at element 1002).
        static constexpr int POSITION_STEP_BLOCK_ID = 1;
        static constexpr int POSITION_RESULT_ID = 3;
        static constexpr int POSITION_VECTORS = 1;
        static constexpr int POSITION_SCALARS = 2;
    };

    /// Writes the two-part model with the result blocks.
    static bool WriteResultModel(std::string const& path, XqfTestFiles::Format format, bool byteSwapped = false);
    /// Writes the result model with a block of every other kind the parser reads appended: the element data
    /// and plot blocks, and in a text file the kinds kept as their text (colours, materials, description,
    /// viewpoints, commands, the older settings blocks, user and internal string blocks), in a binary file
    /// the texture, the legacy properties in both keywords (the part attributes naming the texture) and an
    /// internal string. The kinds of the parser's table that have no form in one of the two are in the other.
    static bool WriteEveryKindFile(std::string const& path, XqfTestFiles::Format format);
    /// Appends the result blocks to an existing block file of the two-part model, in its form.
    static bool AppendResults(std::string const& path, bool byteSwapped = false);

    /// Replaces the unknown blocks that a parser kept for result-family keywords by the block classes of
    /// those keywords, parsed again from their place in the file (nothing happens when the parser created
    /// the block classes itself). False when a block fails to parse.
    static bool AdoptResultBlocks(XQFParser& parser);
    /// ParseFile, then AdoptResultBlocks.
    static bool ParseFile(XQFParser& parser);

    /// Opens a file with the reader and loads geometry 1 of state 1 into geometry; false when either fails.
    static bool LoadGeometryOfState1(XQDataXQFInterface& reader, std::string const& path, XQDataFEMGeometry* geometry,
                                     XQError* error);
    /// Loads the scalar result resultID of state 1 over the geometry into result; false when it fails.
    static bool LoadScalarOfState1(XQDataXQFInterface& reader, XQDataFEMGeometry* geometry, int resultID,
                                   XQDataScalarResult* result, XQError* error);

    /// The block-file reader with the result-family block classes in place of unknown blocks a parser may
    /// keep for them.
    class Reader : public XQDataXQFInterface
    {
    public:
        bool Open(const XQStringArray& fileNames, XQProgress* progress, XQError* error) override;
    };
};
