/*
 * Translates the settings, items and part-attribute blocks that the parser kept as unknown into
 * legacy property groups under one root. GetLumarq6xProperties clones each block into its typed
 * class and passes it to the Convert methods, which read it and create groups through AddNewGroup.
 * The conversions share one settings clone, because items and part attributes take values from it
 * too. GetModelExtent keeps the model box once found, for values that scale with the model. After
 * a failure, groups already added stay in the root. GetDisplacementInfo works apart from this,
 * with clones of its own.
 */
#include "LibUnstructGrid/XqfReader/XQFLmq6Converter.h"

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQImageCollection.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQPlane.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryInfo.h"
#include "LibUnstructGrid/Data/XQDataFEMModelInfo.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDataTransformationInfo.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyIDs.h"
#include "LibUnstructGrid/Xqf/XQFInternalStringBlock.h"
#include "LibUnstructGrid/Xqf/XQFNarrowFloat.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFSwiftelInterface.h"
#include "LibUnstructGrid/XqfReader/XQFItemsBlock.h"
#include "LibUnstructGrid/XqfReader/XQFPartAttributesBlock.h"
#include "LibUnstructGrid/XqfReader/XQFSettingsBlock.h"
#include "LibUnstructGrid/XqfReader/XQFSwiftelParser.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace
{

// IDs the older settings blocks carry in the file.
constexpr int LMQ6_SETTINGS_BLOCK_ID = 1002;
constexpr int LMQ6_ITEMS_BLOCK_ID = 1001;
constexpr int LMQ6_PART_ATTRIBUTES_BLOCK_ID = 0;
// The "boundingbox" string of the model.
constexpr int LMQ6_BOUNDING_BOX_STRING_ID = 20004;
// Group of the older viewer without documented names: one text and two values.
constexpr int LMQ6_EXTRA_CLASS_TYPE = 501;
constexpr int LMQ6_EXTRA_TEXT_ID = 50005;
constexpr int LMQ6_EXTRA_VALUE_1_ID = 50006;
constexpr int LMQ6_EXTRA_VALUE_2_ID = 50007;
// Part types of part-attribute contexts.
constexpr int LMQ6_NORMAL_PART = 0;
constexpr int LMQ6_CUTTING_PLANE_PART = 2;
// ID of the one FEM model of a block file.
constexpr int LMQ6_FEM_MODEL_ID = 0;
// Number of legend colours of the Lumarq record.
constexpr int LMQ6_NUM_LEGEND_COLOURS = 16;

// Red, green and blue on a scale of 0 to 255, from blue up to red. GetCustomTFLegend compares the
// record's colours with this table; when they all match, the file counts as having no legend of
// its own.
constexpr float LMQ6_DEFAULT_LEGEND[LMQ6_NUM_LEGEND_COLOURS][3] = {
    {0, 0, 255},   {0, 125, 255}, {0, 170, 255}, {0, 215, 255}, {0, 255, 255}, {0, 255, 195},
    {0, 255, 130}, {0, 255, 65},  {75, 255, 0},  {150, 255, 0}, {220, 255, 0}, {255, 255, 0},
    {255, 215, 0}, {255, 170, 0}, {255, 125, 0}, {255, 0, 0}};

// A float of the file is undefined above 2.99e38.
bool Lmq6Undefined(float value)
{
    // The negated comparison makes NaN undefined as well, because a comparison with NaN is false.
    // Written as value > 2.99e38f it would let NaN through as a number.
    return !(value <= 2.99e38f);
}

// A float of the file turned into an integer of [low, high]: false (no value) when undefined, otherwise
// truncated and saturated.
bool Lmq6ToInt(float value, int low, int high, int* result)
{
    if (Lmq6Undefined(value) || std::isnan(value))
    {
        return false;
    }
    // The limits are tested before the cast, because converting a float outside the range of int
    // is undefined behaviour. With limits 0 and 255, 127.5 gives 127, 300 gives 255 and -3 gives
    // 0. For INT_MAX the limit rounds up to 2147483648 as a float, and >= catches that value too.
    if (value <= static_cast<float>(low))
    {
        *result = low;
    }
    else if (value >= static_cast<float>(high))
    {
        *result = high;
    }
    else
    {
        *result = static_cast<int>(value);
    }
    return true;
}

XQVector Lmq6Vector(float const* xyz)
{
    return XQVector(xyz[0], xyz[1], xyz[2]);
}

// A block of class Block cloned from an unknown block; null when the clone fails.
template <class Block>
std::unique_ptr<Block> Lmq6Clone(XQFParser* parser, XQFBlock const* unknown)
{
    auto block = std::make_unique<Block>(parser, 1);
    if (!block->Clone(unknown))
    {
        return nullptr;
    }
    return block;
}

} // namespace

XQFLmq6Converter::XQFLmq6Converter(XQDataXQFSwiftelInterface* reader, XQFSwiftelParser* parser)
    : m_nextGroupID(0)
    , m_parser(parser)
    , m_reader(reader)
{
}

XQFLmq6Converter::~XQFLmq6Converter() = default;

// Lets 1 to 4 through and turns other numbers, negative ones included, into 0, so a value from a
// damaged file cannot reach the property group as it stands.
int XQFLmq6Converter::GetMoveAsType(int value)
{
    return value >= 1 && value <= 4 ? value : 0;
}

int XQFLmq6Converter::GetBackgroundType(int value)
{
    return value >= 1 && value <= 4 ? value : 0;
}

int XQFLmq6Converter::GetTexturePlane(int value)
{
    return value >= 1 && value <= 4 ? value : 0;
}

// Styles 1 to 4 keep their number, and 5 becomes 6. Everything else gives 0, including a 6 in the
// file: the two numberings differ from 5 on, so the value must not be passed on unmapped.
int XQFLmq6Converter::GetDrawStyle(int value)
{
    if (value >= 1 && value <= 4)
    {
        return value;
    }
    return value == 5 ? 6 : 0;
}

// Creates a group, fills in class, context and the next running ID, and hands it to the root. Once
// AddGroup has accepted it the group belongs to the root, and the returned pointer serves only to
// add properties; callers must not delete it. When AddGroup refuses, the group is deleted here and
// the caller gets null, which the conversions treat as a failure.
XQLegacyPropertyGroupAPI* XQFLmq6Converter::AddNewGroup(XQLegacyPropertyGroupAPI* root, int classType,
                                                        std::initializer_list<int> context)
{
    auto* group = new XQLegacyPropertyGroupAPI();
    group->SetClassType(classType);
    XQIntArray values;
    for (int value : context)
    {
        values.AddGrow(value);
    }
    group->SetContext(values);
    group->SetID(m_nextGroupID++);
    if (!root->AddGroup(group))
    {
        delete group;
        return nullptr;
    }
    return group;
}

// ---- Whole conversion --------------------------------------------------------------------------------------

