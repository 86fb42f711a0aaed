// Out-of-line helpers of the XQFx export tests: the node-scalar source, the hexahedron block file and libzip listings.
#include "LibUnstructXQFx/Tests/XQFxExportTestSupport.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataScalarResult.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQFEMResultSpec.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFLumarqScalarBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqVectorBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"

#include <zip.h>

// Builds test input whose values can be worked out from node positions, and lists finished
// archives for checking. The node scalar source declares scalar 1 as nodal in its metadata and
// fills it with one value per node on request, so both methods have to agree on that mapping. The
// hexahedron writer adds grid, value blocks and then the named results, whose steps refer to the
// value blocks by ID. Both archive overloads open a handle in their own way and pass it to one
// shared lister, which also closes it.
bool XQFxExpTestNodeScalarSource::GetMetaData(XQDatabaseMetaData* metaData, XQProgress* progress, XQError* error)
{
    if (!XQTestDataInterface::GetMetaData(metaData, progress, error)) return false;
    for (int i = 0; i < metaData->m_scalarInfos.GetSize(); ++i)
        if (metaData->m_scalarInfos[i] && metaData->m_scalarInfos[i]->m_id == 1)
            metaData->m_scalarInfos[i]->m_resultMapping = XQFEM_RESMAPPING_NODES;
    return true;
}

bool XQFxExpTestNodeScalarSource::GetScalar(XQFEMResultSpec const& spec, XQDataScalarResult* result, XQProgress* progress,
                                            XQError* error)
{
    // Only result 1 is computed here; other IDs keep the values and mapping of the base source.
    if (spec.m_resultID != 1) return XQTestDataInterface::GetScalar(spec, result, progress, error);
    XQDataFEMGeometry const* geometry = spec.GetFEMGeometry();
    result->SetNumParts(geometry->GetNumParts());
    for (int p = 0; p < geometry->GetNumParts(); ++p)
    {
        XQNodes const* nodes = geometry->GetPart(p)->GetNodes();
        zrf::ref<XQDataPartScalarResult> part(new XQDataPartScalarResult);
        part->SetResultMapping(XQFEM_RESMAPPING_NODES);
        part->SetNumResults(nodes->GetNumNodes());
        for (int n = 0; n < nodes->GetNumNodes(); ++n)
        {
            XQVector const& position = nodes->GetNodeCoordinates(n);
            // z does not enter: in state 101 a node at (2, 3, z) gets 20 + 3 + 1 = 24.
            part->SetValue(n, 10.0 * position.x + position.y + (spec.m_stateID - 100));
        }
        // Has to follow the loop, so that the range covers the values just set.
        part->RecomputeMinMax();
        result->SetPart(p, part.p());
    }
    return true;
}

// Scalar and vector both use this step with the same step and state number, so they share one
// state and differ only in the value block referenced.
static XQFResultStepInfo* xqfxExpTestHexStep(int resultBlockID)
{
    auto* step = new XQFResultStepInfo;
    step->m_stepNumber = 1;
    step->m_stateNumber = 1;
    step->m_name = XQString(L"State 1");
    step->m_time = 1.0f;
    step->m_resultBlockIDs.AddGrow(resultBlockID);
    return step;
}

