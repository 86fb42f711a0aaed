// Every property a container's case can carry, taken through the application a user runs with hostile values:
// files written with the project's own writer (the first picture's case, as the shell's other tests write it),
// each holding property sets of the container's whole vocabulary (XQFxPropClassList), grouped by value kind:
// numbers at every cut the code makes and just beyond it (-1, 0, the largest int, the smallest double, 1e308,
// not finite, a zero vector), texts of 2,048 lines, arrays of up to a million entries and every class's set
// repeated up to ten thousand times (as many as a container's properties may hold). Each file takes the main
// window's road (ApplicationRoadSteps) and must show what every file must (RoadChecks): no exception, no
// internal error, every box says why, and every step within the road's margins of the same case without the
// properties, its held bytes also within a few times the values the file holds. A file that fails is split in
// halves down to its fields, so that the failure names its field. A class or definition added to the
// vocabulary joins the sweep as it is.
//
// With ORV_SWEEP_OUTPUT_DIR set, the files are kept in that folder (with the controls) for
// scripts/hostile-program.sh.

#include "ApplicationRoadSteps.h"
#include "CaseFileTestFiles.h"
#include "RoadChecks.h"
#include "RoadHeapMeter.h"
#include "ViewerTestSupport.h"

#include "SXApplication.h"
#include "cmxFileInterfaceXQFx.h"

#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibCore/zrfVariant.h"
#include "LibUnstructXQFx/Properties/XQFxPropClassList.h"

#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/VisualizationComponent.h"
#include "PlatformIntegration/Qt/OpenGLFunctionsBackend_qt5.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