bool XQFLmq6Converter::GetLumarq6xProperties(XQLegacyPropertyGroupAPI* root, XQImageCollection* images)
{
    if (!root || !m_parser)
    {
        return false;
    }
    // The root is emptied before the test for unknown blocks, so whatever an earlier attempt left
    // in it is gone even when there turns out to be nothing to convert.
    root->DeleteAllGroups();
    root->DeleteAllProperties();
    if (m_parser->GetNumBlocks(XQF_UNKNOWN) == 0)
    {
        return false;
    }
    root->SetClassType(XQ_CT_VIEW_CASE);
    root->SetID(1);

    // Cloned first because both items and part attributes need it. It stays null when the file has
    // no such block, and a block that exists but cannot be cloned ends the conversion. The clone
    // is not read here: each Convert method calls ReadBlock before it uses the records.
    std::unique_ptr<XQFSettingsBlock> settings;
    if (XQFBlock* unknown = m_parser->GetUnknownBlock(XQF_SETTINGS, LMQ6_SETTINGS_BLOCK_ID))
    {
        settings = Lmq6Clone<XQFSettingsBlock>(m_parser, unknown);
        if (!settings)
        {
            return false;
        }
    }
    // ConvertItems refuses null settings, so a file with an items block but no settings block ends
    // here with false. The part attributes below are less strict and are converted without
    // settings too.
    if (XQFBlock* unknown = m_parser->GetUnknownBlock(XQF_ITEMS, LMQ6_ITEMS_BLOCK_ID))
    {
        std::unique_ptr<XQFItemsBlock> items = Lmq6Clone<XQFItemsBlock>(m_parser, unknown);
        if (!items || !ConvertItems(items.get(), root, settings.get()))
        {
            return false;
        }
    }
    if (XQFBlock* unknown = m_parser->GetUnknownBlock(XQF_PARTATTRIBUTES, LMQ6_PART_ATTRIBUTES_BLOCK_ID))
    {
        std::unique_ptr<XQFPartAttributesBlock> block = Lmq6Clone<XQFPartAttributesBlock>(m_parser, unknown);
        if (!block || !ConvertPartAttributes(block.get(), settings.get(), root))
        {
            return false;
        }
    }
    // What follows takes its values from the settings block alone. Without one, the part
    // attributes converted so far are a complete result.
    if (!settings)
    {
        return true;
    }
    if (!ConvertScalarSettingsAndLegend(settings.get(), root) || !ConvertVectorSettings(settings.get(), root))
    {
        return false;
    }
    return ConvertLumarq6Settings(settings.get(), root, images);
}

// ---- Part attributes ---------------------------------------------------------------------------------------

bool XQFLmq6Converter::ConvertPartAttributes(XQFPartAttributesBlock* block, XQFSettingsBlock* settings,
                                             XQLegacyPropertyGroupAPI* root)
{
    // A null settings pointer is accepted, but settings that exist and cannot be read are a
    // failure. So is a part-attribute block without records.
    if (!block || !root || !block->ReadBlock() || (settings && !settings->ReadBlock()) || block->GetSize() <= 0)
    {
        return false;
    }
    XQFLumarqSettings const* lumarq = settings ? settings->GetLumarqSettings() : nullptr;
    // A record carries no part number that is used here; its position supplies it, counted from 1.
    // Record 0 gets the context {1, 0, 0, 1} and record 4 gets {1, 0, 0, 5}.
    for (int i = 0; i < block->GetSize(); ++i)
    {
        XQFPartAttributes const* record = block->GetAttributes(i);
        XQLegacyPropertyGroupAPI* group =
            record ? AddNewGroup(root, XQ_CT_PART_ATTRIBUTES,
                                 {1, LMQ6_NORMAL_PART, LMQ6_FEM_MODEL_ID, i + 1})
                   : nullptr;
        if (!group)
        {
            return false;
        }
        group->AddBool(XQ_PB_PA_VISIBLE, record->m_visible != 0, true);
        group->AddInt(XQ_PI_PA_DRAW_STYLE, GetDrawStyle(record->m_drawStyle), true);
        group->AddBool(XQ_PB_PA_DISPLACEMENTS, record->m_displacements != 0, true);
        group->AddBool(XQ_PB_PA_SMOOTH, record->m_smooth != 0, true);
        group->AddBool(XQ_PB_PA_MESH, record->m_mesh != 0, true);
        group->AddBool(XQ_PB_PA_OUTLINE_MESH, record->m_outlineMesh != 0, true);
        group->AddBool(XQ_PB_PA_OUTLINE_MESH_PART_COLOR, record->m_outlineMeshPartColor != 0, true);
        group->AddBool(XQ_PB_PA_TRANSPARENT, record->m_transparent != 0, true);
        group->AddBool(XQ_PB_PA_DRAW_FRINGE_COLORS, record->m_fringes != 0, true);
        group->AddBool(XQ_PB_PA_DRAW_VECTORS, record->m_vectors != 0, true);
        group->AddBool(XQ_PB_PA_DIFFERENT_FRONT_AND_BACK, false, true);
        float colour[3];
        for (int k = 0; k < 3; ++k)
        {
            // The part colour is the sum of two stored terms, limited to 0..1 for each channel:
            // 0.75 + 0.5 = 1.25 becomes 1. A sum that is NaN, for example from two infinities of
            // opposite sign, becomes 0.
            float const sum = record->m_colorTerm1[k] + record->m_colorTerm2[k];
            colour[k] = std::isnan(sum) ? 0.0f : std::min(1.0f, std::max(0.0f, sum));
        }
        group->AddByteColor(XQ_PC_PA_PART_COLOR, colour, true);
        int alpha = 0;
        // An opacity of 0.5 gives 127.5 and is stored as 127. An undefined opacity overflows to
        // infinity in the product, which Lmq6ToInt rejects, so the alpha property is then left out
        // instead of being given a made-up value.
        if (Lmq6ToInt(255.0f * record->m_opacity, 0, 255, &alpha))
        {
            group->AddInt(XQ_PI_PA_ALPHA_FRONT, alpha, true);
        }
        // The older settings hold these values once for the whole view, so each part gets the same
        // copy. Without settings the properties are absent. The one stored line width serves both
        // the part's lines and its mesh lines.
        if (lumarq)
        {
            group->AddInt(XQ_PI_PA_FRINGES_TYPE, lumarq->m_fringesByNodeAverages > 0 ? 1 : 0, true);
            group->AddBool(XQ_PB_PA_CONTOUR_LINES, lumarq->m_contourLevels > 0, true);
            group->AddBool(XQ_PB_PA_SHOW_REFERENCED_NODES_ONLY, lumarq->m_pointsOfAllNodes == 0, true);
            group->AddBool(XQ_PB_PA_LIGHTING, lumarq->m_lighting != 0, true);
            group->AddInt(XQ_PI_PA_LINE_WIDTH, lumarq->m_lineWidth, true);
            group->AddInt(XQ_PI_PA_POINT_SIZE, lumarq->m_pointSize, true);
            group->AddInt(XQ_PI_PA_MESH_LINE_WIDTH, lumarq->m_lineWidth, true);
        }
    }
    return true;
}

// ---- Items -------------------------------------------------------------------------------------------------

