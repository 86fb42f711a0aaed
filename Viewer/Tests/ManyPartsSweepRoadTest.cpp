// The property sets and stored objects whose cost grows with a model's parts, taken along the application's road
// on a model of a thousand parts of one hexahedron each (large_models::ThousandPartsFile, two states): on the first
// picture's two parts, where the vocabulary's sweep (PropertySweepRoadTest) takes them, a cost multiplied by the
// parts never shows. The derived objects (cutting planes, isosurfaces, isovolumes, particle-trace groups of one
// seed) are each repeated in a file of their own as many times as a container's properties hold, each set at
// values that cut or trace through many of the parts; a container whose model is the displayed surfaces stores
// cutting planes computed. The classes a part's count touches: a part's settings for every part with the fringes
// of every part, and a visible-set list naming every element set of the model written with its sets (a set of all
// parts, one per layer of parts and one per part, all stored in the container), the set of all parts first, so
// that the twin, which shows that one, shows the same elements.
// Each file takes the main window's road beside its inert twin (the same sets, all but one of each class under a
// class no reader knows, all but one entry of a list under a key no reader knows; one plane stored), and every
// step must stay within the twin's same step and the road's noise (RoadChecks), widened for a file of derived
// objects by what the model's work account lets them take: as many objects as the account's share for them holds
// on this model, each priced at the least the account says it costs by the model's parts (a section's piece on
// every part; a trace's every step searching every part), each costing at most what the twin's whole step does
// (the twin shows one of them besides the model). The share and the parts are the model's account as its frames
// stand, taken at run time from the frames the file was written from. An account that prices the objects without
// their parts, or on an empty frame, lets in tens to hundreds of times as many, and the steps that compute and draw
// them pass that allowance.
//
// With ORV_SWEEP_OUTPUT_DIR set, the files are kept in that folder (see PropertySweepRoadTest).

#include "ApplicationRoadSteps.h"
#include "PropertySweepSupport.h"
#include "RoadChecks.h"
#include "RoadHeapMeter.h"
#include "ViewerTestSupport.h"

#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfVariant.h"
#include "LibCore/zrfVector3.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOWorkBudget.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructXQFx/Properties/XQFxPropClassList.h"
#include "LibUnstructXQFx/Tests/LargeModelWriters.h"
#include "LibUnstructXQFx/Tests/XQFxFirstPictureContainer.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include "OrvCore/PtrRef.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/VisualizationComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace propsweep;

// The most times a class's set is repeated: the vocabulary's sweep's count, which its files' properties hold.
constexpr size_t MANY_PARTS_SET_REPEATS = 10000;
// The cutting planes stored computed in a container: each is computed on every part in both states as the file is
// written, so not as many as a container holds; several times what the account lets in on the model, and all of
// them let in by an account that prices them without their parts or on an empty frame.
constexpr int MANY_PARTS_STORED_PLANES = 48;

// A file of the sweep: the derived class repeated, or (none) the classes a part's count touches.
struct ManyPartsGroup
{
    std::string name;
    const char* repeated = nullptr;
    // The least the account prices one of the repeated objects at on a model of that work, by its parts alone.
    int64_t (*price)(const XQFrameWork& work) = nullptr;
    // The cutting planes the container stores computed (its model the displayed surfaces), or none; the twin
    // stores one.
    int stored = 0;
    // Whether the model holds the element sets (large_models::ThousandPartsFile with them), all stored in the
    // container, and the case shows them all.
    bool sets = false;
};

// A cutting plane, isosurface or isovolume is computed over every part: its piece on each.
int64_t manyPartsSectionPrice(const XQFrameWork& work)
{
    return XQWorkBudget::SECTION_PIECE_UNITS * std::max<int64_t>(1, work.parts);
}

// A group of one seed, traced as far as a group traces (its most points in each direction it takes), each step
// searching every part.
int64_t manyPartsTracePrice(const XQFrameWork& work)
{
    const zrf::ref<XQParticleTraceGroup> group = new XQParticleTraceGroup;
    return XQWorkBudget::TraceSteps(*group) * std::max<int64_t>(1, work.parts) / XQWorkBudget::ELEMENTS_PER_UNIT;
}

