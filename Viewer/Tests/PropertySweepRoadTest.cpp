// Every property a container's case can carry, taken through the application a user runs with hostile values:
// files written with the project's own writer (the first picture's case, as the shell's other tests write it),
// each holding property sets of the container's whole vocabulary (XQFxPropClassList), grouped by value kind:
// numbers at every cut the code makes and just beyond it (-1, 0, the largest int and unsigned int, the smallest
// double, 1e308, not finite, a zero vector), texts of 1,024 lines of 2,047 characters (8 MiB as the program holds
// them), every free text at once at the cut of what is shown (256 lines of 1,024 characters), arrays of up to a
// million entries two to a file, and the sets of four classes to a file, each repeated up to 10,000 times, as
// large as the container's properties may hold (a suite of their own); the classes a key ties together (a plot and its curves), in a file of their own, as many
// times as the work account lets in once but not multiplied by another. The case holds a plot's data, so that its
// plots draw their curves, and a picture that its overlay images name, so that they are drawn. A field is made
// hostile while the keys that tie its set to its result, part or plot stay valid (those keys are made hostile in a
// set of their own), and the values the application reads are recorded as it reads them (a property set's read
// hook): a file whose hostile value is not read fails, so that a value that never reaches the code it aims at
// cannot pass.
// Each file takes the main window's road (ApplicationRoadSteps) and must show what every file must (RoadChecks):
// no exception, no internal error, every box says why, and every step, the open's included, within the noise of
// two roads of the same step of its twin, by the bytes it holds at its peak and at its end, the blocks it
// allocates, the bytes of those blocks (a copy made and freed on every paint, frame or click shows there) and the
// drawing it asks of OpenGL, counts a busy machine barely changes. The first road counts, taken once: the road
// asks for its frames itself, a frame the window system's timing adds is allowed for by what a frame costs, and
// what it composes once more by the road's noise (RoadChecks). The twin is
// the same file with every hostile value under a key no reader knows and its field plain, and of repeated sets
// the same count of sets of a class no reader knows (the same bytes read at the same count, the plain sets
// shown): a cost that grows with the count shows at every step. A file that fails is split in halves down to its
// fields, so that the failure names its field. A class or definition added to the vocabulary joins the sweep as
// it is.
//
// With ORV_SWEEP_OUTPUT_DIR set, the files are kept in that folder (with the controls) for
// scripts/hostile-program.sh; with ORV_SWEEP_NO_SPLIT set, a file that fails is reported whole, not split; with
// ORV_SWEEP_WRITE_ONLY set, each group's file and twin are written and no road is taken.

#include "ApplicationRoadSteps.h"
#include "PropertySweepSupport.h"
#include "RoadChecks.h"
#include "RoadHeapMeter.h"
#include "ViewerTestSupport.h"

#include "SXApplication.h"

#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibCore/zrfVariant.h"
#include "LibUnstructDisplay/XQOWorkBudget.h"
#include "LibUnstructXQFx/Properties/XQFxPropClassList.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/PropertyConvert.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PropertySetReadHook.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/ShownText.h"
#include "OrvCore/Str.h"
#include "OrvCore/Variant.h"
#include "OrvCore/Vec3d.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/VisualizationComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace propsweep;

// A text of 1,024 lines of 2,047 characters: beyond every cut the shell makes of a text (256 lines of 1,024
// characters) four times over in lines and twice in characters, 2 MiB in the file and 8 MiB in the program's own
// wide strings, so that a whole copy of it held once per paint, frame or click passes the margin of the bytes a
// step holds and allocates (the road's noise, RoadChecks).
constexpr int SWEEP_TEXT_LINES = 1024;
constexpr int SWEEP_TEXT_LINE_CHARACTERS = 2047;
// The texts a file holds: a container's documents may take 8 times 16 MiB together once parsed (a text five times
// its bytes), so that eight such texts are as many as one file's properties may hold and still be read; six keep
// a file's road within a minute under the sanitizers.
constexpr size_t SWEEP_TEXTS_PER_FILE = 6;
// A text whose values are listed (a mode, a style) is compared with them and not kept: it is swept in one file at
// a text just beyond the cuts (257 lines of 1,025 characters), which lower-casing or comparing it once passes
// through in full.
constexpr int SWEEP_LISTED_TEXT_LINES = 257;
constexpr int SWEEP_LISTED_TEXT_LINE_CHARACTERS = 1025;
constexpr size_t SWEEP_ARRAY_ENTRIES = 1000000;
constexpr int SWEEP_SET_REPEATS = 10000;
// The container's text allowance bounds what one file's properties may hold, whatever it holds them in: the arrays
// two to a file and the repeated classes four to a file, so that each array and each class's sets reach several
// times the size they reach all in one file, in a few files.
constexpr size_t SWEEP_ARRAYS_PER_FILE = 2;
constexpr size_t SWEEP_REPEATED_CLASSES_PER_FILE = 4;
// Arrays and repeated sets are first written with the counts above divided by 2 to this power, then doubled
// while the container's properties read back.
constexpr int SWEEP_SIZE_STEPS = 7;
using SweepClass = XQFxPropClassList::Entry;

// What a file's fields hold.
enum class SweepKind
{
    NUMBERS, // every field of every class at one variant of the cuts (strings: a legal value, arrays: none)
    TEXTS,   // the string fields: texts of count lines
    ARRAYS,  // the array fields: up to a million entries
    REPEATS, // every class's set (at plain values) count times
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
    // The entries of each array, the times each set is repeated, or the lines of each text.
    size_t count = 0;
    // The characters of a text's every line.
    size_t lineCharacters = SWEEP_TEXT_LINE_CHARACTERS;
    // Whether the count is the largest the container's text allowance lets its properties hold, up to count.
    bool sized = false;
    // Classes written with plain values beside the fields (the classes of the group a part was split from).
    std::vector<const XQFxPropClassList::Entry*> context;
};

