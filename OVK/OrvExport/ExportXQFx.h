#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/Str.h"

#include <cstddef>
#include <vector>

namespace orv {

class Image;
class ImageResources;
class PropertySetCollection;

namespace ug {
class UnstructGridModel;
class XQFxMemoryFile;
} // namespace ug

namespace exp {

class ExportXQFxPrivate;

// Writes one grid model as a case of an XQFx container, in a file or in memory: the model's current frames,
// the property sets and images given, the viewer defaults among them, a snapshot, 2D plots, user text files
// and an optional logo. Settings and contents stay in the exporter across saves, so a second save writes them
// again. A save needs ExportComponent::initialize first.
class ExportXQFx
{
public:
    enum ExportType
    {
        // The displayed surfaces of the model.
        DISPLAY_MODEL_ONLY = 0,
        // The elements and sets of the model; every value other than DISPLAY_MODEL_ONLY acts as this one.
        FULL_ELEMENT_MODEL = 1
    };

    // Corner of the custom logo in the view.
    enum OverlayPosition
    {
        TOP_LEFT = 0,
        TOP_RIGHT = 1,
        BOTTOM_LEFT = 2,
        BOTTOM_RIGHT = 3
    };

    // The model is referenced for the exporter's lifetime. With keepDatabaseOpen, appendCase keeps the
    // container open between saves and adds every case to its first database; close() or the destructor
    // completes it.
    ExportXQFx(ExportType type, ug::UnstructGridModel* model);
    ExportXQFx(ExportType type, ug::UnstructGridModel* model, bool keepDatabaseOpen);
    ~ExportXQFx();
    ExportXQFx(const ExportXQFx&) = delete;
    ExportXQFx& operator=(const ExportXQFx&) = delete;

    // Appends a copy of every set of the collection to the case's property sets.
    void addProperties(const PropertySetCollection& properties);
    // Adds every named image of the resources, in name order, to the case's images; a name already held
    // keeps its first image. A null image fails an assertion and is skipped.
    void addResources(const ImageResources& resources);
    // Drops the property sets and images given so far (not the plots nor the text files).
    void clearPropertiesAndResources();

    // "Demo" and "Zira Rudovoveru" unless set.
    void setVendorNameAndApplication(const Str& vendorName, const Str& application);
    // Only the visible parts are written; on by default.
    void setVisiblePartsOnly(bool visiblePartsOnly);
    // Kept in the writer's settings only: the written case does not carry it (the viewer set's
    // "start_animation" does).
    void setStartAnimation(bool startAnimation);
    // 0 to 9, 6 by default. A level above 9 fails "compressionLevel <= 9" and 9 is used.
    void setCompressionLevel(unsigned int level);
    // An empty password writes an unprotected container.
    void setPassword(const Str& password);
    void setExportRelativeValues(bool exportRelativeValues);
    void setWriteAsciiDataFiles(bool writeAsciiDataFiles);
    void setRelativeDisplacements(bool relativeDisplacements);
    // Referenced; null writes no snapshot.
    void setSnapshotImage(Image* image);
    void setCaseName(const Str& name);
    void setCaseDescription(const Str& description);
    // Referenced; null writes no logo. Written by the saves to a path only, as an "overlay_image" set with
    // its image; needs property sets and image resources added before.
    void setCustomLogo(Image* image, OverlayPosition position);
    // Written as "UserData/<name>.txt"; a second text of the same name replaces the first. Always true.
    bool addUserTextFile(const Str& name, const Str& text);
    // One 2D plot: a name and one list of values per variable name (equal counts, asserted). Returns the
    // plot's index, which the case's plot curve sets carry as "plot_data_index".
    size_t addPlotData(const Str& name, const std::vector<Str>& variableNames, const std::vector<std::vector<double>>& variableValues);

    // Writes the case into a new container at the path; false for an empty path or when a step fails.
    bool saveCase(const Str& path);
    // The same into the memory file (not null, asserted), which holds the whole archive afterwards.
    bool saveCase(ug::XQFxMemoryFile* memoryFile);
    // Adds the case to the container at the path or in the memory file; a case from the same source
    // reuses the container's database.
    bool appendCase(const Str& path);
    bool appendCase(ug::XQFxMemoryFile* memoryFile);
    // Completes and closes a container left open.
    void close();

private:
    internal::PimplPointerHolder<ExportXQFxPrivate> m_pimpl;
};

} // namespace exp
} // namespace orv