bool XQFLmq6Converter::ConvertItems(XQFItemsBlock* items, XQLegacyPropertyGroupAPI* root, XQFSettingsBlock* settings)
{
    // Unlike the part attributes, items cannot be converted without settings: the clipping planes
    // and the way particle traces are drawn are stored there.
    if (!items || !root || !items->ReadBlock() || !settings || !settings->ReadBlock())
    {
        return false;
    }
    XQFLumarqSettings const* lumarq = settings->GetLumarqSettings();
    if (!lumarq)
    {
        return false;
    }
    // These look at the number of blocks in the file, not at their contents. Cutting planes and
    // traces refer to a scalar or vector result for colouring only when the file has such a block.
    bool const hasScalars = m_parser->GetNumBlocks(XQF_LUMARQSCALAR) > 0;
    bool const hasVectors = m_parser->GetNumBlocks(XQF_LUMARQVECTOR) > 0;
    XQResultID const firstResult(1, -1);

    for (int i = 0; i < items->GetNumIsoSurfaces(); ++i)
    {
        XQFItemIsoSurface const* iso = items->GetIsoSurface(i);
        XQLegacyPropertyGroupAPI* group = iso ? AddNewGroup(root, XQ_CT_ISO_SURFACE, {1, i + 1}) : nullptr;
        if (!group)
        {
            return false;
        }
        group->AddFloat(XQ_PF_IS_ISO_SCALAR_VALUE, iso->m_value, true);
        group->AddResultID(XQ_PR_IS_ISO_SCALAR_RESULT_ID, firstResult, true);
        group->AddResultID(XQ_PR_IS_MAP_SCALAR_RESULT_ID, firstResult, true);
        group->AddResultID(XQ_PR_IS_MAP_VECTOR_RESULT_ID, firstResult, true);
    }

    // The record lists the cutting planes that also clip, as indices counted from 0. Repeated
    // entries and the value -1 are taken out, so that what remains can be searched directly with
    // the loop index below.
    XQIntArray clipping;
    for (int index : lumarq->m_clippingPlanes)
    {
        clipping.AddGrow(index);
    }
    clipping.RemoveDuplicates();
    clipping.DeleteByValue(-1);

    for (int i = 0; i < items->GetNumCutPlanes(); ++i)
    {
        XQFItemCutplane const* plane = items->GetCutPlane(i);
        XQLegacyPropertyGroupAPI* group = plane ? AddNewGroup(root, XQ_CT_CUTPLANE, {1, i + 1}) : nullptr;
        if (!group)
        {
            return false;
        }
        XQVector const point = Lmq6Vector(plane->m_point);
        XQVector const normal = Lmq6Vector(plane->m_normal);
        group->AddVector(XQ_PV_CP_POSITION, point, true);
        group->AddVector(XQ_PV_CP_NORMAL, normal, true);
        if (hasScalars)
        {
            group->AddResultID(XQ_PR_CP_MAP_SCALAR_RES_ID, firstResult, true);
        }
        if (hasVectors)
        {
            group->AddResultID(XQ_PR_CP_MAP_VECTOR_RES_ID, firstResult, true);
        }
        group->AddBool(XQ_PB_CP_COMPUTE_GRID, plane->m_computeGrid != 0, true);
        // The spacing is the model extent divided by the mean of the two grid counts. Counts of 20
        // and 20 in a model of extent 100 give 100 / (40 * 0.5) = 5. The sum is taken in 64 bits
        // since both counts come from the file, and a sum below 2 adds no spacing at all.
        long long const terms = static_cast<long long>(plane->m_gridTerms[0]) + plane->m_gridTerms[1];
        if (terms > 1)
        {
            group->AddFloat(XQ_PF_CP_GRID_SPACING, GetModelExtent() / (static_cast<float>(terms) * 0.5f), true);
            group->AddBool(XQ_PB_CP_RELATIVE_GRID_SPACING, false, true);
        }
        // Visibility is not a property of the cutting plane group itself but of a part-attribute
        // group with the cutting plane part type, whose last context number, i + 1, is the one the
        // plane has.
        XQLegacyPropertyGroupAPI* attributes = AddNewGroup(root, XQ_CT_PART_ATTRIBUTES, {1, LMQ6_CUTTING_PLANE_PART, 0, i + 1});
        if (!attributes)
        {
            return false;
        }
        attributes->AddBool(XQ_PB_PA_VISIBLE, plane->m_visible != 0, true);
        attributes->AddBool(XQ_PB_PA_DRAW_VECTORS, false, true);
        if (clipping.Find(i) >= 0)
        {
            XQPlane clip;
            clip.SetFromPointAndNormal(point, normal);
            // The clipping group is numbered from 0 while the cutting plane it comes from is
            // numbered from 1: the plane with context {1, 3} has its clipping group at {1, 2}.
            XQLegacyPropertyGroupAPI* clipGroup = AddNewGroup(root, XQ_CT_CLIPPING_SETTINGS, {1, i});
            if (!clipGroup)
            {
                return false;
            }
            clipGroup->AddFloat(XQ_PF_CS_PLANE_A, XQFNarrowToFloat(clip.a), true);
            clipGroup->AddFloat(XQ_PF_CS_PLANE_B, XQFNarrowToFloat(clip.b), true);
            clipGroup->AddFloat(XQ_PF_CS_PLANE_C, XQFNarrowToFloat(clip.c), true);
            clipGroup->AddFloat(XQ_PF_CS_PLANE_D, XQFNarrowToFloat(clip.d), true);
            clipGroup->AddBool(XQ_PB_CS_ENABLE_PLANE, true, true);
        }
    }

    // Every record may hold a box of seeds, so a damaged items block of a few kilobytes could ask for
    // millions; the seeds of one conversion are bounded as a whole.
    long long totalSeeds = 0;
    for (int i = 0; i < items->GetNumParticleTraces(); ++i)
    {
        XQFItemParticeTrace const* trace = items->GetParticleTrace(i);
        if (!trace)
        {
            return false;
        }
        int const nx = trace->m_numSeeds[0];
        int const ny = trace->m_numSeeds[1];
        int const nz = trace->m_numSeeds[2];
        // A box with no seeds along one axis holds no seed at all. It is passed over without
        // failing the conversion.
        if (nx < 1 || ny < 1 || nz < 1)
        {
            continue;
        }
        long long const numSeeds = static_cast<long long>(nx) * ny * nz;
        // The record's own seeds when it is too large by itself, else the total it would bring.
        long long tooMany = 0;
        // Two limits apply: one for a single record, one for all records together. Were the common
        // limit 1000 with 900 seeds used, a record of 200 would be skipped with 1100 in the
        // warning, while a later one of 100 would still be taken.
        if (numSeeds > MAX_PARTICLE_TRACE_SEEDS)
        {
            tooMany = numSeeds;
        }
        else if (totalSeeds + numSeeds > m_maxConversionSeeds)
        {
            tooMany = totalSeeds + numSeeds;
        }
        if (tooMany > 0)
        {
            zrf::ref<zrf::Logger> logger = zrf::LogManager::instance()->logger("orv.zrf.unstruct.xqf");
            ZRF_LOG_WARNING(logger.p(), zrf::String("Too many particle trace seeds (") +
                                            zrf::String(std::to_string(tooMany).c_str()) + zrf::String(")"));
            continue;
        }
        // Counted only after both limits have passed, so a skipped record uses up nothing of the
        // common allowance.
        totalSeeds += numSeeds;
        int const counts[3] = {nx, ny, nz};
        float spacing[3];
        for (int k = 0; k < 3; ++k)
        {
            // The seeds include both faces of the box, so n seeds have n - 1 gaps: 5 seeds from 0
            // to 10 lie 2.5 apart. A single seed would divide by zero; it gets spacing 0 and sits
            // at the box minimum.
            spacing[k] = counts[k] > 1 ? (trace->m_boxMax[k] - trace->m_boxMin[k]) / static_cast<float>(counts[k] - 1)
                                       : 0.0f;
        }
        int seed = 0;
        // The third axis runs fastest, so within a record the seed number is (a * ny + b) * nz +
        // c. With counts 2, 1 and 3, the seed at a = 1, b = 0, c = 2 gets number (1 * 1 + 0) * 3 +
        // 2 = 5.
        for (int a = 0; a < nx; ++a)
        {
            for (int b = 0; b < ny; ++b)
            {
                for (int c = 0; c < nz; ++c)
                {
                    // The offset is rounded to float before it is widened, and only the addition
                    // is done in double. Moving the casts would change the last digits of the
                    // start positions.
                    XQVector const position(
                        static_cast<double>(trace->m_boxMin[0]) + static_cast<double>(static_cast<float>(a) * spacing[0]),
                        static_cast<double>(trace->m_boxMin[1]) + static_cast<double>(static_cast<float>(b) * spacing[1]),
                        static_cast<double>(trace->m_boxMin[2]) + static_cast<double>(static_cast<float>(c) * spacing[2]));
                    XQLegacyPropertyGroupAPI* group = AddNewGroup(root, XQ_CT_PARTICLE_TRACE, {1, seed});
                    if (!group)
                    {
                        return false;
                    }
                    group->AddInt(XQ_PI_PT_METHOD, 0, true);
                    group->AddVector(XQ_PV_PT_START_POSITION, position, true);
                    // A direction of 0 traces both ways, 1 only forward and -1 only backward.
                    // Another number switches both flags off.
                    group->AddBool(XQ_PB_PT_FORWARD, lumarq->m_traceDirection == 0 || lumarq->m_traceDirection == 1, true);
                    group->AddBool(XQ_PB_PT_BACKWARD, lumarq->m_traceDirection == 0 || lumarq->m_traceDirection == -1,
                                   true);
                    group->AddInt(XQ_PI_PT_MAX_NUM_POINTS, lumarq->m_maxTracePoints, true);
                    group->AddResultID(XQ_PR_PT_TRACE_VECTOR_ID, firstResult, true);
                    if (hasScalars)
                    {
                        group->AddResultID(XQ_PR_PT_MAP_SCALAR_RES_ID, firstResult, true);
                    }
                    // Each seed gets two groups with the same context: the one above says how the
                    // trace is computed, this one how it is drawn. The shared context is what ties
                    // them together.
                    XQLegacyPropertyGroupAPI* attributes = AddNewGroup(root, XQ_CT_PARTICLE_TRACE_ATTRIBUTES, {1, seed});
                    if (!attributes)
                    {
                        return false;
                    }
                    // An incremental trace implies a visible trace, even when the record has the
                    // trace line switched off. In the same way, a trace drawn as points switches
                    // the tail on further down.
                    attributes->AddBool(XQ_PB_TA_SHOW_TRACE,
                                        lumarq->m_showTraceLine != 0 || lumarq->m_incrementalTrace != 0, true);
                    attributes->AddBool(XQ_PB_TA_INCREMENTAL, lumarq->m_incrementalTrace != 0, true);
                    attributes->AddInt(XQ_PI_TA_TAIL_LINE_WIDTH, lumarq->m_tailLineWidth, true);
                    attributes->AddInt(XQ_PI_TA_TAIL_POINT_SIZE, lumarq->m_tailPointSize, true);
                    attributes->AddBool(XQ_PB_TA_SHOW_START_POSITION, lumarq->m_showStartPosition != 0, true);
                    attributes->AddBool(XQ_PB_TA_SHOW_TAIL, lumarq->m_showTail != 0 || lumarq->m_traceAsPoints != 0,
                                        true);
                    int const style = lumarq->m_traceAsPoints == 0 ? 1 : 2;
                    attributes->AddInt(XQ_PI_TA_DRAW_STYLE, style, true);
                    attributes->AddInt(XQ_PI_TA_TAIL_DRAW_STYLE, style, true);
                    ++seed;
                }
            }
        }
    }
    return true;
}