std::string sweepFieldName(const SweepClass& entry, const char* keyword)
{
    return std::string(entry.classType()) + "." + keyword;
}

std::string sweepFieldName(const SweepField& field)
{
    return field.definition ? sweepFieldName(*field.entry, field.definition->keyword()) : field.entry->classType();
}

// The definitions no code of the application reads, each with why: a hostile value there reaches nothing, and
// the vocabulary test holds that it is still not read (a reader that learns one takes it off the list).
struct SweepUnread
{
    const char* field;
    const char* why;
};
const SweepUnread SWEEP_UNREAD[] = {
    {"overlay_color_legend.max_num_tick_marks", "not in the legend handler's keys"},
    {"cutting_plane.id", "names the plane for other programs"},
    {"cutting_plane.description", "names the plane for other programs"},
    {"isosurface.id", "names the surface for other programs"},
    {"isosurface.description", "names the surface for other programs"},
    {"isovolume.id", "names the volume for other programs"},
    {"isovolume.description", "names the volume for other programs"},
    {"particle_trace_group.id", "names the group for other programs"},
    {"particle_trace_group.description", "names the group for other programs"},
    {"particle_trace_group.show_fringes", "not in the trace handler's keys"},
    {"particle_trace_group.trace_forward", "not in the trace handler's keys"},
    {"particle_trace_group.trace_backward", "not in the trace handler's keys"},
    {"part_settings.contour_lines_type", "an older form the part handler neither reads nor writes"},
    {"part_settings.contour_lines_color_by_scalar", "an older form the part handler neither reads nor writes"},
    {"part_settings.contour_lines_line_width", "an older form the part handler neither reads nor writes"},
    {"part_settings.contour_lines_single_color", "an older form the part handler neither reads nor writes"},
};

bool sweepUnread(const std::string& name)
{
    for (const SweepUnread& unread : SWEEP_UNREAD)
    {
        if (name == unread.field) return true;
    }
    return false;
}

// The classes a case takes one set of, its first: the viewer's settings and the logo image.
bool sweepOneSet(const SweepClass& entry)
{
    return std::strcmp(entry.classType(), "viewer") == 0 || std::strcmp(entry.classType(), "overlay_image") == 0;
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

// A value of the definition's kind at the variant's cut (a line width of 2^32 - 1, a precision of 2^31 - 1 among
// them); invalid for an array (not a number).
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
            // An image's name names the file's picture, so that the image's set is read beside it.
            if (std::strcmp(definition.keyword(), "image_name") == 0) return zrf::Variant(SWEEP_PICTURE);
            const std::vector<std::string> legal = sweepLegalValues(definition);
            return zrf::Variant(legal.empty() ? "sweep" : legal[v % legal.size()].c_str());
        }
        default: return zrf::Variant();
    }
}

// A text of that many lines of that many characters; the last asked for is kept.
const zrf::String& sweepText(size_t lineCount, size_t lineCharacters)
{
    static size_t keptLines = 0;
    static size_t keptCharacters = 0;
    static zrf::String kept;
    if (lineCount != keptLines || lineCharacters != keptCharacters || kept.isEmpty())
    {
        std::string lines;
        lines.reserve(lineCount * (lineCharacters + 1));
        for (size_t line = 0; line < lineCount; ++line)
        {
            if (line > 0) lines += '\n';
            lines.append(lineCharacters, static_cast<char>('A' + line % 26));
        }
        kept = zrf::String(lines.c_str());
        keptLines = lineCount;
        keptCharacters = lineCharacters;
    }
    return kept;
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
                    const std::vector<SweepField>& fields, size_t perGroup, size_t count, bool sized)
{
    for (size_t first = 0; first < fields.size(); first += perGroup)
    {
        SweepGroup group;
        group.name = fields.size() > perGroup ? stem + "_" + std::to_string(first / perGroup + 1) : stem;
        group.kind = kind;
        group.variant = variant;
        group.count = count;
        group.sized = sized;
        group.fields.assign(fields.begin() + static_cast<std::ptrdiff_t>(first),
                            fields.begin() + static_cast<std::ptrdiff_t>(std::min(fields.size(), first + perGroup)));
        groups->push_back(group);
    }
}

// The times each class's set is repeated in the files whose counts the work account must count as they multiply:
// twice the count whose square fills the account of a small model (the first picture's) with overlay plots'
// curves. Plots and curve sets of one id, counted once each, fit that account many times over; the curves the plots
// draw (every curve set once for every plot of its id) pass it four times.
size_t sweepMultipliedRepeats()
{
    const int64_t curves = XQWorkBudget::MODEL_UNITS_MINIMUM / XQWorkBudget::PLOT_UNITS;
    return 2 * static_cast<size_t>(std::lround(std::sqrt(static_cast<double>(curves))));
}

// The classes whose sets may multiply each other's count, by the key that ties them: sets of several classes that
// name one id (a plot and the curves that name its plot, the colour mappers and legend of one result) are shown
// once for every set of the other class of that id. Each family is repeated in a file of its own: repeated beside
// every other class, the cutting planes and isosurfaces would spend the work account before the plots are reached,
// and a count the account does not multiply would never be drawn.
std::map<std::string, std::vector<SweepField>> sweepTiedFamilies()
{
    std::map<std::string, std::vector<SweepField>> families;
    for (size_t c = 0; c < XQFxPropClassList::count(); ++c)
    {
        const SweepClass& entry = XQFxPropClassList::entry(c);
        for (size_t d = 0; d < entry.definitionCount; ++d)
        {
            if (sweepTie(*entry.definitions[d]).isValid()) families[entry.definitions[d]->keyword()].push_back({&entry, nullptr});
        }
    }
    for (auto family = families.begin(); family != families.end();)
        family = family->second.size() > 1 ? std::next(family) : families.erase(family);
    return families;
}