namespace {

// A text just beyond every cut the shell makes of a text's lines and characters (256 lines of 1,024 characters).
// (A container's documents may take 8 times 16 MiB together once parsed, a text five times its bytes: a file of
// the vocabulary's every text at 8 MiB would have its properties refused whole, and one of two such texts would
// take nineteen files.)
constexpr int SWEEP_TEXT_LINES = 257;
constexpr int SWEEP_TEXT_LINE_CHARACTERS = 1025;
constexpr size_t SWEEP_ARRAY_ENTRIES = 1000000;
constexpr int SWEEP_SET_REPEATS = 10000;
// Arrays and repeated sets are first written with the counts above divided by 2 to this power, then doubled
// while the container's properties read back.
constexpr int SWEEP_SIZE_STEPS = 7;
// Every file's road costs about ten seconds of processor time under the sanitizers: the texts, the arrays and the
// repeated sets each take one file (the arrays one per element kind an array may hold).
// The bytes a step may hold for each byte of the values the file holds, above the road's margins: the
// container's document, the reader's elements and the property sets' wide strings and variants each hold a
// value once while it is read (a wide character is four bytes of a text's one). A copy per line, per frame or
// per part passes it.
constexpr int64_t SWEEP_HELD_PER_VALUE_BYTE = 24;
// The blocks a step may allocate for each array entry and each repeated set's value the file holds, above the
// road's margins: the reader's element, its texts and the variant, each read, exported and read again.
constexpr int64_t SWEEP_ALLOCATIONS_PER_ENTRY = 48;
// The blocks a step may allocate for each repeated set, above the road's margins: a set is read, validated,
// converted and handed to each of the case's appliers, on the open and again on the reopen of its export, each
// making copies of it (about 2,100 blocks a set, whatever its class). A walk over the sets for each set passes it.
constexpr int64_t SWEEP_ALLOCATIONS_PER_SET = 4096;

using SweepClass = XQFxPropClassList::Entry;

// What a file's fields hold.
enum class SweepKind
{
    NUMBERS, // every field of every class at one variant of the cuts (strings: a legal value, arrays: none)
    TEXTS,   // the string fields: 2,048 lines of 1,025 characters
    ARRAYS,  // the array fields: up to a million entries
    REPEATS, // every class's set (at plain values) up to ten thousand times
};

// The variants of the numbers: each kind's values at the cuts, taken in turn.
constexpr int SWEEP_NUMBER_VARIANTS = 4;

// The element kinds an array's entries may be of (see sweepElements).
enum class SweepElement
{
    INT,
    DOUBLE,
    STRING,
    VEC3D,
    COLOR3F,
    COLOR_VALUE_PAIR,
};

struct SweepField
{
    const SweepClass* entry = nullptr;
    const XQFxPropDef* definition = nullptr; // null: the whole class (a repeated set)
    SweepElement element = SweepElement::INT; // an array's entries
};

struct SweepGroup
{
    std::string name;
    SweepKind kind = SweepKind::NUMBERS;
    int variant = 0;
    std::vector<SweepField> fields;
    // The entries of each array, or the times each set is repeated.
    size_t count = 0;
    // Classes written with plain values beside the fields (the classes of the group a part was split from).
    std::vector<const XQFxPropClassList::Entry*> context;
};

std::string sweepFieldName(const SweepField& field)
{
    std::string name = field.entry->classType();
    if (field.definition) name += std::string(".") + field.definition->keyword();
    return name;
}

// The legal values of a definition, as listed (", " between them).
std::vector<std::string> sweepLegalValues(const XQFxPropDef& definition)
{
    std::vector<std::string> values;
    const std::string legal = definition.legalValues() ? definition.legalValues() : "";
    size_t start = 0;
    while (start < legal.size())
    {
        const size_t end = legal.find(", ", start);
        values.push_back(legal.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return values;
}

double sweepDouble(int variant)
{
    const double values[] = {5e-324, 1e308, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()};
    return values[variant % SWEEP_NUMBER_VARIANTS];
}

float sweepFloat(int variant)
{
    const float values[] = {std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()};
    return values[variant % SWEEP_NUMBER_VARIANTS];
}

// A value of the definition's kind at the variant's cut; invalid for an array (not a number).
zrf::Variant sweepNumber(const XQFxPropDef& definition, int variant)
{
    const int ints[] = {-1, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    const unsigned int uints[] = {std::numeric_limits<unsigned int>::max(), 0u, 0x7fffffffu, 0x80000000u};
    const double infinity = std::numeric_limits<double>::infinity();
    const float floatInfinity = std::numeric_limits<float>::infinity();
    const zrf::Vector3<double> vectors[] = {{5e-324, 5e-324, 5e-324}, {1e308, -1e308, 1e308},
                                            {std::numeric_limits<double>::quiet_NaN(), infinity, -infinity}, {0.0, 0.0, 0.0}};
    const zrf::Color3f colors[] = {{std::numeric_limits<float>::denorm_min(), 0.0f, 0.0f},
                                   {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 1.0f},
                                   {std::numeric_limits<float>::quiet_NaN(), floatInfinity, -floatInfinity},
                                   {-1.0f, -1.0f, -1.0f}};
    const int v = variant % SWEEP_NUMBER_VARIANTS;
    switch (definition.valueType())
    {
        case zrf::Variant::INT: return zrf::Variant(ints[v]);
        case zrf::Variant::UINT: return zrf::Variant(uints[v]);
        case zrf::Variant::DOUBLE: return zrf::Variant(sweepDouble(v));
        case zrf::Variant::FLOAT: return zrf::Variant(sweepFloat(v));
        // True but once, so that what the sets describe is shown.
        case zrf::Variant::BOOL: return zrf::Variant(v != 1);
        case zrf::Variant::VEC3D: return zrf::Variant(vectors[v]);
        case zrf::Variant::COLOR3F: return zrf::Variant(colors[v]);
        case zrf::Variant::STRING:
        {
            const std::vector<std::string> legal = sweepLegalValues(definition);
            return zrf::Variant(legal.empty() ? "sweep" : legal[v % legal.size()].c_str());
        }
        default: return zrf::Variant();
    }
}

// A plain value of the definition's kind, as a file that shows its sets holds it: the repeated sets' values.
zrf::Variant sweepPlain(const XQFxPropDef& definition)
{
    switch (definition.valueType())
    {
        case zrf::Variant::INT: return zrf::Variant(1);
        case zrf::Variant::UINT: return zrf::Variant(1u);
        case zrf::Variant::DOUBLE: return zrf::Variant(0.5);
        case zrf::Variant::FLOAT: return zrf::Variant(0.5f);
        case zrf::Variant::BOOL: return zrf::Variant(true);
        case zrf::Variant::VEC3D: return zrf::Variant(zrf::Vector3<double>(0.0, 0.0, 1.0));
        case zrf::Variant::COLOR3F: return zrf::Variant(zrf::Color3f(0.5f, 0.25f, 1.0f));
        case zrf::Variant::STRING:
        {
            const std::vector<std::string> legal = sweepLegalValues(definition);
            return zrf::Variant(legal.empty() ? "sweep" : legal.front().c_str());
        }
        default: return zrf::Variant();
    }
}

// The text of 2,048 lines.
const zrf::String& sweepText()
{
    static const zrf::String text = [] {
        std::string lines;
        lines.reserve(static_cast<size_t>(SWEEP_TEXT_LINES) * (SWEEP_TEXT_LINE_CHARACTERS + 1));
        for (int line = 0; line < SWEEP_TEXT_LINES; ++line)
        {
            if (line > 0) lines += '\n';
            lines.append(static_cast<size_t>(SWEEP_TEXT_LINE_CHARACTERS), static_cast<char>('A' + line % 26));
        }
        return zrf::String(lines.c_str());
    }();
    return text;
}

bool sweepEndsWith(const std::string& text, const char* end)
{
    const size_t length = std::strlen(end);
    return text.size() >= length && text.compare(text.size() - length, length, end) == 0;
}

// The element kinds an array's entries may be of: the vocabulary names an array's key after its entries
// ("..._ids", "..._colors", "..._values", "..._points", "..._descriptions"), lists the texts an entry may be
// as its legal values, and tells entries that are texts or pairs of a colour and a value in its description. An
// array the names do not tell is written once with entries of each kind.
std::vector<SweepElement> sweepElements(const XQFxPropDef& definition)
{
    const std::string keyword = definition.keyword();
    const std::string description = definition.description() ? definition.description() : "";
    if (!sweepLegalValues(definition).empty() || description.find("string") != std::string::npos ||
        sweepEndsWith(keyword, "_descriptions"))
        return {SweepElement::STRING};
    if (description.find("Pairs") != std::string::npos) return {SweepElement::COLOR_VALUE_PAIR};
    if (sweepEndsWith(keyword, "_colors")) return {SweepElement::COLOR3F};
    if (sweepEndsWith(keyword, "_values")) return {SweepElement::DOUBLE};
    if (sweepEndsWith(keyword, "_points")) return {SweepElement::VEC3D};
    if (sweepEndsWith(keyword, "_ids")) return {SweepElement::INT};
    return {SweepElement::INT, SweepElement::DOUBLE, SweepElement::STRING, SweepElement::VEC3D, SweepElement::COLOR3F,
            SweepElement::COLOR_VALUE_PAIR};
}

// Entries of the kind, each as a file that means it would hold it (ids of the first picture's states
// and results, rising values, colours within 0 to 1), so that the whole array is taken, not refused at its
// first entry.
zrf::Variant sweepArray(const XQFxPropDef& definition, SweepElement element, size_t count)
{
    const std::vector<std::string> legal = sweepLegalValues(definition);
    std::vector<zrf::Variant> entries;
    entries.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        const float shade = static_cast<float>(i % 256) / 255.0f;
        switch (element)
        {
            case SweepElement::INT: entries.emplace_back(static_cast<int>(i % 2 + 1)); break;
            case SweepElement::DOUBLE: entries.emplace_back(static_cast<double>(i)); break;
            case SweepElement::STRING:
                entries.emplace_back(legal.empty() ? zrf::String("1,1,1") : zrf::String(legal[i % legal.size()].c_str()));
                break;
            case SweepElement::VEC3D: entries.emplace_back(zrf::Vector3<double>(1e-3 * static_cast<double>(i % 1000), 0.5, 0.5)); break;
            case SweepElement::COLOR3F: entries.emplace_back(zrf::Color3f(shade, 1.0f - shade, 0.5f)); break;
            case SweepElement::COLOR_VALUE_PAIR:
                entries.emplace_back(std::vector<zrf::Variant>{zrf::Variant(zrf::Color3f(shade, 0.5f, 1.0f - shade)),
                                                               zrf::Variant(static_cast<double>(i))});
                break;
        }
    }
    return zrf::Variant(entries);
}

// Every class of the vocabulary and every field of it.
std::vector<SweepField> sweepAllFields()
{
    std::vector<SweepField> fields;
    for (size_t c = 0; c < XQFxPropClassList::count(); ++c)
    {
        const SweepClass& entry = XQFxPropClassList::entry(c);
        for (size_t d = 0; d < entry.definitionCount; ++d) fields.push_back({&entry, entry.definitions[d]});
    }
    return fields;
}

// The fields, count at a time, as groups of the kind.
void sweepAddGroups(std::vector<SweepGroup>* groups, const std::string& stem, SweepKind kind, int variant,
                    const std::vector<SweepField>& fields, size_t count)
{
    for (size_t first = 0; first < fields.size(); first += count)
    {
        SweepGroup group;
        group.name = fields.size() > count ? stem + "_" + std::to_string(first / count + 1) : stem;
        group.kind = kind;
        group.variant = variant;
        group.count = kind == SweepKind::ARRAYS ? SWEEP_ARRAY_ENTRIES : kind == SweepKind::REPEATS ? SWEEP_SET_REPEATS : 1;
        group.fields.assign(fields.begin() + static_cast<std::ptrdiff_t>(first),
                            fields.begin() + static_cast<std::ptrdiff_t>(std::min(fields.size(), first + count)));
        groups->push_back(group);
    }
}

// The files of the sweep, drawn from the vocabulary.
const std::vector<SweepGroup>& sweepGroups()
{
    static const std::vector<SweepGroup> groups = [] {
        std::vector<SweepGroup> made;
        const std::vector<SweepField> all = sweepAllFields();
        for (int variant = 0; variant < SWEEP_NUMBER_VARIANTS; ++variant)
            sweepAddGroups(&made, "numbers_" + std::to_string(variant + 1), SweepKind::NUMBERS, variant, all, all.size());
        std::vector<SweepField> texts;
        // The arrays' files: the n-th holds each array with entries of its n-th element kind.
        std::vector<std::vector<SweepField>> arrays;
        for (const SweepField& field : all)
        {
            if (field.definition->valueType() == zrf::Variant::STRING) texts.push_back(field);
            if (field.definition->valueType() != zrf::Variant::ARRAY) continue;
            const std::vector<SweepElement> elements = sweepElements(*field.definition);
            if (arrays.size() < elements.size()) arrays.resize(elements.size());
            for (size_t n = 0; n < elements.size(); ++n) arrays[n].push_back({field.entry, field.definition, elements[n]});
        }
        sweepAddGroups(&made, "texts", SweepKind::TEXTS, 0, texts, texts.size());
        for (size_t n = 0; n < arrays.size(); ++n)
            sweepAddGroups(&made, arrays.size() > 1 ? "arrays_" + std::to_string(n + 1) : "arrays", SweepKind::ARRAYS, 0, arrays[n],
                           arrays[n].size());
        std::vector<SweepField> classes;
        for (size_t c = 0; c < XQFxPropClassList::count(); ++c) classes.push_back({&XQFxPropClassList::entry(c), nullptr});
        sweepAddGroups(&made, "repeats", SweepKind::REPEATS, 0, classes, classes.size());
        return made;
    }();
    return groups;
}

// What a file holds: its sets, and the bytes of its values and the entries of its arrays and repeated sets'
// values, for the margins.
struct SweepContent
{
    zrf::ref<zrf::PropertySetCollection> sets{new zrf::PropertySetCollection};
    int64_t valueBytes = 0;
    int64_t entries = 0;
    int64_t repeatedSets = 0;
};

// The group's sets: one set per class of its fields or its context (a repeated class's many), in the vocabulary's
// order; each holds the hostile values of its fields under test and plain values of its class's other fields (its
// switches on), so that what it describes is shown and a field fails alone as it fails among the others.
SweepContent sweepContent(const SweepGroup& group)
{
    SweepContent content;
    for (size_t c = 0; c < XQFxPropClassList::count(); ++c)
    {
        const SweepClass* entry = &XQFxPropClassList::entry(c);
        std::vector<const SweepField*> hostile;
        bool repeated = false;
        for (const SweepField& field : group.fields)
        {
            if (field.entry != entry) continue;
            if (field.definition)
                hostile.push_back(&field);
            else
                repeated = true;
        }
        const bool context = std::find(group.context.begin(), group.context.end(), entry) != group.context.end();
        if (hostile.empty() && !repeated && !context) continue;

        zrf::ref<zrf::PropertySet> set = new zrf::PropertySet(zrf::String(entry->classType()));
        for (size_t d = 0; d < entry->definitionCount; ++d)
        {
            const XQFxPropDef& definition = *entry->definitions[d];
            const zrf::Variant plain = sweepPlain(definition);
            if (plain.isValid()) set->setValue(zrf::String(definition.keyword()), plain);
        }
        for (const SweepField* field : hostile)
        {
            const XQFxPropDef* definition = field->definition;
            const zrf::String key(definition->keyword());
            switch (group.kind)
            {
                case SweepKind::NUMBERS:
                {
                    const zrf::Variant value = sweepNumber(*definition, group.variant);
                    if (value.isValid()) set->setValue(key, value);
                    break;
                }
                case SweepKind::TEXTS:
                    set->setValue(key, zrf::Variant(sweepText()));
                    content.valueBytes += static_cast<int64_t>(SWEEP_TEXT_LINES) * (SWEEP_TEXT_LINE_CHARACTERS + 1);
                    break;
                case SweepKind::ARRAYS:
                    set->setValue(key, sweepArray(*definition, field->element, group.count));
                    content.entries += static_cast<int64_t>(group.count);
                    // An entry's text in the document, its element and its variant.
                    content.valueBytes += static_cast<int64_t>(group.count) * 64;
                    break;
                case SweepKind::REPEATS: break;
            }
        }
        if (!repeated)
        {
            content.sets->addPropertySet(set.p());
            continue;
        }
        for (size_t repeat = 0; repeat < group.count; ++repeat) content.sets->addPropertySet(new zrf::PropertySet(*set));
        content.entries += static_cast<int64_t>(group.count) * static_cast<int64_t>(entry->definitionCount);
        content.repeatedSets += static_cast<int64_t>(group.count);
        content.valueBytes += static_cast<int64_t>(group.count) * 64 * static_cast<int64_t>(entry->definitionCount);
    }
    return content;
}

// The folder the files are kept in (ORV_SWEEP_OUTPUT_DIR), with the hostile files' control beside them, which
// the program's script measures them against; empty when they are not kept.
QString sweepOutputFolder()
{
    const QByteArray named = qgetenv("ORV_SWEEP_OUTPUT_DIR");
    if (named.isEmpty() || !QDir().mkpath(QString::fromLocal8Bit(named))) return QString();
    const QDir folder(QString::fromLocal8Bit(named));
    const QString control = QString::fromLatin1(approad::ROAD_CONTROL_FILE);
    if (!folder.exists(control)) QFile::copy(approad::roadDataFile(control), folder.filePath(control));
    return folder.absolutePath();
}

// Writes the case with the sets as a container; its path, or empty when writing failed. Kept under the name in
// the output folder when one is named.
std::string sweepWrite(const zrf::PropertySetCollection* sets, const std::string& name)
{
    first_picture::ContainerCase written;
    written.name = name;
    written.properties = sets;
    const std::string path = casefiles::container({written}, std::string());
    const QString folder = sweepOutputFolder();
    if (path.empty() || folder.isEmpty()) return path;
    const QString kept = QDir(folder).filePath(QString::fromStdString("sweep-" + name + ".xqfx"));
    QFile::remove(kept);
    return QFile::copy(QString::fromStdString(path), kept) ? kept.toStdString() : path;
}

// Whether the case's properties of the container read back: a container's documents take at most what its
// text allowance holds, and properties beyond it are refused whole (logged) while the case shows without them.
bool sweepPropertiesRead(const std::string& path)
{
    orv::PtrRef<cmx::FileInterfaceXQFx> file = cmx::FileInterfaceXQFx::create();
    // The case's properties are read by the data source of its model.
    if (!file->open(path, orv::Str(), nullptr) || file->caseModel(0).isNull()) return false;
    orv::PtrRef<orv::PropertySetCollection> properties = new orv::PropertySetCollection;
    orv::PtrRef<orv::ImageResources> images = new orv::ImageResources;
    file->casePropertiesXQFx(0, properties.get(), images.get());
    return properties->count() > 0;
}

// The road of the file in this process.
approad::RoadOutcome sweepRoad(const std::string& path, orv::vis::OpenGLContextGroup* group)
{
    approad::setCommandLineFile(QString::fromStdString(path));
    return approad::takeApplicationRoad(group, approad::roadHeapMeter());
}

// The same case without properties, taken once in this process when a step passes a margin on its own.
const approad::RoadOutcome& sweepControl(orv::vis::OpenGLContextGroup* group)
{
    static const approad::RoadOutcome control = [group] {
        const std::string path = sweepWrite(nullptr, "control");
        return sweepRoad(path, group);
    }();
    return control;
}

// The faults of the file's road: the checks every road passes, and its cost within the road's margins of the
// control's, its bytes held also within what the file's values may hold and its allocations what its entries
// may make.
QStringList sweepFaults(const approad::RoadOutcome& outcome, const SweepContent& content,
                        orv::vis::OpenGLContextGroup* group)
{
    QStringList faults = approad::roadFaults(outcome);
    // What the file's values may cost widens the margins each step is held to against the control.
    approad::RoadAllowance allowance;
    allowance.peakBytes = SWEEP_HELD_PER_VALUE_BYTE * content.valueBytes;
    allowance.allocations = SWEEP_ALLOCATIONS_PER_ENTRY * content.entries + SWEEP_ALLOCATIONS_PER_SET * content.repeatedSets;
    faults << approad::roadCostFaults(outcome, [group]() -> const approad::RoadOutcome& { return sweepControl(group); },
                                      allowance);
    return faults;
}

std::string sweepCaseName(const testing::TestParamInfo<size_t>& info)
{
    return sweepGroups()[info.param].name;
}

std::vector<size_t> sweepIndices()
{
    std::vector<size_t> indices;
    for (size_t i = 0; i < sweepGroups().size(); ++i) indices.push_back(i);
    return indices;
}

} // namespace

// The parameter is the index of the group.
class PropertySweepRoadTest : public testing::TestWithParam<size_t>
{
protected:
    void SetUp() override
    {
        viewer_test::makeViewerApplication({});
        m_group = orv::vis::VisualizationComponent::createOpenGLContextGroup(&m_backend);
    }

    // The failures the test has recorded so far, its own checks' and those the road's support records (the
    // drawing's OpenGL errors among them).
    static int recordedFailures()
    {
        const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
        int failures = 0;
        for (int i = 0; i < result->total_part_count(); ++i) failures += result->GetTestPartResult(i).failed() ? 1 : 0;
        return failures;
    }

    // Writes the group's file and takes its road; its faults, also when the road recorded failures of its own.
    // The first file's line is printed.
    QStringList takeSweepRoad(const SweepGroup& asked, bool print)
    {
        // Arrays and repeated sets as large as the container's text allowance lets its properties be read (within
        // a half of it), up to the counts asked for: the largest a file can bring to the handlers costs the most.
        // Found from below by doubling, so that no file far beyond the allowance is written.
        SweepGroup group = asked;
        const bool sized = group.kind == SweepKind::ARRAYS || group.kind == SweepKind::REPEATS;
        if (sized) group.count = std::max<size_t>(1, asked.count >> SWEEP_SIZE_STEPS);
        SweepContent content;
        std::string path;
        bool read = false;
        size_t readCount = group.count;
        for (;;)
        {
            SweepContent tried = sweepContent(group);
            const std::string triedPath =
                sweepWrite(tried.sets.p(), sized ? group.name + "-" + std::to_string(group.count) : group.name);
            // Written: the file holds the values now, the test need not.
            tried.sets = nullptr;
            if (triedPath.empty()) return {QStringLiteral("the container was not written")};
            const bool triedRead = sweepPropertiesRead(triedPath);
            if (triedRead || path.empty())
            {
                content = tried;
                path = triedPath;
                read = triedRead;
                readCount = group.count;
            }
            if (!sized || !triedRead || group.count >= asked.count) break;
            group.count = std::min(asked.count, group.count * 2);
        }
        if (!read) return {QStringLiteral("the file's properties are refused by the container's text allowance")};
        group.count = readCount;
        const int before = recordedFailures();
        const approad::RoadOutcome outcome = sweepRoad(path, m_group.get());
        QStringList faults = sweepFaults(outcome, content, m_group.get());
        if (recordedFailures() > before) faults << QStringLiteral("the road recorded failures (above)");
        for (const QString& fault : faults) std::cout << "[ fault    ] " << group.name << ": " << fault.toStdString() << std::endl;
        if (print)
        {
            std::cout << "[ sweep    ] " << group.name << ": " << group.fields.size() << " fields"
                      << (group.count > 1 ? ", " + std::to_string(group.count) + (group.kind == SweepKind::ARRAYS ? " entries" : " sets") : std::string())
                      << ", "
                      << (outcome.opened ? "opened" : "refused") << "; " << approad::roadCostLine(outcome).toStdString()
                      << std::endl;
        }
        return faults;
    }

    // Takes the two halves of a group that failed, each alone, down to single fields; every field that fails
    // alone fails the test with its faults. False when no half failed alone (the fields fail only together).
    bool splitSweepGroup(const SweepGroup& group)
    {
        if (group.fields.size() < 2) return false;
        bool named = false;
        const size_t half = group.fields.size() / 2;
        for (int part = 0; part < 2; ++part)
        {
            SweepGroup piece = group;
            // The part keeps the group's classes about it, at plain values.
            for (const SweepField& field : group.fields)
            {
                if (std::find(piece.context.begin(), piece.context.end(), field.entry) == piece.context.end())
                    piece.context.push_back(field.entry);
            }
            piece.fields.assign(group.fields.begin() + (part == 0 ? 0 : static_cast<std::ptrdiff_t>(half)),
                                part == 0 ? group.fields.begin() + static_cast<std::ptrdiff_t>(half) : group.fields.end());
            piece.name = group.name + (part == 0 ? "a" : "b");
            if (piece.fields.size() == 1) piece.name = group.name + "-" + sweepFieldName(piece.fields.front());
            const QStringList faults = takeSweepRoad(piece, false);
            std::cout << "[ split    ] " << piece.name << ": " << piece.fields.size() << " fields, "
                      << (faults.isEmpty() ? "passes" : "fails") << std::endl;
            if (faults.isEmpty()) continue;
            named = true;
            if (piece.fields.size() > 1 && splitSweepGroup(piece)) continue;
            for (const QString& fault : faults)
            {
                ADD_FAILURE() << (piece.fields.size() == 1 ? sweepFieldName(piece.fields.front()) : piece.name + " (together)")
                              << ": " << fault.toStdString();
            }
        }
        return named;
    }

    orv::qt::OpenGLFunctionsBackend_qt5 m_backend;
    orv::PtrRef<orv::vis::OpenGLContextGroup> m_group;
};

// Every field of every class of the vocabulary is in a file of the sweep: numbers in each variant's file, texts and
// arrays in files of their kind, every class repeated.
TEST(PropertySweepTest, EveryFieldOfTheVocabularyIsSwept)
{
    const std::vector<SweepField> all = sweepAllFields();
    size_t valueKinds[zrf::Variant::ARRAY + 1] = {};
    for (const SweepField& field : all)
    {
        SCOPED_TRACE(sweepFieldName(field));
        ++valueKinds[field.definition->valueType()];
        int numbers = 0;
        bool large = false;
        for (const SweepGroup& group : sweepGroups())
        {
            for (const SweepField& swept : group.fields)
            {
                if (swept.definition != field.definition) continue;
                numbers += group.kind == SweepKind::NUMBERS ? 1 : 0;
                large = large || group.kind == SweepKind::TEXTS || group.kind == SweepKind::ARRAYS;
            }
        }
        EXPECT_EQ(SWEEP_NUMBER_VARIANTS, numbers);
        const zrf::Variant::Type type = field.definition->valueType();
        EXPECT_EQ(type == zrf::Variant::STRING || type == zrf::Variant::ARRAY, large);
    }
    size_t repeated = 0;
    for (const SweepGroup& group : sweepGroups()) repeated += group.kind == SweepKind::REPEATS ? group.fields.size() : 0;
    EXPECT_EQ(XQFxPropClassList::count(), repeated);
    std::cout << "[ sweep    ] " << XQFxPropClassList::count() << " classes, " << all.size() << " fields ("
              << valueKinds[zrf::Variant::STRING] << " texts, " << valueKinds[zrf::Variant::ARRAY] << " arrays), "
              << sweepGroups().size() << " files" << std::endl;
}

TEST_P(PropertySweepRoadTest, EveryFieldHostileTakesTheRoadWithinTheControlsCost)
{
    const SweepGroup& group = sweepGroups()[GetParam()];
    const QStringList faults = takeSweepRoad(group, true);
    // A file that fails is split in halves until the fields that fail alone are named with their faults.
    if (!faults.isEmpty()) splitSweepGroup(group);
    EXPECT_TRUE(faults.isEmpty()) << group.name << " (its fields together): "
                                  << faults.join(QStringLiteral("; ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Vocabulary, PropertySweepRoadTest, testing::ValuesIn(sweepIndices()), sweepCaseName);