// ---- Scalar and vector settings ----------------------------------------------------------------------------

bool XQFLmq6Converter::GetCustomTFLegend(XQFSettingsBlock* settings, XQLegendLevelColorsArray* colours)
{
    // False means that the standard legend applies, not that something failed. This method does
    // not read the block, so the caller must have called ReadBlock first. The colour array is not
    // touched unless the result is true.
    XQFLumarqSettings const* lumarq = settings ? settings->GetLumarqSettings() : nullptr;
    if (!lumarq || !colours)
    {
        return false;
    }
    bool allDefault = true;
    // The loop does not stop at the first colour that differs from the standard, because the
    // remaining ones must still be checked for undefined values. A single undefined component
    // rejects the whole legend.
    for (int k = 0; k < LMQ6_NUM_LEGEND_COLOURS; ++k)
    {
        for (int c = 0; c < 3; ++c)
        {
            float const value = lumarq->m_legendColors[k][c];
            if (Lmq6Undefined(value) || std::isnan(value))
            {
                return false;
            }
            if (!XQFeq(value, LMQ6_DEFAULT_LEGEND[k][c], 1e-6f))
            {
                allDefault = false;
            }
        }
    }
    if (allDefault)
    {
        return false;
    }
    XQByteColor last;
    for (int k = 0; k < LMQ6_NUM_LEGEND_COLOURS; ++k)
    {
        int rgb[3] = {0, 0, 0};
        for (int c = 0; c < 3; ++c)
        {
            Lmq6ToInt(lumarq->m_legendColors[k][c], 0, 255, &rgb[c]);
        }
        XQByteColor colour(static_cast<unsigned char>(rgb[0]), static_cast<unsigned char>(rgb[1]),
                           static_cast<unsigned char>(rgb[2]));
        // A run of equal neighbours becomes one level: A A B B A gives the three levels A, B, A.
        // Equality is judged after truncation to bytes, so 10.2 and 10.7 count as the same. The
        // test for k == 0 is needed because there is no previous colour yet.
        if (k == 0 || !(colour == last))
        {
            colours->SetAtGrow(colours->GetSize(), colour);
            last = colour;
        }
    }
    return true;
}