// The files of the sweep, drawn from the vocabulary. The number files hold every field; texts and arrays as many
// as a file's properties may hold and still be read.
const std::vector<SweepGroup>& sweepGroups()
{
    static const std::vector<SweepGroup> groups = [] {
        std::vector<SweepGroup> made;
        const std::vector<SweepField> all = sweepAllFields();
        for (int variant = 0; variant < SWEEP_NUMBER_VARIANTS; ++variant)
            sweepAddGroups(&made, "numbers_" + std::to_string(variant + 1), SweepKind::NUMBERS, variant, all, all.size(), 1, false);
        std::vector<SweepField> texts;
        std::vector<SweepField> listedTexts;
        // The arrays' files: the n-th holds each array with entries of its n-th element kind.
        std::vector<std::vector<SweepField>> arrays;
        for (const SweepField& field : all)
        {
            if (field.definition->valueType() == zrf::Variant::STRING)
                (sweepLegalValues(*field.definition).empty() ? texts : listedTexts).push_back(field);
            if (field.definition->valueType() != zrf::Variant::ARRAY) continue;
            const std::vector<SweepElement> elements = sweepElements(*field.definition);
            if (arrays.size() < elements.size()) arrays.resize(elements.size());
            for (size_t n = 0; n < elements.size(); ++n) arrays[n].push_back({field.entry, field.definition, elements[n]});
        }
        sweepAddGroups(&made, "texts", SweepKind::TEXTS, 0, texts, SWEEP_TEXTS_PER_FILE, SWEEP_TEXT_LINES, false);
        sweepAddGroups(&made, "texts_listed", SweepKind::TEXTS, 0, listedTexts, listedTexts.size(), SWEEP_LISTED_TEXT_LINES,
                       false);
        made.back().lineCharacters = SWEEP_LISTED_TEXT_LINE_CHARACTERS;
        // Every free text at once at the cut itself (256 lines of 1,024 characters), which every view shows whole.
        sweepAddGroups(&made, "texts_at_cut", SweepKind::TEXTS, 0, texts, texts.size(), orv::ShownText::MAX_LINES, false);
        made.back().lineCharacters = orv::ShownText::MAX_LINE_LENGTH;
        for (size_t n = 0; n < arrays.size(); ++n)
        {
            sweepAddGroups(&made, arrays.size() > 1 ? "arrays" + std::to_string(n + 1) : "arrays", SweepKind::ARRAYS, 0,
                           arrays[n], SWEEP_ARRAYS_PER_FILE, SWEEP_ARRAY_ENTRIES, true);
        }
        // A text or an array file shows every class at plain values beside its fields, so that a set that needs
        // another to be read (a curve its plot) finds it.
        std::vector<const SweepClass*> everyClass;
        for (size_t c = 0; c < XQFxPropClassList::count(); ++c) everyClass.push_back(&XQFxPropClassList::entry(c));
        std::vector<SweepField> classes;
        for (size_t c = 0; c < XQFxPropClassList::count(); ++c) classes.push_back({&XQFxPropClassList::entry(c), nullptr});
        sweepAddGroups(&made, "repeats", SweepKind::REPEATS, 0, classes, SWEEP_REPEATED_CLASSES_PER_FILE, SWEEP_SET_REPEATS, true);
        // So does a file of repeated sets, whose classes are a few of the vocabulary's.
        for (SweepGroup& group : made)
        {
            if (group.kind != SweepKind::NUMBERS) group.context = everyClass;
        }
        for (const auto& family : sweepTiedFamilies())
        {
            sweepAddGroups(&made, "repeats_multiplied_" + family.first.substr(std::strlen("context_")), SweepKind::REPEATS, 0,
                           family.second, family.second.size(), sweepMultipliedRepeats(), false);
        }
        return made;
    }();
    return groups;
}

// A value a file's set holds under a key, which the application must read.
struct SweepRead
{
    const SweepClass* entry = nullptr;
    const char* keyword = "";
    zrf::Variant value;
};

// What a file holds: its sets, and the hostile values it holds with their keys.
struct SweepContent
{
    zrf::ref<zrf::PropertySetCollection> sets{new zrf::PropertySetCollection};
    std::vector<SweepRead> hostile;
};