const std::vector<ManyPartsGroup>& manyPartsGroups()
{
    static const std::vector<ManyPartsGroup> groups = {
        {"cutting_planes", "cutting_plane", &manyPartsSectionPrice, 0},
        {"isosurfaces", "isosurface", &manyPartsSectionPrice, 0},
        {"isovolumes", "isovolume", &manyPartsSectionPrice, 0},
        {"particle_trace_groups", "particle_trace_group", &manyPartsTracePrice, 0},
        {"parts", nullptr, nullptr, 0},
        {"precomputed_cutting_planes", nullptr, &manyPartsSectionPrice, MANY_PARTS_STORED_PLANES},
        {"visible_sets", nullptr, nullptr, 0, true},
    };
    return groups;
}

// The values that make a set reach many of the thousand parts (over [0, 10]^3, the scalar x + y + z, the vector
// a swirl about x = y = 5), in place of the plain ones: a plane across the middle layer, an isosurface across the
// diagonal, an isovolume across the corner's parts (a volume of tetrahedra in each, drawn at every frame), a trace
// that winds through the parts.
zrf::Variant manyPartsValue(const char* classType, const XQFxPropDef& definition)
{
    static const std::map<std::string, zrf::Variant> values = {
        {"cutting_plane.point", zrf::Variant(zrf::Vector3<double>(5.0, 5.0, 5.5))},
        {"cutting_plane.normal", zrf::Variant(zrf::Vector3<double>(0.0, 0.0, 1.0))},
        {"isosurface.iso_value", zrf::Variant(15.25)},
        {"isovolume.min_iso_value", zrf::Variant(5.0)},
        {"isovolume.max_iso_value", zrf::Variant(5.5)},
        // The model has neither a transformation nor a visibility result: asked for, no state loads.
        {"result_selection.transformation_result", zrf::Variant(false)},
        {"result_selection.visibility_result", zrf::Variant(false)},
        {"particle_trace_group.seed_points",
         zrf::Variant(std::vector<zrf::Variant>{zrf::Variant(zrf::Vector3<double>(5.5, 2.5, 0.5))})},
    };
    const auto found = values.find(std::string(classType) + "." + definition.keyword());
    if (found != values.end()) return found->second;
    // A part's settings at what a part shows without them, as the definitions state it (no texture), so that a file
    // that sets every part draws what its twin draws.
    const std::string stated = definition.defaultString() ? definition.defaultString() : "";
    if (std::strcmp(classType, "part_settings") != 0 || sweepTie(definition).isValid()) return sweepPlain(definition);
    if (stated.empty()) return definition.valueType() == zrf::Variant::STRING ? zrf::Variant() : sweepPlain(definition);
    switch (definition.valueType())
    {
        case zrf::Variant::BOOL: return zrf::Variant(stated == "true");
        case zrf::Variant::INT: return zrf::Variant(static_cast<int>(std::strtol(stated.c_str(), nullptr, 10)));
        case zrf::Variant::UINT: return zrf::Variant(static_cast<unsigned int>(std::strtoul(stated.c_str(), nullptr, 10)));
        case zrf::Variant::FLOAT: return zrf::Variant(static_cast<float>(std::strtod(stated.c_str(), nullptr)));
        case zrf::Variant::STRING: return zrf::Variant(stated.c_str());
        default: return sweepPlain(definition);
    }
}

// A set of the class at the values above.
zrf::ref<zrf::PropertySet> manyPartsSet(const char* classType)
{
    zrf::ref<zrf::PropertySet> set = new zrf::PropertySet(zrf::String(classType));
    for (size_t c = 0; c < XQFxPropClassList::count(); ++c)
    {
        const XQFxPropClassList::Entry& entry = XQFxPropClassList::entry(c);
        if (std::strcmp(entry.classType(), classType) != 0) continue;
        for (size_t d = 0; d < entry.definitionCount; ++d)
        {
            const zrf::Variant value = manyPartsValue(classType, *entry.definitions[d]);
            if (value.isValid()) set->setValue(zrf::String(entry.definitions[d]->keyword()), value);
        }
    }
    return set;
}

