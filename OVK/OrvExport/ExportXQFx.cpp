/*
 * Collects the contents and settings of a case and writes them through an XQFxExport writer. The
 * add and set methods only store data in the private object or in the writer's settings; the four
 * saveCase and appendCase methods all end in ExportXQFxPrivate::save. That method checks the
 * preconditions, opens or creates the container, converts the properties, snapshot and logo, adds
 * the case, then writes the text files and closes. Whatever a case should hold must therefore be
 * given before its save.
 */
#include "OrvExport/ExportXQFx.h"
#include "OrvExport/ExportXQFx_p.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/XQFxMemoryFile.h"

#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertyConvert.h"
#include "OrvCore/PropertySet.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfVariant.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructXQFx/Properties/XQFxPC_OverlayImage.h"

namespace orv {
namespace exp {

namespace {

const char* const EXPORT_NOT_INITIALIZED = "Export Component has not been properly initialized.";

// The image converted to a data-library image of that name.
zrf::ref<XQRGBImage> exportXQRGBImage(const Image& image, const Str& name)
{
    zrf::ref<XQRGBImage> xqImage = new XQRGBImage;
    ug::Convert::toXQRGBImage(image, xqImage.p());
    // The name is the link between an image and the property sets that use it: the logo's set
    // refers to its image by this text alone.
    xqImage->SetName(ug::Convert::toXQString(name));
    return xqImage;
}

// The property text of a logo corner; null for a position outside the four corners.
const char* exportLayoutCornerText(ExportXQFx::OverlayPosition position)
{
    switch (position)
    {
    case ExportXQFx::TOP_LEFT: return "top_left";
    case ExportXQFx::TOP_RIGHT: return "top_right";
    case ExportXQFx::BOTTOM_LEFT: return "bottom_left";
    case ExportXQFx::BOTTOM_RIGHT: return "bottom_right";
    }
    // Reached for a value cast from outside the enum; the caller then leaves the corner out of the
    // set.
    return nullptr;
}

} // namespace

// The keepDatabaseOpen value goes to the writer and is also held here, because save needs it to
// decide whether to close the container.
ExportXQFxPrivate::ExportXQFxPrivate(ExportXQFx::ExportType type, ug::UnstructGridModel* model, bool keepDatabaseOpen)
    : m_exporter(new XQFxExport(keepDatabaseOpen)), m_model(model), m_keepDatabaseOpen(keepDatabaseOpen)
{
    m_exporter->m_settings.exportPolygonModel = (type == ExportXQFx::DISPLAY_MODEL_ONLY);
    m_exporter->m_settings.vendorName = ug::Convert::toXQString(Str("Demo"));
    m_exporter->m_settings.exportApplication = ug::Convert::toXQString(Str("Zira Rudovoveru"));
}

// Called by save after the container is open and before AddCase, so the count does not include the
// case being written: with no case counted yet the logo is named "CustomLogo0". Both the case
// count and the image collection must be available at this point.
void ExportXQFxPrivate::addCustomLogo(zrf::PropertySetCollection* properties)
{
    // The logo is named after the case it belongs to; a name the collection holds already keeps its image.
    const Str name = Str("CustomLogo") + Str::number(m_exporter->GetCaseCount());
    zrf::ref<XQRGBImage> logo = exportXQRGBImage(*m_customLogo, name);
    m_images->AddImage(logo.p());

    zrf::ref<zrf::PropertySet> set = new zrf::PropertySet(XQFxPC_OverlayImage::sm_classTypeString);
    set->setValue(XQFxPC_OverlayImage::IMAGE_NAME.keyword(), zrf::Variant(zrf::String(name.toStdWString())));
    // An unknown position still adds the overlay set, only without the corner key.
    if (const char* corner = exportLayoutCornerText(m_customLogoPosition))
    {
        set->setValue(XQFxPC_OverlayImage::LAYOUT_CORNER.keyword(), zrf::Variant(corner));
    }
    // The set joins the collection converted for this save, not m_properties, while the image
    // stays in m_images for later saves until the resources are cleared.
    properties->addPropertySet(set.p());
}

// A path takes precedence; the memory file is looked at only when path is null. The first failing
// step ends the save with false, except in the loop over the text files, which runs to its end
// first.
bool ExportXQFxPrivate::save(const Str* path, ug::XQFxMemoryFile* memoryFile, bool append)
{
    if (!sg_ExportComponentInitialized)
    {
        ZRF_FAIL_MSG(EXPORT_NOT_INITIALIZED);
        ZRF_LOG_ERROR(zrf::LogManager::instance()->logger("orv.comp.Export"), EXPORT_NOT_INITIALIZED);
        return false;
    }
    XQFxZipMemFile* zipMemoryFile = nullptr;
    if (!path)
    {
        const ug::XQFxMemoryFile* xqfxMemoryFile = memoryFile;
        ZRF_ASSERT_MSG(xqfxMemoryFile, "xqfxMemoryFile cannot be NULL");
        if (!xqfxMemoryFile) return false;
        zipMemoryFile = memoryFile->internal_xqfxZipMemFile();
        ZRF_ASSERT(zipMemoryFile);
        if (!zipMemoryFile) return false;
    }
    // Tested before the container is opened, so a save without a model does not create or replace
    // the target file.
    if (m_model.isNull()) return false;

    bool opened = false;
    if (path)
    {
        const XQString xqPath = ug::Convert::toXQString(*path);
        opened = append ? m_exporter->Open(xqPath) : m_exporter->Create(xqPath);
    }
    else
    {
        opened = append ? m_exporter->Open(zipMemoryFile) : m_exporter->Create(zipMemoryFile);
    }
    if (!opened) return false;

    zrf::ref<zrf::PropertySetCollection> properties;
    // Without property sets the collection stays null, and AddCase is given that null.
    if (m_properties.notNull()) properties = PropertyConvert::toZrfPropertySetCollection(*m_properties);

    zrf::ref<XQRGBImage> snapshot;
    // An image with no width or no height counts as no snapshot, and the case is still written.
    if (m_snapshot.notNull() && m_snapshot->width() != 0 && m_snapshot->height() != 0)
    {
        snapshot = exportXQRGBImage(*m_snapshot, Str());
    }

    if (path && m_customLogo.notNull())
    {
        // Without sets and images to join, the logo is left out.
        const bool haveCollections = properties.notNull() && m_images.notNull();
        ZRF_ASSERT_MSG(haveCollections, "properties && imageResources");
        if (haveCollections) addCustomLogo(properties.p());
    }

    if (m_model->frameCount() == 0 && m_model->dataSource())
    {
        // No state of the model loaded (a damaged file): a case without a state could not be opened again, and
        // the case fails as one of a model without data does.
        ZRF_LOG_ERROR(zrf::LogManager::instance()->logger("orv.comp.Export"),
                      zrf::String("The model shows no state, so there is no case to export"));
        return false;
    }
    XQFrameSet* frameSet = m_model->internal_xqFrameSet();
    // A negative result means that the case was not added. The logo has to be in both collections
    // by now, since they are handed over here.
    if (m_exporter->AddCase(frameSet, properties.p(), m_images.p(), snapshot.p(), m_plotData, nullptr) < 0) return false;

    bool written = true;
    // The texts go out in name order, as the map sorts them. One failure does not stop the others,
    // but it makes the whole save return false.
    for (const auto& file : m_userTextFiles)
    {
        if (!m_exporter->WriteTextFile(ug::Convert::toXQString(file.first), ug::Convert::toXQString(file.second))) written = false;
    }
    if (!written) return false;

    // The archive is written only when it is closed: a full disk or a too small memory file shows here.
    if (!m_keepDatabaseOpen && !m_exporter->Close()) return false;
    // With the database kept open, true says only that the case was added; the archive is
    // completed later, by close() or the destructor.
    return true;
}

// Without the third argument each successful save closes its container.
ExportXQFx::ExportXQFx(ExportType type, ug::UnstructGridModel* model) : ExportXQFx(type, model, false) {}

ExportXQFx::ExportXQFx(ExportType type, ug::UnstructGridModel* model, bool keepDatabaseOpen)
    : m_pimpl(new ExportXQFxPrivate(type, model, keepDatabaseOpen))
{
}

// Defaulted here and not in the header, where the private class is only declared.
ExportXQFx::~ExportXQFx() = default;

void ExportXQFx::addProperties(const PropertySetCollection& properties)
{
    // Created on first use. Even an empty argument creates the collection, which is one of the two
    // a custom logo needs.
    if (m_pimpl->m_properties.isNull()) m_pimpl->m_properties = new PropertySetCollection;
    for (size_t i = 0; i < properties.count(); ++i)
    {
        if (const PropertySet* set = properties.propertySet(i))
        {
            PtrRef<PropertySet> copy = new PropertySet(*set);
            m_pimpl->m_properties->addPropertySet(copy.get());
        }
    }
}

void ExportXQFx::addResources(const ImageResources& resources)
{
    if (m_pimpl->m_images.isNull()) m_pimpl->m_images = new XQImageCollection;
    for (const auto& entry : resources.allImageResources())
    {
        const Image* image = entry.second;
        ZRF_ASSERT(image);
        if (!image) continue;
        // Converted at this call, unlike the snapshot and the logo, which save converts.
        zrf::ref<XQRGBImage> xqImage = exportXQRGBImage(*image, entry.first);
        m_pimpl->m_images->AddImage(xqImage.p());
    }
}

// The next add call starts a new collection. Until both kinds have been added again, a custom logo
// is left out of the case with a failed assertion.
void ExportXQFx::clearPropertiesAndResources()
{
    m_pimpl->m_images = nullptr;
    m_pimpl->m_properties = nullptr;
}

void ExportXQFx::setVendorNameAndApplication(const Str& vendorName, const Str& application)
{
    m_pimpl->m_exporter->m_settings.vendorName = ug::Convert::toXQString(vendorName);
    m_pimpl->m_exporter->m_settings.exportApplication = ug::Convert::toXQString(application);
}

void ExportXQFx::setVisiblePartsOnly(bool visiblePartsOnly)
{
    m_pimpl->m_exporter->m_settings.visiblePartsOnly = visiblePartsOnly;
}

void ExportXQFx::setStartAnimation(bool startAnimation)
{
    m_pimpl->m_exporter->m_settings.startAnimation = startAnimation;
}

void ExportXQFx::setCompressionLevel(unsigned int level)
{
    const unsigned int compressionLevel = level;
    ZRF_ASSERT(compressionLevel <= 9);
    // A negative argument arrives as a very large unsigned number, so it ends at 9 just as 12
    // does.
    m_pimpl->m_exporter->m_settings.compressionLevel = static_cast<int>(compressionLevel <= 9 ? compressionLevel : 9);
}

void ExportXQFx::setPassword(const Str& password)
{
    // The flag follows the text, so a later call with an empty password turns the protection off
    // again.
    m_pimpl->m_exporter->m_settings.passwordEnabled = !password.isEmpty();
    m_pimpl->m_exporter->m_settings.password = ug::Convert::toXQString(password);
}

void ExportXQFx::setExportRelativeValues(bool exportRelativeValues)
{
    m_pimpl->m_exporter->m_settings.exportRelativeValues = exportRelativeValues;
}

void ExportXQFx::setWriteAsciiDataFiles(bool writeAsciiDataFiles)
{
    m_pimpl->m_exporter->m_settings.writeAsciiDataFiles = writeAsciiDataFiles;
}

void ExportXQFx::setRelativeDisplacements(bool relativeDisplacements)
{
    m_pimpl->m_exporter->m_settings.relativeDisplacements = relativeDisplacements;
}

void ExportXQFx::setSnapshotImage(Image* image)
{
    // Conversion waits for the save, so changes made to the image before then appear in the
    // snapshot.
    m_pimpl->m_snapshot = image;
}

void ExportXQFx::setCaseName(const Str& name)
{
    m_pimpl->m_exporter->m_settings.caseName = ug::Convert::toXQString(name);
}

void ExportXQFx::setCaseDescription(const Str& description)
{
    m_pimpl->m_exporter->m_settings.caseDescription = ug::Convert::toXQString(description);
}

void ExportXQFx::setCustomLogo(Image* image, OverlayPosition position)
{
    m_pimpl->m_customLogo = image;
    m_pimpl->m_customLogoPosition = position;
}

bool ExportXQFx::addUserTextFile(const Str& name, const Str& text)
{
    // Nothing is written yet: a text that cannot be written shows in the result of the save, not
    // here.
    m_pimpl->m_userTextFiles[name] = text;
    return true;
}

size_t ExportXQFx::addPlotData(const Str& name, const std::vector<Str>& variableNames,
                               const std::vector<std::vector<double>>& variableValues)
{
    // Names and value lists belong together by position, so the counts have to match.
    ZRF_ASSERT(variableNames.size() == variableValues.size());
    XQPlotData plot;
    plot.plotName = ug::Convert::toXQString(name);
    plot.variableValues = variableValues;
    for (const Str& variableName : variableNames) plot.variableNames.AddGrow(ug::Convert::toXQString(variableName));
    m_pimpl->m_plotData.push_back(plot);
    // Plots are only ever appended, so an index stays valid for the exporter's lifetime: the first
    // plot gets 0, the second 1.
    return m_pimpl->m_plotData.size() - 1;
}

bool ExportXQFx::saveCase(const Str& path)
{
    // Refused here because save tests only whether the pointer is null, not whether the text is
    // empty.
    if (path.isEmpty()) return false;
    return m_pimpl->save(&path, nullptr, false);
}

bool ExportXQFx::saveCase(ug::XQFxMemoryFile* memoryFile)
{
    // The null path is what selects the memory file in save.
    return m_pimpl->save(nullptr, memoryFile, false);
}

bool ExportXQFx::appendCase(const Str& path)
{
    if (path.isEmpty()) return false;
    // The last argument makes save call Open instead of Create; all other steps are the same.
    return m_pimpl->save(&path, nullptr, true);
}

bool ExportXQFx::appendCase(ug::XQFxMemoryFile* memoryFile)
{
    return m_pimpl->save(nullptr, memoryFile, true);
}

// Needed after saves that keep the database open, since those skip the closing step that writes
// the archive.
void ExportXQFx::close()
{
    m_pimpl->m_exporter->Close();
}

} // namespace exp
} // namespace orv