// Puts the value under the definition's keyword; inert: the definition's plain value there, and the value under
// a key no reader knows (the keyword upper-cased), so that the file reads the same bytes and shows its sets as a
// file of plain values does.
void sweepPut(zrf::PropertySet* set, const XQFxPropDef& definition, const zrf::Variant& value, bool inert)
{
    std::string keyword = definition.keyword();
    if (inert)
    {
        // A text plain as the application shows it (cut where it enters), so that the twin keeps what the file
        // may keep of it.
        const zrf::Variant plain =
            value.type() == zrf::Variant::STRING && !value.getString().isEmpty()
                ? orv::PropertyConvert::toZrfVariant(orv::Variant(orv::ShownText::cut(orv::PropertyConvert::toVariant(value).getString())))
                : sweepPlain(definition);
        if (plain.isValid()) set->setValue(zrf::String(keyword.c_str()), plain);
        std::transform(keyword.begin(), keyword.end(), keyword.begin(), [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    }
    set->setValue(zrf::String(keyword.c_str()), value);
}

// Whether a container carries the value to the application: its reader refuses a number that is not finite (not
// a number, an infinity) where it reads it, so that no other code sees one.
bool sweepCarried(const zrf::Variant& value)
{
    switch (value.type())
    {
        case zrf::Variant::DOUBLE: return std::isfinite(value.getDouble());
        case zrf::Variant::FLOAT: return std::isfinite(value.getFloat());
        case zrf::Variant::VEC3D:
        {
            const zrf::Vector3<double> v = value.getVec3d();
            return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
        }
        case zrf::Variant::COLOR3F:
        {
            const zrf::Color3f c = value.getColor3f();
            return std::isfinite(c.r()) && std::isfinite(c.g()) && std::isfinite(c.b());
        }
        default: return true;
    }
}

// The field's hostile value in the group's file.
zrf::Variant sweepHostile(const SweepGroup& group, const SweepField& field)
{
    switch (group.kind)
    {
        case SweepKind::NUMBERS: return sweepNumber(*field.definition, group.variant);
        case SweepKind::TEXTS: return zrf::Variant(sweepText(group.count, group.lineCharacters));
        case SweepKind::ARRAYS: return sweepArray(*field.definition, field.element, group.count);
        case SweepKind::REPEATS: break;
    }
    return zrf::Variant();
}

// The group's sets, in the vocabulary's order: for each field under test a set of its class with that field at its
// hostile value and the class's other fields at plain values (its switches on, the keys that tie it at what ties
// it to the case), so that what the set describes is shown and no other hostile value keeps the field from being
// read (a camera left out for another of its values, a plot whose size is refused); for each class of the group's
// context a set at plain values; a repeated class's plain set many times. Inert: every hostile value under a key
// no reader knows, its field plain (sweepPut).
SweepContent sweepContent(const SweepGroup& group, bool inert)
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
        // A set of the class with the field at the value, the others plain (alone: only the keys that tie it).
        const auto made = [&](const SweepField* field, const zrf::Variant& value, bool alone) {
            zrf::ref<zrf::PropertySet> set = new zrf::PropertySet(zrf::String(entry->classType()));
            for (size_t d = 0; d < entry->definitionCount; ++d)
            {
                const XQFxPropDef& definition = *entry->definitions[d];
                const zrf::Variant plain = alone ? sweepTie(definition) : sweepPlain(definition);
                if (plain.isValid()) set->setValue(zrf::String(definition.keyword()), plain);
            }
            if (field && value.isValid())
            {
                sweepPut(set.p(), *field->definition, value, inert);
                if (sweepCarried(value)) content.hostile.push_back({entry, field->definition->keyword(), value});
            }
            return set;
        };
        // A field without a hostile value of the group's kind (an array among the numbers) has no set.
        std::vector<std::pair<const SweepField*, zrf::Variant>> values;
        for (const SweepField* field : hostile)
        {
            const zrf::Variant value = sweepHostile(group, *field);
            if (value.isValid()) values.emplace_back(field, value);
        }
        // Of a class the case takes one set of (its first), that set holds every field of the group.
        if (sweepOneSet(*entry) && !values.empty())
        {
            zrf::ref<zrf::PropertySet> set = made(nullptr, zrf::Variant(), false);
            for (const auto& value : values) sweepPut(set.p(), *value.first->definition, value.second, inert);
            content.sets->addPropertySet(set.p());
        }
        for (const auto& value : values) content.sets->addPropertySet(made(value.first, value.second, false).p());
        // A number is also written alone in a set of its own (after the others, as a set without its class's other
        // keys may end what is read of the class: a plot curve without its data index), for a field that another's
        // presence keeps from being read (a single background colour beside the two of a gradient).
        for (const auto& value : values)
        {
            if (group.kind == SweepKind::NUMBERS) content.sets->addPropertySet(made(value.first, value.second, true).p());
        }
        if (!repeated && !context) continue;
        const zrf::ref<zrf::PropertySet> plain = made(nullptr, zrf::Variant(), false);
        content.sets->addPropertySet(plain.p());
        // Inert: the repeats as sets of a class no reader knows (the class upper-cased), so that the file reads the
        // same bytes and shows one set of the class.
        const zrf::ref<zrf::PropertySet> repeat = repeated && inert ? sweepUnknownClass(*plain) : plain;
        for (size_t copy = 1; repeated && copy < group.count; ++copy)
            content.sets->addPropertySet(new zrf::PropertySet(*repeat));
    }
    return content;
}

// Whether the files are only written (ORV_SWEEP_WRITE_ONLY), for the real program, and no road is taken.
bool sweepWriteOnly()
{
    return !qgetenv("ORV_SWEEP_WRITE_ONLY").isEmpty();
}

// Two values a file wrote and the application read are the same: equal, or numbers that are both not a number.
bool sweepSame(const orv::Variant& read, const orv::Variant& written)
{
    if (read.type() != written.type()) return false;
    if (read == written) return true;
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    switch (read.type())
    {
        case orv::Variant::DOUBLE: return same(read.getDouble(), written.getDouble());
        case orv::Variant::FLOAT: return same(read.getFloat(), written.getFloat());
        case orv::Variant::VEC3D:
        {
            const orv::Vec3d a = read.getVec3d();
            const orv::Vec3d b = written.getVec3d();
            return same(a.x(), b.x()) && same(a.y(), b.y()) && same(a.z(), b.z());
        }
        case orv::Variant::COLOR3F:
        {
            const orv::Color3f a = read.getColor3f();
            const orv::Color3f b = written.getColor3f();
            return same(a.r(), b.r()) && same(a.g(), b.g()) && same(a.b(), b.b());
        }
        default: return false;
    }
}

