/*
 * Picks plain values for property definitions, writes property sets into a container and takes
 * that file along the application's road, so that its cost can be printed beside a twin's.
 * sweepPlain chooses a value, asking sweepTie first and sweepLegalValues for free strings.
 * sweepWrite turns a collection of sets into a file, whose path goes on to sweepPropertiesRead or
 * sweepRoad, and sweepPrintSteps sets two outcomes side by side. The environment decides, through
 * sweepOutputFolder, whether a file is also kept. sweepWarmUp has to run before the first measured
 * road.
 */
#include "PropertySweepSupport.h"

#include "CaseFileTestFiles.h"
#include "RoadHeapMeter.h"

#include "cmxFileInterfaceXQFx.h"

#include "LibCore/zrfPropertySetCollection.h"
#include "LibCore/zrfString.h"

#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>
#include <map>

namespace propsweep {

const char* const SWEEP_PICTURE = "sweep_picture";

// Pieces keep their listed order, so front() is the first value of the definition. Null or empty
// text gives an empty list. For "a, b" the first piece ends at 1, the next search starts at 3 and
// "b" runs to the end. A separator at the very end adds no empty value.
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

// The prefix alone marks a key as tying. A context_ key that is neither INT nor UINT also comes
// back invalid, and sweepPlain then gives it a value by its type like other keys.
zrf::Variant sweepTie(const XQFxPropDef& definition)
{
    const std::string keyword = definition.keyword();
    if (keyword.compare(0, 8, "context_") != 0) return zrf::Variant();
    const int value = keyword == "context_geometry_index" ? 0 : 1;
    switch (definition.valueType())
    {
        case zrf::Variant::INT: return zrf::Variant(value);
        case zrf::Variant::UINT: return zrf::Variant(static_cast<unsigned int>(value));
        default: return zrf::Variant();
    }
}

// The order of the tests matters: ties, then keys known by name, then a value by type. Without it
// context_geometry_index would get the general 1 instead of 0. A type with no case below gives an
// invalid variant.
zrf::Variant sweepPlain(const XQFxPropDef& definition)
{
    const zrf::Variant tie = sweepTie(definition);
    if (tie.isValid()) return tie;
    // A plot curve draws the case's plot data (its first plot, "Force" over "Time") in a plot large enough to show
    // its curves, over the data's ranges.
    const std::string keyword = definition.keyword();
    static const std::map<std::string, zrf::Variant> plots = {
        {"plot_data_index", zrf::Variant(0u)}, {"plot_data_variable_index_x", zrf::Variant(0u)},
        {"plot_data_variable_index_y", zrf::Variant(1u)}, {"width", zrf::Variant(200u)}, {"height", zrf::Variant(150u)},
        {"x_axis_range_min", zrf::Variant(0.0)}, {"x_axis_range_max", zrf::Variant(1.0)},
        {"y_axis_range_min", zrf::Variant(0.0)}, {"y_axis_range_max", zrf::Variant(20.0)}};
    const auto plot = plots.find(keyword);
    // Name and type must both match. A DOUBLE property called width does not get the unsigned 200
    // but falls through to 0.5.
    if (plot != plots.end() && plot->second.type() == definition.valueType()) return plot->second;
    // The case has no transformation or visibility result: a selection that asks for one loads no state, and a
    // case without a state neither chooses states nor exports.
    if (keyword == "transformation_result" || keyword == "visibility_result") return zrf::Variant(false);
    switch (definition.valueType())
    {
        case zrf::Variant::INT: return zrf::Variant(1);
        case zrf::Variant::UINT: return zrf::Variant(1u);
        case zrf::Variant::DOUBLE: return zrf::Variant(0.5);
        case zrf::Variant::FLOAT: return zrf::Variant(0.5f);
        case zrf::Variant::BOOL: return zrf::Variant(true);
        case zrf::Variant::VEC3D:
        {
            // A camera looks from its eye at its reference point with its up vector across the line of sight.
            if (keyword == "vrp") return zrf::Variant(zrf::Vector3<double>(0.0, 0.0, 0.0));
            if (keyword == "vup") return zrf::Variant(zrf::Vector3<double>(0.0, 1.0, 0.0));
            // Other vectors get (0, 0, 1). An eye there looks at the origin along -z, at right
            // angles to the up vector, so the view is not degenerate.
            return zrf::Variant(zrf::Vector3<double>(0.0, 0.0, 1.0));
        }
        case zrf::Variant::COLOR3F: return zrf::Variant(zrf::Color3f(0.5f, 0.25f, 1.0f));
        case zrf::Variant::STRING:
        {
            // A colour mapper reads its own colours only in the custom scheme.
            if (std::strcmp(definition.keyword(), "color_scheme") == 0) return zrf::Variant("custom");
            if (std::strcmp(definition.keyword(), "image_name") == 0) return zrf::Variant(SWEEP_PICTURE);
            // Where legal values are listed the first one is taken; "sweep" is used only for a
            // definition that lists none.
            const std::vector<std::string> legal = sweepLegalValues(definition);
            return zrf::Variant(legal.empty() ? "sweep" : legal.front().c_str());
        }
        default: return zrf::Variant();
    }
}

zrf::ref<zrf::PropertySet> sweepUnknownClass(const zrf::PropertySet& set)
{
    std::string classType = set.classType().toStdString();
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char outside ASCII can have.
    std::transform(classType.begin(), classType.end(), classType.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    zrf::ref<zrf::PropertySet> copy = new zrf::PropertySet(zrf::String(classType.c_str()));
    const std::vector<zrf::String> keys = set.allKeys();
    const std::vector<zrf::Variant> values = set.allValues();
    // Keys and values are paired by index, so both lists must come from the same unchanged set.
    for (size_t k = 0; k < keys.size(); ++k) copy->setValue(keys[k], values[k]);
    return copy;
}

// The result is a null string when the variable is unset or empty, or when the folder cannot be
// made. mkpath also succeeds for a folder that exists, so repeated calls give the same path.
QString sweepOutputFolder()
{
    const QByteArray named = qgetenv("ORV_SWEEP_OUTPUT_DIR");
    if (named.isEmpty() || !QDir().mkpath(QString::fromLocal8Bit(named))) return QString();
    const QDir folder(QString::fromLocal8Bit(named));
    const QString control = QString::fromLatin1(approad::ROAD_CONTROL_FILE);
    // The control is copied only once per folder. A failed copy is not reported, and the folder is
    // still returned.
    if (!folder.exists(control)) QFile::copy(approad::roadDataFile(control), folder.filePath(control));
    return folder.absolutePath();
}

// Null sets are allowed and give the case without properties, as sweepWarmUp uses it. The returned
// path is the kept copy if there is one, otherwise the file as first written.
std::string sweepWrite(const zrf::PropertySetCollection* sets, const std::string& name, const SweepContainerWriter& writer)
{
    first_picture::ContainerCase written;
    written.name = name;
    written.properties = sets;
    // The case holds a plot's data, so that its overlay plot curves are drawn, and the picture its overlay images
    // name.
    written.plotData = true;
    written.pictures = {SWEEP_PICTURE};
    const std::string path = writer ? writer(written) : casefiles::container({written}, std::string());
    const QString folder = sweepOutputFolder();
    if (path.empty() || folder.isEmpty()) return path;
    const QString kept = QDir(folder).filePath(QString::fromStdString("sweep-" + name + ".xqfx"));
    // QFile::copy does not overwrite, so a file kept by an earlier run under the same name has to
    // go first.
    QFile::remove(kept);
    // A failed copy does not fail the write: the caller still gets the path of the original file.
    return QFile::copy(QString::fromStdString(path), kept) ? kept.toStdString() : path;
}

// False covers three cases: the file does not open, it has no first model, or the collection is
// still empty after reading. A file written without sets is therefore no use as a positive check.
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

// The file is set as the command line's before the road starts, because the road takes no path
// itself. Without costed the meter is null.
approad::RoadOutcome sweepRoad(const std::string& path, orv::vis::OpenGLContextGroup* group, bool costed)
{
    approad::setCommandLineFile(QString::fromStdString(path));
    return approad::takeApplicationRoad(group, costed ? approad::roadHeapMeter() : nullptr);
}

void sweepWarmUp(orv::vis::OpenGLContextGroup* group)
{
    static bool warmed = false;
    if (warmed) return;
    // Set before the road is taken, so a warm-up that fails is not tried again by later calls.
    warmed = true;
    sweepRoad(sweepWrite(nullptr, "control"), group, false);
}

// Steps are matched by name, not by position, so the two roads may differ in length. A step the
// twin lacks prints "none"; a step only the twin has is not printed.
void sweepPrintSteps(const approad::RoadOutcome& outcome, const approad::RoadOutcome& twin)
{
    for (const approad::RoadStep& step : outcome.steps)
    {
        const approad::RoadStep* same = twin.step(step.name);
        std::cout << "[ step     ] " << step.name.toStdString() << ": " << step.peakBytes << " bytes, " << step.heldBytes
                  << " kept, " << step.allocations << " blocks, " << step.allocatedBytes << " bytes allocated, "
                  << step.workUnits << " units, " << step.dataWork << " work, " << step.frames << " frames, " << step.seconds
                  << " s; twin "
                  << (same ? std::to_string(same->peakBytes) + " bytes, " + std::to_string(same->heldBytes) + " kept, " +
                                 std::to_string(same->allocations) + " blocks, " + std::to_string(same->allocatedBytes) +
                                 " bytes allocated, " + std::to_string(same->workUnits) + " units, " +
                                 std::to_string(same->dataWork) + " work, " + std::to_string(same->frames) + " frames, " +
                                 std::to_string(same->seconds) + " s"
                           : std::string("none"))
                  << std::endl;
    }
}

} // namespace propsweep
