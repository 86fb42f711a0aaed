#pragma once

#include "OrvExport/ExportXQFx.h"

#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvCore/Image.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQImageCollection.h"
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"

#include <map>
#include <memory>
#include <vector>

class XQFxZipMemFile;

namespace orv {
namespace exp {

// Set by the first ExportComponent::initialize, never cleared.
extern bool sg_ExportComponentInitialized;

class ExportXQFxPrivate
{
public:
    ExportXQFxPrivate(ExportXQFx::ExportType type, ug::UnstructGridModel* model, bool keepDatabaseOpen);

    // One save into the file at path (memoryFile null) or into the memory file; appending to the container
    // or creating a new one.
    bool save(const Str* path, ug::XQFxMemoryFile* memoryFile, bool append);

    std::unique_ptr<XQFxExport> m_exporter;
    PtrRef<ug::UnstructGridModel> m_model;
    PtrRef<PropertySetCollection> m_properties;
    PtrRef<Image> m_snapshot;
    zrf::ref<XQImageCollection> m_images;
    PtrRef<Image> m_customLogo;
    ExportXQFx::OverlayPosition m_customLogoPosition = ExportXQFx::TOP_LEFT;
    std::vector<XQPlotData> m_plotData;
    std::map<Str, Str> m_userTextFiles;
    bool m_keepDatabaseOpen = false;

private:
    // The logo as an image of the case's collection and an "overlay_image" set in properties.
    void addCustomLogo(zrf::PropertySetCollection* properties);
};

} // namespace exp
} // namespace orv