// Creates the scalar settings group, the legend group and, for a legend with its own colours, one
// group per level. Ranges and filter come from the first scalar record, while colours, tick marks
// and contour count come from the Lumarq record; if either is missing the method fails before it
// adds a group.
bool XQFLmq6Converter::ConvertScalarSettingsAndLegend(XQFSettingsBlock* settings, XQLegacyPropertyGroupAPI* root)
{
    if (!settings || !root || !settings->ReadBlock())
    {
        return false;
    }
    XQFScalarSettings const* scalar = settings->GetScalarSettings(0);
    XQFLumarqSettings const* lumarq = settings->GetLumarqSettings();
    if (!scalar || !lumarq)
    {
        return false;
    }
    XQLegacyPropertyGroupAPI* group = AddNewGroup(root, XQ_CT_SCALAR_SETTINGS, {1, 1, -1});
    if (!group)
    {
        return false;
    }
    group->AddBool(XQ_PB_SA_FILTER, scalar->m_filter != 0, true);
    group->AddFloat(XQ_PF_SA_VISIBLE_RANGE_MIN, scalar->m_visibleMin, true);
    group->AddFloat(XQ_PF_SA_VISIBLE_RANGE_MAX, scalar->m_visibleMax, true);
    group->AddBool(XQ_PB_SA_AUTO_FULL_RANGE, false, true);
    // Zero is a real setting and is stored. A negative count adds no property.
    if (lumarq->m_contourLevels >= 0)
    {
        group->AddInt(XQ_PI_SA_NUM_CONTOUR_LEVELS, lumarq->m_contourLevels, true);
    }

    XQLegacyPropertyGroupAPI* legend = AddNewGroup(root, XQ_CT_COLOR_LEGEND_SETTINGS, {1, 0, 1, -1});
    if (!legend)
    {
        return false;
    }
    XQLegendLevelColorsArray colours;
    // This result steers the rest of the legend. With custom colours the level count is the number
    // left after merging equal neighbours, the mode is 0 and level groups follow. Otherwise the 16
    // standard levels and mode 1 are stored, and no colours are written.
    bool const custom = GetCustomTFLegend(settings, &colours);
    legend->AddFloat(XQ_PF_CL_RANGE_MIN, scalar->m_rangeMin, true);
    legend->AddFloat(XQ_PF_CL_RANGE_MAX, scalar->m_rangeMax, true);
    legend->AddByteColor(XQ_PC_CL_BELOW_COLOR, lumarq->m_belowColor, true);
    legend->AddByteColor(XQ_PC_CL_ABOVE_COLOR, lumarq->m_aboveColor, true);
    legend->AddByteColor(XQ_PC_CL_UNDEFINED_COLOR, lumarq->m_undefinedColor, true);
    legend->AddBool(XQ_PB_CL_TEXTURED_FRINGES, lumarq->m_texturedFringes != 0, true);
    legend->AddBool(XQ_PB_CL_DRAW_TICKMARKS, lumarq->m_tickMarks != 0, true);
    legend->AddString(XQ_PS_CL_DESCRIPTION, lumarq->m_legendDescription.m_text, true);
    legend->AddInt(XQ_PI_CL_MAX_NUM_TICKMARKS, lumarq->m_tickMarks, true);
    legend->AddInt(XQ_PI_CL_NUM_LEVELS, custom ? colours.GetSize() : LMQ6_NUM_LEGEND_COLOURS, true);
    if (!custom)
    {
        legend->AddInt(XQ_PI_CL_NUM_INTERP_CONT_LEVELS, LMQ6_NUM_LEGEND_COLOURS, true);
    }
    legend->AddInt(XQ_PI_CL_LEGEND_MODE, custom ? 0 : 1, true);
    legend->AddBool(XQ_PB_CL_AUTO_DESCRIPTION, false, true);
    legend->AddInt(XQ_PI_CL_DRAW_ABOVE_BELOW_COLORS, custom ? 0 : 2, true);

    if (custom)
    {
        // The context of a level is that of its legend, {1, 0, 1, -1}, with the level index from 0
        // appended, so the two contexts have to be changed together. Top and bottom get the same
        // colour, which makes each level a flat band.
        for (int j = 0; j < colours.GetSize(); ++j)
        {
            XQLegacyPropertyGroupAPI* level = AddNewGroup(root, XQ_CT_COLOR_LEGEND_LEVEL, {1, 0, 1, -1, j});
            if (!level)
            {
                return false;
            }
            level->AddByteColor(XQ_PC_LL_TOP_COLOR, colours[j], true);
            level->AddByteColor(XQ_PC_LL_BOTTOM_COLOR, colours[j], true);
        }
    }
    return true;
}

// Builds a single vector settings group from the first vector record. The line width is the
// exception: it comes from the Lumarq record, which holds one width for the whole view. The
// vectors are switched on here in every case; whether a part draws them is stored in its part
// attributes.
bool XQFLmq6Converter::ConvertVectorSettings(XQFSettingsBlock* settings, XQLegacyPropertyGroupAPI* root)
{
    if (!settings || !root || !settings->ReadBlock())
    {
        return false;
    }
    XQFVectorSettings const* vector = settings->GetVectorSettings(0);
    XQFLumarqSettings const* lumarq = settings->GetLumarqSettings();
    if (!vector || !lumarq)
    {
        return false;
    }
    XQLegacyPropertyGroupAPI* group = AddNewGroup(root, XQ_CT_VECTOR_SETTINGS, {1, 1, -1});
    if (!group)
    {
        return false;
    }
    group->AddBool(XQ_PB_VA_SHOW_VECTORS, true, true);
    group->AddFloat(XQ_PF_VA_ARROW_SIZE, vector->m_arrowSize, true);
    group->AddInt(XQ_PI_VA_LINE_WIDTH, lumarq->m_lineWidth, true);
    // Only mode 1 is carried over. Other numbers fall back to 0, so unknown modes do not get
    // through.
    group->AddInt(XQ_PI_VA_COLOR_MODE, vector->m_colorMode == 1 ? 1 : 0, true);
    group->AddByteColor(XQ_PC_VA_VECTOR_COLOR, vector->m_color, true);
    group->AddBool(XQ_PB_VA_SHOW_ONLY_REF_NODES, vector->m_referencedNodesOnly != 0, true);
    group->AddBool(XQ_PB_VA_AUTO_SCALE, vector->m_autoScale != 0, true);
    group->AddFloat(XQ_PF_VA_MAX_VECTOR_MODEL_EXT_RAT, vector->m_longestRelative, true);
    group->AddBool(XQ_PB_VA_FILTER, vector->m_filter != 0, true);
    group->AddFloat(XQ_PF_VA_VISIBLE_RANGE_MIN, vector->m_visibleMin, true);
    group->AddFloat(XQ_PF_VA_VISIBLE_RANGE_MAX, vector->m_visibleMax, true);
    group->AddBool(XQ_PB_VA_CLAMP, vector->m_clamp != 0, true);
    group->AddFloat(XQ_PF_VA_CLAMP_RANGE_MIN, vector->m_clampMin, true);
    group->AddFloat(XQ_PF_VA_CLAMP_RANGE_MAX, vector->m_clampMax, true);
    return true;
}

// ---- View and model settings -------------------------------------------------------------------------------