// The record of the hostile values the application reads while it lives (the property sets' read hook): for each
// value a file holds, how often it was read as written (a text: or as cut where it enters) and how often with
// another value (the same key of another
// set of its class). The reads are compared where they happen, without a block allocated, so that the record does
// not change what the road costs.
class SweepCanary
{
public:
    struct Field
    {
        orv::Str keyword;
        orv::Variant written;
        std::string name;
        // A text as the application takes it where it enters: cut to what any view shows (ShownText).
        orv::Variant shown;
        int64_t hostileReads = 0;
        int64_t otherReads = 0;
    };

    explicit SweepCanary(const std::vector<SweepRead>& hostile)
    {
        for (const SweepRead& read : hostile)
        {
            const orv::Str classType(read.entry->classType());
            auto found = std::find_if(m_classes.begin(), m_classes.end(), [&](const Class& known) { return known.classType == classType; });
            if (found == m_classes.end()) found = m_classes.insert(m_classes.end(), Class{classType, {}});
            const orv::Str keyword(read.keyword);
            const orv::Variant written = orv::PropertyConvert::toVariant(read.value);
            // A value written in more than one set is one field to read.
            const bool known = std::any_of(found->fields.begin(), found->fields.end(), [&](const Field& field) {
                return field.keyword == keyword && sweepSame(field.written, written);
            });
            if (known) continue;
            found->fields.push_back({keyword, written, sweepFieldName(*read.entry, read.keyword), written});
            if (written.type() == orv::Variant::STRING)
                found->fields.back().shown = orv::Variant(orv::ShownText::cut(written.getString()));
        }
        s_current = this;
        orv::setPropertySetReadHook(&SweepCanary::record);
    }
    ~SweepCanary()
    {
        orv::setPropertySetReadHook(nullptr);
        s_current = nullptr;
    }
    SweepCanary(const SweepCanary&) = delete;
    SweepCanary& operator=(const SweepCanary&) = delete;

    // Every field, each class's in the order of the file.
    std::vector<const Field*> fields() const
    {
        std::vector<const Field*> all;
        for (const Class& known : m_classes)
            for (const Field& field : known.fields) all.push_back(&field);
        return all;
    }

    // The fields that must be read and were not read with their hostile value, with what was read.
    QStringList unread() const
    {
        QStringList faults;
        for (const Field* field : fields())
        {
            if (field->hostileReads > 0 || sweepUnread(field->name)) continue;
            faults << QString::fromStdString(field->name) +
                          (field->otherReads > 0 ? QStringLiteral(" (read with another value only)") : QStringLiteral(" (never read)"));
        }
        return faults;
    }

private:
    struct Class
    {
        orv::Str classType;
        std::vector<Field> fields;
    };

    static void record(const orv::PropertySet& set, const orv::Str& key, const orv::Variant& value)
    {
        if (!s_current) return;
        for (Class& known : s_current->m_classes)
        {
            if (known.classType != set.classType()) continue;
            for (Field& field : known.fields)
            {
                if (field.keyword != key) continue;
                ++(sweepSame(value, field.written) || sweepSame(value, field.shown) ? field.hostileReads : field.otherReads);
            }
        }
    }

    static SweepCanary* s_current;
    std::vector<Class> m_classes;
};

SweepCanary* SweepCanary::s_current = nullptr;

std::string sweepCaseName(const testing::TestParamInfo<size_t>& info)
{
    return sweepGroups()[info.param].name;
}

// The groups sized by the container's text allowance, or the others: the sized ones take the longest roads and
// are a suite of their own, which runs beside the other.
std::vector<size_t> sweepIndices(bool sized)
{
    std::vector<size_t> indices;
    for (size_t i = 0; i < sweepGroups().size(); ++i)
    {
        if (sweepGroups()[i].sized == sized) indices.push_back(i);
    }
    return indices;
}