bool XQFxExpTestHexBlockFile::Write(std::string const& path, bool withVector)
{
    return XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, [withVector](XQFParser& parser) {
        constexpr int P = CELLS + 1;
        // One-based node ID with x running fastest, then y, then z. With P = 11, blockNode(6, 6,
        // 2) = 1 + 6 + 11 * (6 + 22) = 315.
        auto blockNode = [](int x, int y, int z) { return 1 + x + P * (y + P * z); };
        bool ok = XqfTestFiles::AddHexGridBlocks(parser, CELLS, CELLS, LAYERS, true, 1, L"Block");

        int const numNodes = P * P * (LAYERS + 1);
        std::vector<float> scalars(static_cast<size_t>(numNodes));
        // The remainder is the node's x index, which equals x because the cells have unit size.
        for (int i = 0; i < numNodes; ++i) scalars[static_cast<size_t>(i)] = static_cast<float>(i % P);
        // Subtracting 1 turns IDs into array indices: 314, 315, 325 and 326 become undefined.
        // Column and row must stay below CELLS, or the + 1 neighbours leave the grid.
        for (int dy = 0; dy <= 1; ++dy)
            for (int dx = 0; dx <= 1; ++dx)
                scalars[static_cast<size_t>(blockNode(UNDEFINED_COLUMN + dx, UNDEFINED_ROW + dy, LAYERS) - 1)] = XQ_UNDEFINED_FLOAT;
        auto nodeResult = [&parser, numNodes](int id, float const* values, int dimension) {
            auto* result = new XQFResultBlock(&parser, id);
            result->SetDimension(dimension);
            result->SetMappingType(XQF_RESULT_PER_NODE);
            result->SetMapToBlockID(1);
            bool const set = result->SetResults(values, numNodes, nullptr);
            // AddAndWrite stands first so that it runs even if SetResults failed; the failure
            // still reaches the return value.
            return XqfTestFiles::AddAndWrite(parser, result) && set;
        };
        ok = nodeResult(1, scalars.data(), 1) && ok;
        if (withVector)
        {
            std::vector<float> vectors(static_cast<size_t>(numNodes) * 3, 0.0f);
            for (int i = 0; i < numNodes; ++i) vectors[3 * static_cast<size_t>(i)] = 1.0f;
            ok = nodeResult(2, vectors.data(), 3) && ok;
        }

        // Scalar and vector may both have ID 1 because they are blocks of different types; their
        // steps point to value blocks 1 and 2.
        auto* scalar = new XQFLumarqScalarBlock(&parser, 1);
        scalar->SetName(XQString(L"S"));
        scalar->SetResultID(1);
        scalar->AddStep(xqfxExpTestHexStep(1));
        ok = XqfTestFiles::AddAndWrite(parser, scalar) && ok;
        if (!withVector) return ok;
        auto* vector = new XQFLumarqVectorBlock(&parser, 1);
        vector->SetName(XQString(L"V"));
        vector->SetResultID(1);
        vector->AddStep(xqfxExpTestHexStep(2));
        return XqfTestFiles::AddAndWrite(parser, vector) && ok;
    });
}

// Takes over the handle and discards it, which closes it without writing. A null handle gives an
// empty map, entries without a readable name or stat are skipped, and of duplicate names the last
// one wins.
static std::map<std::string, XQFxExpTestZipEntry> xqfxExpTestZipList(zip_t* archive)
{
    std::map<std::string, XQFxExpTestZipEntry> entries;
    for (zip_int64_t i = 0; archive && i < zip_get_num_entries(archive, 0); ++i)
    {
        char const* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        zip_stat_t st;
        zip_stat_init(&st);
        if (!name || zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
        entries[name] = XQFxExpTestZipEntry{static_cast<std::uint64_t>(st.size), static_cast<int>(st.encryption_method)};
    }
    if (archive) zip_discard(archive);
    return entries;
}

std::map<std::string, XQFxExpTestZipEntry> XQFxExpTestZipEntries(std::string const& path)
{
    int error = 0;
    return xqfxExpTestZipList(zip_open(path.c_str(), ZIP_RDONLY, &error));
}

std::map<std::string, XQFxExpTestZipEntry> XQFxExpTestZipEntries(XQFxZipMemFile const& file)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the bytes owned by the file: libzip neither copies nor frees them, so they must
    // stay valid until the lister has discarded the archive.
    zip_source_t* source = zip_source_buffer_create(file.Bytes(), file.Length(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    // An opened archive owns its source and frees it on discard; after a failed open the source
    // still belongs to this function.
    if (!archive && source) zip_source_free(source);
    zip_error_fini(&error);
    return xqfxExpTestZipList(archive);
}

std::set<std::string> XQFxExpTestZipNames(XQFxZipMemFile const& file)
{
    std::set<std::string> names;
    for (auto const& entry : XQFxExpTestZipEntries(file)) names.insert(entry.first);
    return names;
}