bool XQFLmq6Converter::ConvertLumarq6Settings(XQFSettingsBlock* settings, XQLegacyPropertyGroupAPI* root,
                                              XQImageCollection* images)
{
    if (!settings || !root || !m_reader || !settings->ReadBlock())
    {
        return false;
    }
    XQFLumarqSettings const* lumarq = settings->GetLumarqSettings();
    if (!lumarq)
    {
        return false;
    }
    // The settings block knows nothing of the model's title, states or results. Those come from
    // the reader's metadata, fetched before the first group is created, so that a failure here
    // adds nothing to the root.
    XQDatabaseMetaData metaData;
    if (!m_reader->GetMetaData(&metaData, nullptr, nullptr))
    {
        return false;
    }
    XQFLumarqSettings const& s = *lumarq;

    // 1. View settings.
    XQLegacyPropertyGroupAPI* view = AddNewGroup(root, XQ_CT_VIEW_SETTINGS, {1});
    if (!view)
    {
        return false;
    }
    // The title is optional: without geometry information, or with a blank name, neither the title
    // nor its switch is added.
    if (metaData.m_femGeometryInfos.GetSize() > 0 && metaData.m_femGeometryInfos[0] &&
        !metaData.m_femGeometryInfos[0]->m_name.IsBlank())
    {
        view->AddString(XQ_PS_VS_VIEW_TITLE, metaData.m_femGeometryInfos[0]->m_name, true);
        view->AddBool(XQ_PB_VS_SHOW_TITLE, true, true);
    }
    view->AddBool(XQ_PB_VS_PERSPECTIVE_PROJECTION, s.m_perspective != 0, true);
    view->AddBool(XQ_PB_VS_AUTO_CLIP, s.m_autoClip != 0, true);
    view->AddBool(XQ_PB_VS_SHOW_LEGEND, s.m_showLegend != 0, true);
    view->AddBool(XQ_PB_VS_SHOW_ROTATION_POINT, s.m_showRotationPoint != 0, true);
    view->AddBool(XQ_PB_VS_SHOW_STATE_INFO, s.m_showStateInfo != 0, true);
    view->AddInt(XQ_PI_VS_MOVE_AS_MODE, GetMoveAsType(s.m_moveAsMode), true);
    view->AddBool(XQ_PB_VS_IB_SHOW, s.m_showInfoBox != 0, true);
    view->AddBool(XQ_PB_VS_RS_DITHERING, s.m_dithering != 0, true);
    view->AddBool(XQ_PB_VS_RS_USE_ZBUFFER, s.m_zBuffer != 0, true);
    view->AddBool(XQ_PB_VS_RS_FAST_TRANSPARENT, s.m_fastTransparency != 0, true);
    view->AddBool(XQ_PB_VS_DS_SMOOTH_LINES, s.m_smoothLines != 0, true);
    view->AddBool(XQ_PB_VS_DS_SMOOTH_POINTS, s.m_smoothPoints != 0, true);
    view->AddByteColor(XQ_PC_VS_DS_MESH_COLOR, s.m_meshColor, true);
    // The older record has one mesh colour, which is used for the outline mesh too. Likewise its
    // single axis cross flag sets both axis properties below.
    view->AddByteColor(XQ_PC_VS_DS_OUTLINE_MESH_COLOR, s.m_meshColor, true);
    view->AddByteColor(XQ_PC_VS_DS_TEXT_COLOR, s.m_textColor, true);
    view->AddBool(XQ_PB_VS_AX_SHOW_FIXED, s.m_showAxisCross != 0, true);
    view->AddBool(XQ_PB_VS_AX_SHOW_ORIGIN, s.m_showAxisCross != 0, true);
    view->AddBool(XQ_PB_VS_FG_ENABLE_FOG, s.m_fog != 0, true);
    view->AddFloat(XQ_PF_VS_FG_LIN_FOG_START, s.m_fogStart, true);
    // The record stores where the fog ends, the property how far it reaches: a start of 0.25 and
    // an end of 1 give a range of 0.75.
    view->AddFloat(XQ_PF_VS_FG_LIN_FOG_RANGE, s.m_fogEnd - s.m_fogStart, true);
    // The clip distances are stored as fractions of the model size. In a model of extent 200, a
    // front value of 0.1 becomes 20.
    float const extent = GetModelExtent();
    view->AddFloat(XQ_PF_VS_CLIP_FRONT, s.m_clipFront * extent, true);
    view->AddFloat(XQ_PF_VS_CLIP_BACK, s.m_clipBack * extent, true);
    if (!Lmq6Undefined(s.m_meshFactor))
    {
        view->AddFloat(XQ_PF_VS_DS_MESH_FACTOR, s.m_meshFactor, true);
    }
    view->AddInt(XQ_PI_VS_STATE_INFO_TYPE, 3, true);
    view->AddBool(XQ_PB_VS_IB_SHOW_VIEW_TITLE, false, true);
    view->AddBool(XQ_PB_VS_IB_SHOW_MODEL_NAMES, false, true);
    view->AddBool(XQ_PB_VS_IB_SHOW_RESULT_INFO, true, true);

    // 2. Background.
    XQLegacyPropertyGroupAPI* background = AddNewGroup(root, XQ_CT_BACKGROUND, {1});
    if (!background)
    {
        return false;
    }
    background->AddInt(XQ_PI_BG_TYPE, GetBackgroundType(s.m_backgroundType), true);
    float const* c1 = s.m_backgroundColors[0];
    float const* c2 = s.m_backgroundColors[1];
    float const* c3 = s.m_backgroundColors[2];
    float const* c4 = s.m_backgroundColors[3];
    // The same stored colour goes to different places depending on the type. The second colour is
    // the top in type 1, the centre in types 2 and 4, and the bottom right in type 3. A number
    // without a case, such as 7, is stored as type 0 by the call above and gets no colours.
    switch (s.m_backgroundType)
    {
    case 0:
        background->AddByteColor(XQ_PC_BG_CENTER_COLOR, c1, true);
        break;
    case 1:
        background->AddByteColor(XQ_PC_BG_BOTTOM_LEFT_COLOR, c1, true);
        background->AddByteColor(XQ_PC_BG_TOP_LEFT_COLOR, c2, true);
        break;
    case 2:
        background->AddByteColor(XQ_PC_BG_BOTTOM_LEFT_COLOR, c1, true);
        background->AddByteColor(XQ_PC_BG_CENTER_COLOR, c2, true);
        background->AddByteColor(XQ_PC_BG_TOP_LEFT_COLOR, c3, true);
        break;
    case 3:
        background->AddByteColor(XQ_PC_BG_BOTTOM_LEFT_COLOR, c1, true);
        background->AddByteColor(XQ_PC_BG_BOTTOM_RIGHT_COLOR, c2, true);
        background->AddByteColor(XQ_PC_BG_TOP_LEFT_COLOR, c3, true);
        background->AddByteColor(XQ_PC_BG_TOP_RIGHT_COLOR, c4, true);
        break;
    case 4:
        // The first colour goes to all four corners, and the second to the centre.
        background->AddByteColor(XQ_PC_BG_BOTTOM_LEFT_COLOR, c1, true);
        background->AddByteColor(XQ_PC_BG_BOTTOM_RIGHT_COLOR, c1, true);
        background->AddByteColor(XQ_PC_BG_TOP_LEFT_COLOR, c1, true);
        background->AddByteColor(XQ_PC_BG_TOP_RIGHT_COLOR, c1, true);
        background->AddByteColor(XQ_PC_BG_CENTER_COLOR, c2, true);
        break;
    default:
        break;
    }

    // 3. Animation control.
    XQLegacyPropertyGroupAPI* animation = AddNewGroup(root, XQ_CT_ANIMATION_CONTROL, {1});
    if (!animation)
    {
        return false;
    }
    animation->AddBool(XQ_PB_AC_PARTICLE_ANIMATION, s.m_particleAnimation != 0, true);
    // Either kind of animation, over states or along particles, sets it running.
    animation->AddBool(XQ_PB_AC_ANIMATION_RUNNING, s.m_animateAllStates != 0 || s.m_particleAnimation != 0, true);
    animation->AddBool(XQ_PB_AC_CYCLE, s.m_cycleAnimation != 0, true);
    // The factor 1000 turns a stored 0.5 into 500. An undefined delay adds no property, and a
    // value too large for int is stored as the largest one.
    int delay = 0;
    if (Lmq6ToInt(1000.0f * s.m_firstFrameDelay, INT_MIN, INT_MAX, &delay))
    {
        animation->AddInt(XQ_PI_AC_FIRST_FRAME_DELAY, delay, true);
    }
    if (Lmq6ToInt(1000.0f * s.m_lastFrameDelay, INT_MIN, INT_MAX, &delay))
    {
        animation->AddInt(XQ_PI_AC_LAST_FRAME_DELAY, delay, true);
    }
    // The test keeps a rate of 0 out of the division. Integer division drops the remainder: 30
    // frames per second give 33, and rates above 1000 give 0.
    if (s.m_framesPerSecond > 0)
    {
        animation->AddInt(XQ_PI_AC_FRAME_CHANGE_DELAY, 1000 / s.m_framesPerSecond, true);
    }
    // Particle animation gets a single animation frame, which refers to frame set 0 and frame 0
    // and runs through 100 particle steps. These numbers are fixed here and do not come from the
    // record.
    if (s.m_particleAnimation != 0)
    {
        animation->AddInt(XQ_PI_AC_NUM_ANIMATION_FRAMES, 1, true);
        XQLegacyPropertyGroupAPI* frame = AddNewGroup(root, XQ_CT_ANIMATION_FRAME, {1, 0});
        if (!frame)
        {
            return false;
        }
        frame->AddInt(XQ_PI_AF_FRAME_SET_INDEX, 0, true);
        frame->AddInt(XQ_PI_AF_FRAME_INDEX, 0, true);
        frame->AddInt(XQ_PI_AF_NUM_PARTICLE_STEPS, 100, true);
    }

    // 4. Navigation.
    XQLegacyPropertyGroupAPI* navigation = AddNewGroup(root, XQ_CT_NAVIGATION_SETUP, {1});
    if (!navigation)
    {
        return false;
    }
    navigation->AddFloat(XQ_PF_NS_ZOOM_FACTOR, 1.0f, true);
    navigation->AddVector(XQ_PV_NS_ROTATION_POINT, Lmq6Vector(s.m_rotationPoint), true);
    // Zooming belongs to the parallel view and walking to the perspective one, so exactly one of
    // the two is allowed.
    navigation->AddBool(XQ_PB_NS_ALLOW_ZOOM, s.m_perspective == 0, true);
    navigation->AddBool(XQ_PB_NS_ALLOW_WALK, s.m_perspective != 0, true);
    // The three camera vectors make sense only together. If one of their nine numbers is
    // undefined, none of the vectors is stored, so there is no camera with an eye point but no
    // direction.
    bool cameraDefined = true;
    for (int k = 0; k < 3; ++k)
    {
        cameraDefined = cameraDefined && !Lmq6Undefined(s.m_eyePoint[k]) && !Lmq6Undefined(s.m_referencePoint[k]) &&
                        !Lmq6Undefined(s.m_upVector[k]);
    }
    if (cameraDefined)
    {
        navigation->AddVector(XQ_PV_NS_EYE_POINT, Lmq6Vector(s.m_eyePoint), true);
        navigation->AddVector(XQ_PV_NS_VIEW_REF_POINT, Lmq6Vector(s.m_referencePoint), true);
        navigation->AddVector(XQ_PV_NS_UP_VECTOR, Lmq6Vector(s.m_upVector), true);
    }

    // 5. Frame set.
    XQLegacyPropertyGroupAPI* frameSet = AddNewGroup(root, XQ_CT_FRAME_SET_ATTRIBUTES, {1});
    if (!frameSet)
    {
        return false;
    }
    frameSet->AddBool(XQ_PB_FS_SHOW_UNDEFORMED_MODEL, s.m_showUndeformed != 0, true);
    frameSet->AddByteColor(XQ_PC_FS_UNDEFORMED_COLOR, s.m_undeformedColor, true);
    frameSet->AddBool(XQ_PB_FS_SHOW_BOUNDING_BOX, s.m_showBoundingBox != 0, true);
    // The annotations and the colour of the bounding box are fixed here; just its visibility comes
    // from the record.
    frameSet->AddBool(XQ_PB_FS_SHOW_BBOX_ANNOTATIONS, true, true);
    frameSet->AddByteColor(XQ_PC_FS_BOUNDING_BOX_COLOR, XQByteColor(255, 0, 255), true);

    // 6. Mirroring.
    XQLegacyPropertyGroupAPI* mirror = AddNewGroup(root, XQ_CT_MIRROR_SETTINGS, {1});
    if (!mirror)
    {
        return false;
    }
    mirror->AddBool(XQ_PB_MI_ENABLE_MIRRORING, s.m_mirroring != 0, true);
    mirror->AddBool(XQ_PB_MI_REFLECTIVE_SYMMETRY, s.m_reflectiveSymmetry != 0, true);
    mirror->AddInt(XQ_PI_MI_NUM_PASSES, s.m_mirrorPasses, true);
    mirror->AddBool(XQ_PB_MI_SHOW_PLANE_1, s.m_showMirrorPlane1 != 0, true);
    mirror->AddBool(XQ_PB_MI_SHOW_PLANE_2, s.m_showMirrorPlane2 != 0, true);
    // Both planes lie in one table, plane 1 at 0 to 3 and plane 2 at 4 to 7, each in the order A,
    // B, C, D. For k = 2 the loop writes the C of both planes, from entries 2 and 6.
    int const planeIDs[8] = {XQ_PF_MI_PLANE_1_A, XQ_PF_MI_PLANE_1_B, XQ_PF_MI_PLANE_1_C, XQ_PF_MI_PLANE_1_D,
                             XQ_PF_MI_PLANE_2_A, XQ_PF_MI_PLANE_2_B, XQ_PF_MI_PLANE_2_C, XQ_PF_MI_PLANE_2_D};
    for (int k = 0; k < 4; ++k)
    {
        mirror->AddFloat(planeIDs[k], s.m_mirrorPlane1[k], true);
        mirror->AddFloat(planeIDs[4 + k], s.m_mirrorPlane2[k], true);
    }

    // 7. Frame generator.
    if (metaData.m_stateInfos.GetSize() > 0)
    {
        XQLegacyPropertyGroupAPI* generator = AddNewGroup(root, XQ_CT_FRAME_GENERATOR_SETTINGS, {1});
        if (!generator)
        {
            return false;
        }
        // Without animation over all states, just the first state is shown. Entries without a
        // record are left out, so the list can be shorter than this number.
        int const numStates = s.m_animateAllStates > 0 ? metaData.m_stateInfos.GetSize() : 1;
        for (int i = 0; i < numStates; ++i)
        {
            if (metaData.m_stateInfos.HasRecord(i))
            {
                // The same property ID is added once for each state, and this is the one call that
                // passes false as its last argument; the properties with a single value pass true.
                generator->AddInt(XQ_PI_FG_STATE_IDS, metaData.m_stateInfos.GetStateID(i), false);
            }
        }
        if (metaData.m_femModelInfos.GetSize() > 0 && metaData.m_femModelInfos[0])
        {
            generator->AddInt(XQ_PI_FG_FEM_MODEL_IDS, metaData.m_femModelInfos[0]->m_id, true);
        }
        // From each kind of result the first entry is chosen, if there is one, and a kind without
        // entries adds nothing. Contour lines use the same scalar as the fringes, since the record
        // has a contour count but no separate result.
        if (metaData.m_scalarInfos.GetSize() > 0 && metaData.m_scalarInfos[0])
        {
            XQResultID const fringe(metaData.m_scalarInfos[0]->m_id, -1);
            generator->AddResultID(XQ_PR_FG_FRINGE_RESULT_ID, fringe, true);
            if (s.m_contourLevels > 0)
            {
                generator->AddResultID(XQ_PR_FG_CONTOUR_RESULT_ID, fringe, true);
            }
        }
        if (metaData.m_vectorInfos.GetSize() > 0 && metaData.m_vectorInfos[0])
        {
            generator->AddResultID(XQ_PR_FG_VECTOR_RESULT_IDS, XQResultID(metaData.m_vectorInfos[0]->m_id, -1), true);
        }
        // Displacements are the exception among the results: being first is not enough, the entry
        // must also be marked as default. GetDisplacementInfo is where this class sets that mark.
        if (metaData.m_displacementInfos.GetSize() > 0 && metaData.m_displacementInfos[0] &&
            metaData.m_displacementInfos[0]->m_isDefaultDisplacement)
        {
            generator->AddInt(XQ_PI_FG_DISPLACEMENT_RESULT_ID, metaData.m_displacementInfos[0]->m_id, true);
        }
        if (metaData.m_transformationInfos.GetSize() > 0 && metaData.m_transformationInfos[0])
        {
            generator->AddInt(XQ_PI_FG_TRANSFORMATION_RESULT_IDS, metaData.m_transformationInfos[0]->m_id, true);
        }
        if (metaData.m_visibilityInfos.GetSize() > 0 && metaData.m_visibilityInfos[0])
        {
            generator->AddInt(XQ_PI_FG_VISIBILITY_RESULT_ID, metaData.m_visibilityInfos[0]->m_id, true);
        }
        generator->AddBool(XQ_PB_FG_MODE_SHAPE_BOUNCE, false, true);
        if (s.m_modeShapeFrames1 == 0)
        {
            generator->AddBool(XQ_PB_FG_MODE_SHAPE_ONLY_POSITIVE, true, true);
        }
        // The frames of both parts plus one: 5 and 5 give 11. The sum is taken in 64 bits and
        // limited to 0..INT_MAX, because the two counts are unchecked file values. Two zeros give
        // 1, which is no animation, and the property is left out.
        long long frames = static_cast<long long>(s.m_modeShapeFrames1) + s.m_modeShapeFrames2 + 1;
        frames = std::min<long long>(std::max<long long>(frames, 0), INT_MAX);
        if (frames > 1 && s.m_animateAllStates > 0)
        {
            generator->AddInt(XQ_PI_FG_NUM_MODE_SHAPE_FRAMES, static_cast<int>(frames), true);
        }
        if (s.m_interpolateModeShapeScalars > 0)
        {
            generator->AddInt(XQ_PI_FG_MODE_SHAPE_INTERPOLATE_SCL, 2, true);
        }
        if (s.m_interstateFrames > 0)
        {
            generator->AddInt(XQ_PI_FG_NUM_INTERSTATE_FRAMES, s.m_interstateFrames, true);
        }
    }

    // 8. Logo and the extra group.
    XQLegacyPropertyGroupAPI* extra = AddNewGroup(root, LMQ6_EXTRA_CLASS_TYPE, {1});
    // This group is added even when its text is empty. The logo below does not belong to it but
    // goes into the view group from step 1.
    if (!extra)
    {
        return false;
    }
    XQString const& logo = s.m_logoImage.m_text;
    if (!logo.IsEmpty())
    {
        view->AddString(XQ_PG_VS_LO_LOGO_IMAGE, logo, true);
        view->AddBool(XQ_PB_VS_LO_LOGO_SHOW, true, true);
        view->AddInt(XQ_PI_VS_LO_LOGO_POSITION, s.m_logoPosition, true);
        // The logo's name and position are stored even when no image can be loaded. Without a
        // collection to receive it, the texture is not loaded at all, and a failed load does not
        // fail the conversion.
        XQRGBImage* image = images ? m_reader->LoadTexture(logo) : nullptr;
        if (image)
        {
            image->SetName(logo);
            // The reference taken here keeps the image alive while it is handed to the collection.
            // It is given back straight afterwards, and the pointer must not be used after that.
            image->addRef();
            images->AddImage(image);
            image->release();
        }
    }
    extra->AddString(LMQ6_EXTRA_TEXT_ID, s.m_extraText.m_text, true);
    extra->AddFloat(LMQ6_EXTRA_VALUE_1_ID, s.m_extraValue1, true);
    extra->AddFloat(LMQ6_EXTRA_VALUE_2_ID, s.m_extraValue2, true);
    return true;
}