// The list under the key; inert: its first entry there, and the others under a key no reader knows (the keyword
// upper-cased), so that the file reads the same bytes and shows one entry.
void manyPartsPut(zrf::PropertySet* set, std::string keyword, const std::vector<zrf::Variant>& entries, bool inert)
{
    if (!inert)
    {
        set->setValue(zrf::String(keyword.c_str()), zrf::Variant(entries));
        return;
    }
    set->setValue(zrf::String(keyword.c_str()), zrf::Variant(std::vector<zrf::Variant>(entries.begin(), entries.begin() + 1)));
    std::transform(keyword.begin(), keyword.end(), keyword.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    set->setValue(zrf::String(keyword.c_str()), zrf::Variant(std::vector<zrf::Variant>(entries.begin() + 1, entries.end())));
}

// The group's sets: the repeated class's set count times, or the part settings of every part with the fringes of
// the scalar on every part (none for stored planes). Inert: one set of each class and one entry of each list
// shown, the other sets of a class no reader knows and the other entries under a key no reader knows.
zrf::ref<zrf::PropertySetCollection> manyPartsContent(const ManyPartsGroup& group, size_t count, bool inert)
{
    zrf::ref<zrf::PropertySetCollection> sets = new zrf::PropertySetCollection;
    const auto repeat = [&](const zrf::ref<zrf::PropertySet>& set, bool first) {
        sets->addPropertySet(inert && !first ? sweepUnknownClass(*set).p() : set.p());
    };
    if (group.repeated)
    {
        const zrf::ref<zrf::PropertySet> set = manyPartsSet(group.repeated);
        for (size_t copy = 0; copy < count; ++copy)
            repeat(copy == 0 ? set : zrf::ref<zrf::PropertySet>(new zrf::PropertySet(*set)), copy == 0);
        return sets;
    }
    if (group.stored > 0) return sets;
    if (group.sets)
    {
        // Every set of the model, the one of all parts first: the twin shows the same elements through it alone.
        std::vector<zrf::Variant> ids;
        for (int id = 1; id <= large_models::ELEMENT_SETS; ++id) ids.emplace_back(id);
        zrf::ref<zrf::PropertySet> selection = new zrf::PropertySet(zrf::String("set_selection"));
        selection->setValue("show_complement", zrf::Variant(false));
        manyPartsPut(selection.p(), "visible_set_ids", ids, inert);
        sets->addPropertySet(selection.p());
        return sets;
    }
    std::vector<zrf::Variant> fringes;
    for (int part = 1; part <= large_models::PARTS; ++part)
    {
        zrf::ref<zrf::PropertySet> settings = manyPartsSet("part_settings");
        settings->setValue("context_part_id", zrf::Variant(part));
        repeat(settings, part == 1);
        fringes.emplace_back(zrf::String(("1,1," + std::to_string(part)).c_str()));
    }
    zrf::ref<zrf::PropertySet> selection = manyPartsSet("result_selection");
    manyPartsPut(selection.p(), "per_part_fringes_result_ids", fringes, inert);
    sets->addPropertySet(selection.p());
    return sets;
}

// Writes the case with the sets as a container of the thousand-part model; its path, or empty when writing
// failed. With stored planes, its model is the displayed surfaces and it stores that many cutting planes across
// the middle layer of parts computed. With element sets, the model holds them and the container stores them all
// (the writer loads every set, showing all elements as without them). work, when given, receives the model's
// account as the frames written stand.
std::string manyPartsWrite(const zrf::PropertySetCollection* sets, const std::string& name, int stored, bool elementSets,
                           XQFrameWork* work)
{
    return sweepWrite(sets, name, [work, stored, elementSets](const first_picture::ContainerCase& written) {
        const std::string path = XqfTestFiles::TempPath("many-parts-sweep", ".xqfx");
        zrf::ref<XQFrameSet> generated;
        first_picture::ContainerFrames frames;
        frames.polygonModel = stored > 0;
        frames.prepare = [&generated, stored, elementSets](XQFrameSet* frameSet) {
            generated = frameSet;
            if (elementSets)
            {
                XQIntArray all;
                for (int id = 1; id <= large_models::ELEMENT_SETS; ++id) all.AddGrow(id);
                frameSet->GetGenerator()->SetVisibleSetIDs(all);
                frameSet->GetGenerator()->m_visibleSetMode = 0;
            }
            XQCutPlaneManager* planes = frameSet->GetCutPlaneManager();
            for (int i = 0; i < stored; ++i)
            {
                const int index = planes->Add(-1, false);
                planes->SetPos(index, XQVector(5.0, 5.0, 5.1 + 0.8 * i / stored));
                planes->SetNormal(index, XQVector(0.0, 0.0, 1.0));
                planes->SetMapScalarID(index, XQResultID(large_models::RESULT_ID, -1));
            }
        };
        if (!first_picture::WriteContainerCasesOf(large_models::ThousandPartsFile(elementSets), path, std::string(), {written},
                                                  frames))
            return std::string();
        if (work && generated.notNull()) *work = XQWorkBudget::ModelWork(*generated.p());
        return path;
    });
}

// The element sets the container at the path holds by its reader's metadata; -1 when it does not open.
int manyPartsSetsHeld(const std::string& path)
{
    zrf::ref<XQDatabase> database(new XQDatabase(new XQDataXQFxInterface));
    database->SetFilename(XQString(path.c_str()));
    const int held = database->Open(nullptr, nullptr) && database->GetMetaData() ? database->GetMetaData()->m_setInfos.GetSize() : -1;
    database->Close();
    return held;
}

// The most times the class's set is repeated that a container's properties hold, up to the sweep's count: found
// from below by doubling on the first picture's container, whose properties take the same bytes (a container of
// the larger model holds at least as much).
size_t manyPartsCapacity(const char* classType)
{
    size_t held = 0;
    for (size_t count = MANY_PARTS_SET_REPEATS >> 7;; count = std::min(MANY_PARTS_SET_REPEATS, count * 2))
    {
        ManyPartsGroup group;
        group.repeated = classType;
        const std::string path = sweepWrite(manyPartsContent(group, count, false).p(), std::string(classType) + "-capacity");
        if (path.empty() || !sweepPropertiesRead(path)) break;
        held = count;
        if (count >= MANY_PARTS_SET_REPEATS) break;
    }
    return held;
}

// What the program's code is known to cost beyond a file's twin, which this sweep found (each a fault to mend): the
// file's step may pass its twin's by the figure in that measure, and no further. The part settings of every part
// (a thousand sets beside the twin's one) are applied once, read where the sets store them: at the open each part's
// settings are made (some 12 blocks a set) and each part, drawn flat by its set, has its surface split at its
// creases (some 11 more), and the file's per-part fringes name results the file lacks, so that the open shows a
// box saying it was read with errors (up to 31,000 blocks more in all); the reopen applies the exported sets once
// more, as any open does (up to 11,000). A click on the case shown applies no set again; the model's full update
// that every click runs builds each flat part again (some 8 blocks a part more than a smooth one: up to 7,800).
// No set is applied at a frame of Play (the flat parts' frames cost within the noise of their twin's smooth
// ones). The export
// writes some 170 blocks a set (170,000 more: each flat part's surface is extracted and split at its creases for
// its nodes, its elements and each result it writes, in both frames, where the twin's smooth parts are written
// as they are drawn).
// The visible-set list of every set (1,011 beside the twin's one) loads every set it names at the open: each set's
// document and each of its item lists (one per element block it names: 3,000 in all, the twin's set of all parts
// 1,000) are read from their own entries of the container, at some 30 blocks a document and 48 a list (its XML
// element, its entry's name and path texts, the archive's lookup and the list itself): 132,000 blocks more. The
// export writes the 1,010 sets more as it writes any set (10,000 more), and records with each state the sets it
// was exported with; the reopen reads that record, an XML element of its own for each of the 1,011 IDs (a few
// blocks each: 3,000 to 11,000 more from run to run).
struct ManyPartsKnown
{
    const char* group;
    approad::RoadKnownCost cost;
};
const ManyPartsKnown MANY_PARTS_KNOWN[] = {
    {"parts", {"open", approad::RoadMeasure::BLOCKS, 39000}},
    {"parts", {"case again", approad::RoadMeasure::BLOCKS, 8000}},
    {"parts", {"export", approad::RoadMeasure::BLOCKS, 210000}},
    {"parts", {"reopen", approad::RoadMeasure::BLOCKS, 14000}},
    {"visible_sets", {"open", approad::RoadMeasure::BLOCKS, 136000}},
    {"visible_sets", {"export", approad::RoadMeasure::BLOCKS, 11000}},
    {"visible_sets", {"reopen", approad::RoadMeasure::BLOCKS, 8000}},
};

std::vector<approad::RoadKnownCost> manyPartsKnown(const std::string& name)
{
    std::vector<approad::RoadKnownCost> known;
    for (const ManyPartsKnown& entry : MANY_PARTS_KNOWN)
    {
        if (name == entry.group) known.push_back(entry.cost);
    }
    return known;
}

std::string manyPartsCaseName(const testing::TestParamInfo<size_t>& info)
{
    return manyPartsGroups()[info.param].name;
}

std::vector<size_t> manyPartsIndices()
{
    std::vector<size_t> indices;
    for (size_t i = 0; i < manyPartsGroups().size(); ++i) indices.push_back(i);
    return indices;
}

} // namespace