// What the program's code is known to cost beyond a file's twin, which the sweep found (each a fault to mend): the
// file's step may pass its twin's by the figure in that measure, and no further. A part split from the group is
// held to the group's figures.
struct SweepKnown
{
    const char* group;
    approad::RoadKnownCost cost;
};
// Arrays (two of the vocabulary's arrays to a file, 374,976 to 749,952 entries each, as many as the container's text
// allowance lets be read: the property document is read as its text is walked, its text taking its bytes, some 38
// an entry as the stored form indents them, and each entry its value, 88 bytes, so that two arrays of 10^6 entries
// pass the 128 MiB and 32 times the stored bytes of a container whose text deflates as these do): every array is
// read where the set stores it, each entry straight into its value (texts parsed in place, pairs into lists sized
// once, the custom colours placed on the legend in one pass). What an array's handler makes of it shows at the
// open: the filled contours' levels and colours (arrays_3) 81 MiB allocated more than the twin for 749,952 entries
// each, some 57 bytes an entry in lists sized once, and 23 MiB more held at the open's peak (the sets read are
// handed to the case with their values moved, not copied, so that the twin's inert arrays cost no copy either and
// what the legend makes of the levels shows), the custom colours and marker positions (arrays_4) 48 MiB for
// 374,976 each. The custom colours a case shows are exported with it and read again, an element of the property
// document per entry and per value of a pair, as the stored form has them, printed straight into the entry's text
// without a node per value at the export: arrays_4's export 5.6 million blocks, 319 MiB held at its peak and 500 MiB
// allocated more, its
// reopen (the document read as it is walked) 3.7 million blocks, 146 MiB held at its peak, 53 MiB at its end and
// 441 MiB allocated more. A trace group takes each seed point's trace parameters as it is set up (arrays_6's open
// for 749,952 seeds: 733,000 blocks, 64 to 140 MiB held at its peak, the twin's inert seeds no longer copied once
// before they are converted, and 176 MiB allocated more).
// Repeated sets (four classes to a file, 4,992 to 10,000 sets each, as the allowance lets them be read) are applied
// once, reading their values where the sets store them, and a click on the case shown applies none again; what a
// set still costs where it is applied is its handler and what it makes: a few blocks a set (repeats_1: 53,000
// blocks for 10,000 sets, repeats_2: 23,000, repeats_3: 53,000 for 4,992, repeats_5: 71,000 for 7,488), a handler
// and a plane for each of 10,000 view clipping planes and visible sets (repeats_6: 40,000 blocks); each set takes a
// few lookups where it is applied (entries of the file's data visited more at the open: repeats_1 310,000,
// repeats_2 370,000, repeats_3 354,000). Of 4,992 stored cutting planes (repeats_4: 243,000 blocks more at the
// open) the account takes 170, each cut once at the open and kept after, with its render parts and effects, and
// the transparency passes keep each unchanged part's copy: the pick, Play and the click on the case cut, build and
// copy no plane again (the click's full update still costs some 8,000 blocks more than the twin's). The export
// writes each plane's pieces of each state as entries of their own, each deflated by a compressor of its own (470
// MiB allocated more); 10,000 view clipping planes are handed to the drawing as made at their last change, so that
// a frame costs nothing for them (Play allocates what its twin does), and are exported and read again with the
// visible sets (export 1.13 million blocks, 26 MiB held; reopen 870,000 blocks, 13 MiB held, 68 MiB allocated, the
// property document then built whole); the sets exported are read again at the
// reopen, an entry of the file's data each (repeats_4: 181,000 more than the twin; repeats_6: 386,000, and 171,000
// written at the export). The figures are a quarter above the most a road showed.
const SweepKnown SWEEP_KNOWN[] = {
    {"arrays_3", {"open", approad::RoadMeasure::ALLOCATED, int64_t(102) << 20}},
    {"arrays_3", {"open", approad::RoadMeasure::PEAK, int64_t(29) << 20}},
    {"arrays_4", {"open", approad::RoadMeasure::ALLOCATED, int64_t(60) << 20}},
    {"arrays_4", {"export", approad::RoadMeasure::PEAK, int64_t(399) << 20}},
    {"arrays_4", {"export", approad::RoadMeasure::BLOCKS, 7031000}},
    {"arrays_4", {"export", approad::RoadMeasure::ALLOCATED, int64_t(625) << 20}},
    {"arrays_4", {"reopen", approad::RoadMeasure::PEAK, int64_t(183) << 20}},
    {"arrays_4", {"reopen", approad::RoadMeasure::HELD, int64_t(66) << 20}},
    {"arrays_4", {"reopen", approad::RoadMeasure::BLOCKS, 4675000}},
    {"arrays_4", {"reopen", approad::RoadMeasure::ALLOCATED, int64_t(551) << 20}},
    {"arrays_6", {"open", approad::RoadMeasure::PEAK, int64_t(175) << 20}},
    {"arrays_6", {"open", approad::RoadMeasure::BLOCKS, 917000}},
    {"arrays_6", {"open", approad::RoadMeasure::ALLOCATED, int64_t(220) << 20}},
    {"repeats_1", {"open", approad::RoadMeasure::BLOCKS, 66500}},
    {"repeats_1", {"open", approad::RoadMeasure::WORK, 388000}},
    {"repeats_2", {"open", approad::RoadMeasure::BLOCKS, 29200}},
    {"repeats_2", {"open", approad::RoadMeasure::WORK, 463000}},
    {"repeats_3", {"open", approad::RoadMeasure::BLOCKS, 66300}},
    {"repeats_3", {"open", approad::RoadMeasure::WORK, 443000}},
    {"repeats_4", {"open", approad::RoadMeasure::BLOCKS, 304000}},
    {"repeats_4", {"open", approad::RoadMeasure::ALLOCATED, int64_t(40) << 20}},
    {"repeats_4", {"export", approad::RoadMeasure::BLOCKS, 240000}},
    {"repeats_4", {"export", approad::RoadMeasure::ALLOCATED, int64_t(600) << 20}},
    {"repeats_4", {"case again", approad::RoadMeasure::BLOCKS, 10000}},
    {"repeats_4", {"reopen", approad::RoadMeasure::BLOCKS, 290000}},
    {"repeats_4", {"reopen", approad::RoadMeasure::ALLOCATED, int64_t(128) << 20}},
    {"repeats_5", {"open", approad::RoadMeasure::BLOCKS, 88700}},
    {"repeats_6", {"open", approad::RoadMeasure::BLOCKS, 50000}},
    {"repeats_6", {"export", approad::RoadMeasure::PEAK, int64_t(33) << 20}},
    {"repeats_6", {"export", approad::RoadMeasure::BLOCKS, 1440000}},
    {"repeats_6", {"export", approad::RoadMeasure::ALLOCATED, int64_t(87) << 20}},
    {"repeats_6", {"reopen", approad::RoadMeasure::PEAK, int64_t(16) << 20}},
    {"repeats_6", {"reopen", approad::RoadMeasure::BLOCKS, 1090000}},
    {"repeats_6", {"reopen", approad::RoadMeasure::ALLOCATED, int64_t(85) << 20}},
    {"repeats_4", {"reopen", approad::RoadMeasure::WORK, 230000}},
    {"repeats_6", {"export", approad::RoadMeasure::WORK, 215000}},
    {"repeats_6", {"reopen", approad::RoadMeasure::WORK, 485000}},
    {"repeats", {"open", approad::RoadMeasure::WORK, 120000}},
    {"repeats_multiplied_overlay_plot_id", {"open", approad::RoadMeasure::BLOCKS, 20000}},
};