// ---- Model extent and displacements ------------------------------------------------------------------------

float XQFLmq6Converter::GetModelExtent()
{
    // The box is kept from the first successful call, because several conversions ask for the
    // extent and cutting planes may ask once each. FLT_MAX is the answer when no extent can be
    // found.
    if (m_modelBox)
    {
        return XQFNarrowToFloat(m_modelBox->LargestExtent());
    }
    if (!m_parser || !m_reader)
    {
        return FLT_MAX;
    }
    auto box = std::make_unique<XQBox>();
    // A stored bounding box string takes precedence over the box of the geometry. The geometry is
    // asked only when the string block is absent; a string that is present but unreadable or
    // malformed ends in FLT_MAX.
    auto* text = dynamic_cast<XQFInternalStringBlock*>(m_parser->GetBlock(XQF_INTERNALSTRING, LMQ6_BOUNDING_BOX_STRING_ID));
    if (text)
    {
        if (!text->ReadBlock())
        {
            return FLT_MAX;
        }
        std::wstring const whole(~text->GetString());
        std::vector<std::wstring> tokens;
        size_t start = 0;
        // Splits at each semicolon and keeps empty pieces, so positions stay fixed. The text
        // "boundingbox;0;0;0;10;4;2" gives seven tokens, which become a box from (0, 0, 0) to (10,
        // 4, 2). A semicolon at the end adds an eighth, empty token, which does no harm because
        // only the first seven are used.
        for (;;)
        {
            size_t const end = whole.find(L';', start);
            tokens.push_back(whole.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
            if (end == std::wstring::npos)
            {
                break;
            }
            start = end + 1;
        }
        if (tokens.size() < 7 || tokens[0] != L"boundingbox")
        {
            return FLT_MAX;
        }
        double values[6];
        for (int k = 0; k < 6; ++k)
        {
            // NaN is passed as the fallback so that a token without a number can be told apart
            // from a genuine 0. One such token rejects the whole box.
            float const value = XQString(tokens[static_cast<size_t>(k + 1)].c_str()).AsFloat(std::nanf(""));
            if (std::isnan(value))
            {
                return FLT_MAX;
            }
            values[k] = value;
        }
        box->Set(XQVector(values[0], values[1], values[2]), XQVector(values[3], values[4], values[5]));
    }
    else if (!m_reader->GetGeometryBoundingBox(-1, box.get()))
    {
        return FLT_MAX;
    }
    // Stored only now, after every check, so a failed attempt leaves no half-filled box behind and
    // the next call tries again.
    m_modelBox = std::move(box);
    return XQFNarrowToFloat(m_modelBox->LargestExtent());
}

// Clones and reads the blocks afresh, so it depends neither on an earlier conversion nor on its
// order. A missing block is no error: the defaults, off and a scale of 1, stay in force. A block
// that is there but cannot be read is one, and the records are then left as they were.
bool XQFLmq6Converter::GetDisplacementInfo(XQDataResultInfoINPArray* infos)
{
    if (!infos || !m_parser)
    {
        return false;
    }
    float scale = 1.0f;
    bool on = false;
    if (XQFBlock* unknown = m_parser->GetUnknownBlock(XQF_PARTATTRIBUTES, LMQ6_PART_ATTRIBUTES_BLOCK_ID))
    {
        std::unique_ptr<XQFPartAttributesBlock> block = Lmq6Clone<XQFPartAttributesBlock>(m_parser, unknown);
        if (!block || !block->ReadBlock())
        {
            return false;
        }
        // The first part speaks for the whole model: its displacement switch decides for all
        // records, whatever the other parts say.
        if (XQFPartAttributes const* first = block->GetAttributes(0))
        {
            on = first->m_displacements != 0;
        }
    }
    if (XQFBlock* unknown = m_parser->GetUnknownBlock(XQF_SETTINGS, LMQ6_SETTINGS_BLOCK_ID))
    {
        std::unique_ptr<XQFSettingsBlock> block = Lmq6Clone<XQFSettingsBlock>(m_parser, unknown);
        if (!block || !block->ReadBlock())
        {
            return false;
        }
        if (XQFVectorSettings const* first = block->GetVectorSettings(0))
        {
            scale = first->m_scaleFactor;
        }
    }
    for (int i = 0; i < infos->GetSize(); ++i)
    {
        XQDataResultInfo* info = (*infos)[i];
        if (!info)
        {
            continue;
        }
        // All records get the same mark, and an existing mark is overwritten also when
        // displacements are off. The scale is replaced only when they are on; otherwise the record
        // keeps the one it came with.
        info->m_isDefaultDisplacement = on;
        if (on)
        {
            info->m_defaultScaleFactor = scale;
        }
    }
    return true;
}