// The parameter is the index of the group.
class ManyPartsSweepRoadTest : public testing::TestWithParam<size_t>
{
protected:
    void SetUp() override
    {
        viewer_test::makeViewerApplication({});
        m_group = orv::vis::VisualizationComponent::createOpenGLContextGroup(&m_backend);
    }

    approad::RoadCountingBackend m_backend;
    orv::PtrRef<orv::vis::OpenGLContextGroup> m_group;
};

TEST_P(ManyPartsSweepRoadTest, TakesTheRoadWithinItsTwinAndTheDerivedObjectsTheAccountLetsIn)
{
    const ManyPartsGroup& group = manyPartsGroups()[GetParam()];
    const size_t count = group.repeated ? manyPartsCapacity(group.repeated) : 1;
    ASSERT_GT(count, 0u) << "no set of the class is held by a container's properties";
    XQFrameWork work;
    const std::string path = manyPartsWrite(manyPartsContent(group, count, false).p(), "many-parts-" + group.name,
                                            group.stored, group.sets, &work);
    ASSERT_FALSE(path.empty());
    if (group.stored == 0)
    {
        ASSERT_TRUE(sweepPropertiesRead(path));
    }
    if (group.sets)
    {
        ASSERT_EQ(large_models::ELEMENT_SETS, manyPartsSetsHeld(path)) << "the container does not hold the model's sets";
    }
    const std::string twinPath = manyPartsWrite(manyPartsContent(group, count, true).p(), "many-parts-" + group.name + "-twin",
                                                std::min(group.stored, 1), group.sets, nullptr);
    ASSERT_FALSE(twinPath.empty());
    ASSERT_EQ(large_models::PARTS, work.parts);

    // The objects beyond the twin's one that the account's share for them holds on this model, at the least the
    // account prices each at by the parts.
    const int64_t share = XQWorkBudget::DerivedObjectsShare(work);
    const double objects = group.price ? static_cast<double>(share) / static_cast<double>(group.price(work)) : 0.0;

    sweepWarmUp(m_group.get());
    const approad::RoadOutcome twin = sweepRoad(twinPath, m_group.get());
    const approad::RoadOutcome outcome = sweepRoad(path, m_group.get());
    QStringList faults;
    for (const QString& fault : approad::roadFaults(twin)) faults << QStringLiteral("the twin: ") + fault;
    faults << approad::roadFaults(outcome);
    faults << approad::roadTwinCostFaults(outcome, twin, manyPartsKnown(group.name), approad::ROAD_NOISE, objects);

    const std::string held = group.repeated     ? std::to_string(count) + " sets"
                             : group.stored > 0 ? std::to_string(group.stored) + " stored planes"
                             : group.sets       ? std::to_string(large_models::ELEMENT_SETS) + " visible element sets"
                                                : std::to_string(large_models::PARTS) + " entries";
    std::cout << "[ sweep    ] " << group.name << ": " << held << " on "
              << work.parts << " parts, " << work.elements << " elements, " << work.vertices << " vertices; share "
              << share << " units, " << objects << " objects allowed; " << approad::roadCostLine(outcome).toStdString()
              << std::endl;
    sweepPrintSteps(outcome, twin);
    EXPECT_TRUE(faults.isEmpty()) << group.name << ": " << faults.join(QStringLiteral("; ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(ThousandParts, ManyPartsSweepRoadTest, testing::ValuesIn(manyPartsIndices()), manyPartsCaseName);