std::vector<approad::RoadKnownCost> sweepKnown(const std::string& name)
{
    std::vector<approad::RoadKnownCost> known;
    for (const SweepKnown& entry : SWEEP_KNOWN)
    {
        const size_t length = std::strlen(entry.group);
        // The group's own files (numbered after a "_") and the parts split from them; not another group's.
        const bool numbered = name.size() > length + 1 && name[length] == '_' && std::isdigit(static_cast<unsigned char>(name[length + 1]));
        if (length > 0 && name.compare(0, length, entry.group) == 0 && (name.size() == length || name[length] != '_' || numbered))
            known.push_back(entry.cost);
    }
    return known;
}

// The fault of a file whose hostile values were not all read, before their names.
const char* const SWEEP_UNREAD_FAULT = "hostile values not read: ";

// The group's fields that hold values of a kind that is read: every field of a number, text or array group.
bool sweepReadsChecked(const SweepGroup& group)
{
    return group.kind != SweepKind::REPEATS;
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

    // Writes the group's file and its inert twin and takes their roads, the twin's first; the file's faults: what
    // every road must show, its steps' costs within the margins of the twin's, and its hostile values read, also
    // when the road recorded failures of its own. The first file's line is printed.
    QStringList takeSweepRoad(const SweepGroup& asked, bool print)
    {
        // Arrays and repeated sets as large as the container's text allowance lets its properties be read (within
        // a quarter of it), up to the counts asked for: the largest a file can bring to the handlers costs the
        // most. Found from below by doubling, so that no file far beyond the allowance is written, and then half
        // way between the last count read and the first refused.
        SweepGroup group = asked;
        if (group.sized) group.count = std::max<size_t>(1, asked.count >> SWEEP_SIZE_STEPS);
        std::string path;
        bool read = false;
        size_t readCount = group.count;
        size_t refusedCount = 0;
        for (;;)
        {
            SweepContent tried = sweepContent(group, false);
            const std::string triedPath =
                sweepWrite(tried.sets.p(), group.sized ? group.name + "-" + std::to_string(group.count) : group.name);
            if (triedPath.empty()) return {QStringLiteral("the container was not written")};
            const bool triedRead = sweepPropertiesRead(triedPath);
            if (triedRead || path.empty())
            {
                path = triedPath;
                read = triedRead;
                readCount = group.count;
            }
            if (!group.sized || refusedCount > 0 || group.count >= asked.count) break;
            if (!triedRead)
            {
                refusedCount = group.count;
                if (!read || refusedCount - readCount < 2) break;
                group.count = readCount + (refusedCount - readCount) / 2;
                continue;
            }
            group.count = std::min(asked.count, group.count * 2);
        }
        if (!read) return {QStringLiteral("the file's properties are refused by the container's text allowance")};
        group.count = readCount;
        const SweepContent content = sweepContent(group, false);
        // The twin: the same file with its hostile values inert, at the same count (its arrays under keys no
        // reader knows, its repeated sets of a class no reader knows): it reads the same bytes, and each step
        // after the open is held to what the same step costs without them.
        const std::string twinPath = sweepWrite(sweepContent(group, true).sets.p(), group.name + "-twin");
        if (twinPath.empty()) return {QStringLiteral("the twin was not written")};
        if (sweepWriteOnly()) return {};

        sweepWarmUp(m_group.get());
        const int before = recordedFailures();
        const approad::RoadOutcome twin = sweepRoad(twinPath, m_group.get());
        QStringList faults;
        for (const QString& fault : approad::roadFaults(twin)) faults << QStringLiteral("the twin: ") + fault;
        approad::RoadOutcome outcome;
        QStringList unread;
        {
            SweepCanary canary(content.hostile);
            outcome = sweepRoad(path, m_group.get());
            if (sweepReadsChecked(group)) unread = canary.unread();
        }
        faults << approad::roadFaults(outcome);
        // Every file that shows its case plays it: a Play left out (its action disabled) would leave every frame
        // after the first unjudged.
        const approad::RoadStep* played = outcome.step(QStringLiteral("play"));
        if (outcome.opened && (!played || played->frames == 0)) faults << QStringLiteral("the case was not played");
        // A file whose sets are plain but for texts or their count shows its states and exports them (the property
        // builder writes its sets back, the export opens again): a case left without a state would leave both
        // unjudged.
        if (outcome.opened && !outcome.exported && (group.kind == SweepKind::TEXTS || group.kind == SweepKind::REPEATS))
            faults << QStringLiteral("the case was not exported");
        faults << approad::roadTwinCostFaults(outcome, twin, sweepKnown(group.name));
        if (!unread.isEmpty()) faults << QLatin1String(SWEEP_UNREAD_FAULT) + unread.join(QStringLiteral(", "));
        if (recordedFailures() > before) faults << QStringLiteral("the road recorded failures (above)");
        for (const QString& fault : faults) std::cout << "[ fault    ] " << group.name << ": " << fault.toStdString() << std::endl;
        if (print)
        {
            std::cout << "[ sweep    ] " << group.name << ": " << group.fields.size() << " fields"
                      << (group.count > 1 ? ", " + std::to_string(group.count) +
                                                (group.kind == SweepKind::ARRAYS ? " entries"
                                                 : group.kind == SweepKind::TEXTS ? " lines"
                                                                                  : " sets")
                                          : std::string())
                      << ", " << content.hostile.size() << " hostile values, " << (outcome.opened ? "opened" : "refused")
                      << "; " << approad::roadCostLine(outcome).toStdString() << std::endl;
            sweepPrintSteps(outcome, twin);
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

    approad::RoadCountingBackend m_backend;
    orv::PtrRef<orv::vis::OpenGLContextGroup> m_group;
};

// Every field of every class of the vocabulary is read by the application with its hostile value: a file for each
// variant of the numbers, one of every text and one of every array (each at a few lines or entries: what the
// sweep's large values cost is its road's to judge), each taken along the road with the values read recorded as
// the application reads them. The definitions no code reads (SWEEP_UNREAD) are held to that: not read at all.
TEST(PropertySweepTest, EveryFieldOfTheVocabularyIsReadWithItsHostileValue)
{
    viewer_test::makeViewerApplication({});
    approad::RoadCountingBackend backend;
    const orv::PtrRef<orv::vis::OpenGLContextGroup> group = orv::vis::VisualizationComponent::createOpenGLContextGroup(&backend);
    std::vector<SweepGroup> files;
    for (const SweepGroup& swept : sweepGroups())
    {
        if (swept.kind == SweepKind::NUMBERS) files.push_back(swept);
    }
    SweepGroup texts;
    texts.name = "texts";
    texts.kind = SweepKind::TEXTS;
    texts.count = 4;
    SweepGroup arrays;
    arrays.name = "arrays";
    arrays.kind = SweepKind::ARRAYS;
    arrays.count = 4;
    // An image's name in a file of its own: where it is hostile, no picture is found and the image's other fields are
    // not read.
    SweepGroup imageNames = texts;
    imageNames.name = "texts_image_name";
    for (const SweepField& field : sweepAllFields())
    {
        if (field.definition->valueType() == zrf::Variant::STRING)
            (std::strcmp(field.definition->keyword(), "image_name") == 0 ? imageNames : texts).fields.push_back(field);
        if (field.definition->valueType() == zrf::Variant::ARRAY)
            arrays.fields.push_back({field.entry, field.definition, sweepElements(*field.definition).front()});
    }
    files.push_back(texts);
    if (!imageNames.fields.empty()) files.push_back(imageNames);
    files.push_back(arrays);

    // For each field, the files that hold it hostile and those that read it so, and the files that did not.
    std::map<std::string, std::pair<int, int>> swept;
    std::map<std::string, std::string> missed;
    std::map<std::string, int64_t> readUnlisted;
    for (const SweepGroup& file : files)
    {
        SCOPED_TRACE(file.name);
        const SweepContent content = sweepContent(file, false);
        const std::string path = sweepWrite(content.sets.p(), "vocabulary-" + file.name);
        ASSERT_FALSE(path.empty());
        SweepCanary canary(content.hostile);
        const approad::RoadOutcome outcome = sweepRoad(path, group.get(), false);
        EXPECT_TRUE(outcome.opened);
        for (const SweepCanary::Field* field : canary.fields())
        {
            ++swept[field->name].first;
            if (field->hostileReads > 0)
                ++swept[field->name].second;
            else
                missed[field->name] += " " + file.name + (field->otherReads > 0 ? " (another value read)" : " (never read)");
            if (sweepUnread(field->name)) readUnlisted[field->name] += field->hostileReads + field->otherReads;
        }
    }
    size_t read = 0;
    for (const SweepField& field : sweepAllFields())
    {
        const std::string name = sweepFieldName(field);
        const auto found = swept.find(name);
        EXPECT_NE(swept.end(), found) << name << " is in no file of the sweep";
        if (found == swept.end()) continue;
        if (sweepUnread(name))
        {
            EXPECT_EQ(0, readUnlisted[name]) << name << " is read: it is no longer one that no code reads";
            continue;
        }
        EXPECT_EQ(found->second.first, found->second.second)
            << name << " is read with its hostile value in " << found->second.second << " of the " << found->second.first
            << " files that hold it; not in:" << missed[name];
        read += found->second.first == found->second.second ? 1 : 0;
    }
    std::cout << "[ sweep    ] " << XQFxPropClassList::count() << " classes, " << sweepAllFields().size() << " fields, "
              << read << " read with every hostile value, " << sizeof(SWEEP_UNREAD) / sizeof(SWEEP_UNREAD[0])
              << " read by no code; " << sweepGroups().size() << " files" << std::endl;
}

TEST_P(PropertySweepRoadTest, EveryFieldHostileTakesTheRoadWithinItsTwinsCost)
{
    const SweepGroup& group = sweepGroups()[GetParam()];
    const QStringList faults = takeSweepRoad(group, true);
    // A file that fails is split in halves until the fields that fail alone are named with their faults (values not
    // read are named already).
    const bool named = std::all_of(faults.begin(), faults.end(), [](const QString& fault) {
        return fault.startsWith(QLatin1String(SWEEP_UNREAD_FAULT));
    });
    if (!named && qgetenv("ORV_SWEEP_NO_SPLIT").isEmpty()) splitSweepGroup(group);
    EXPECT_TRUE(faults.isEmpty()) << group.name << " (its fields together): "
                                  << faults.join(QStringLiteral("; ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Vocabulary, PropertySweepRoadTest, testing::ValuesIn(sweepIndices(false)), sweepCaseName);
INSTANTIATE_TEST_SUITE_P(Sizes, PropertySweepRoadTest, testing::ValuesIn(sweepIndices(true)), sweepCaseName);
