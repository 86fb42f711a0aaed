/*
 * Writes test containers from a block file: it opens the file as a database, generates display
 * frames from it and exports these once per requested case. The two simpler entry points fill in
 * defaults and forward to WriteContainerCasesOf, which drives one exporter through Create, AddCase
 * for each case and Close. GenerateFrames supplies the frame set, which is kept as long as
 * consecutive cases name the same block file. Failures are reported through the bool result.
 */
#include "XQFxFirstPictureContainer.h"

#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/Tests/Support/XQOFirstPictureFixture.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructGrid/Base/XQImageCollection.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"

namespace first_picture {

bool WriteContainer(const std::string& xqfPath, const std::string& xqfxPath, const std::string& password)
{
    return WriteContainerCases(xqfPath, xqfxPath, password, {ContainerCase()});
}

bool WriteContainerCases(const std::string& xqfPath, const std::string& xqfxPath, const std::string& password,
                         const std::vector<ContainerCase>& cases)
{
    // Default frames mean states 1 and 2, no prepare step, the element model and the writer's own
    // compression level.
    return WriteContainerCasesOf(xqfPath, xqfxPath, password, cases, ContainerFrames());
}

namespace {

// The frames of the block file at xqfPath as frames says; null on failure.
zrf::ref<XQFrameSet> GenerateFrames(const std::string& xqfPath, const ContainerFrames& frames)
{
    zrf::ref<XQDatabase> database(new XQDatabase(new XqfResultTestFiles::Reader()));
    database->SetFilename(XQString(xqfPath.c_str()));
    // The metadata is checked here as well, because the model IDs are read from it further down.
    if (!database->Open(nullptr, nullptr) || !database->GetMetaData()) return nullptr;
    zrf::ref<XQFrameSet> frameSet(new XQFrameSet);
    zrf::OpenGLCapabilities capabilities;
    capabilities.configureDesktopOpenGLSupport(3, 3, true);
    frameSet->ConfigureRenderingCapabilities(capabilities);
    frameSet->SetDatabase(database.p());
    XQFrameGenerator* generator = frameSet->GetGenerator();
    XQIntArray states;
    for (int state : frames.states) states.AddGrow(state);
    generator->SetStateIDs(states);
    XQIntArray models;
    database->GetMetaData()->GetAllFEMModelIDs(&models);
    generator->SetFEMModelIDs(models);
    generator->SetFringeResultID(XQResultID(NODE_SCALAR, -1));
    generator->SetVectorResultID(XQResultID(VECTOR, -1));
    generator->m_displacementResultID = DISPLACEMENT;
    // The hook runs after the states, models and results are set, so it can replace them, and
    // before the model is generated, so its changes take effect.
    if (frames.prepare) frames.prepare(frameSet.p());
    if (!generator->GenerateDisplayModel(-1, nullptr, false, false, nullptr)) return nullptr;
    return frameSet;
}

} // namespace

bool WriteContainerCasesOf(const std::string& xqfPath, const std::string& xqfxPath, const std::string& password,
                           const std::vector<ContainerCase>& cases, const ContainerFrames& frames)
{
    // Remembers which file the current frames came from. With cases for files A, B and A again,
    // frames are generated three times, as only the latest frame set is kept.
    std::string framesPath = xqfPath;
    zrf::ref<XQFrameSet> frameSet = GenerateFrames(framesPath, frames);
    if (frameSet.isNull()) return false;

    XQFxExport exporter;
    exporter.m_settings.exportPolygonModel = frames.polygonModel;
    exporter.m_settings.passwordEnabled = !password.empty();
    exporter.m_settings.password = XQString(password.c_str());
    if (frames.compressionLevel >= 0) exporter.m_settings.compressionLevel = frames.compressionLevel;
    if (!exporter.Create(XQString(xqfxPath.c_str()))) return false;
    bool added = true;
    for (const ContainerCase& c : cases)
    {
        const std::string& casePath = c.xqfPath.empty() ? xqfPath : c.xqfPath;
        if (casePath != framesPath)
        {
            // The reference to the old frames is dropped first, so that it does not keep them
            // alive while the next ones are generated.
            frameSet = nullptr;
            framesPath = casePath;
            frameSet = GenerateFrames(framesPath, frames);
            if (frameSet.isNull()) return false;
        }
        // The exporter's settings carry over from case to case, so name and description are
        // assigned even when empty. Otherwise a case would take those of the one before it.
        exporter.m_settings.caseName = XQString(c.name.c_str());
        exporter.m_settings.caseDescription = XQString(c.descriptionHtml.c_str());
        zrf::ref<XQRGBImage> snapshot;
        if (c.snapshotSide > 0)
        {
            // Pixel bytes that differ between neighbours, so that a copy can be told from a blank image.
            std::vector<unsigned char> pixels(static_cast<size_t>(c.snapshotSide) * c.snapshotSide * 3);
            // The remainder keeps each value within a byte: byte 6 is 222, and byte 7 is 259 % 251
            // = 8.
            for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 37 % 251);
            snapshot = new XQRGBImage;
            snapshot->SetRGBData(pixels.data(), c.snapshotSide, c.snapshotSide);
        }
        std::vector<XQPlotData> plots;
        if (c.plotData)
        {
            XQPlotData forces;
            forces.plotName = XQString("Forces");
            forces.variableNames.AddGrow(XQString("Time"));
            forces.variableNames.AddGrow(XQString("Force"));
            // One row per variable, in the order of the names, which gives the points (0, 0),
            // (0.5, 8) and (1, 20).
            forces.variableValues = {{0.0, 0.5, 1.0}, {0.0, 8.0, 20.0}};
            plots.push_back(forces);
        }
        XQImageCollection pictures;
        for (const std::string& name : c.pictures)
        {
            std::vector<unsigned char> pixels(4 * 4 * 3);
            // The factor differs from the snapshot's, so the two patterns differ. Pictures of one
            // case share the same pixels and differ by name.
            for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 53 % 251);
            zrf::ref<XQRGBImage> picture(new XQRGBImage);
            picture->SetRGBData(pixels.data(), 4, 4);
            picture->SetName(XQString(name.c_str()));
            pictures.AddImage(picture.p());
        }
        // AddCase stands to the left of the &&, so later cases are still added after a failed one,
        // while the failure stays in the result.
        added = exporter.AddCase(frameSet.p(), c.properties, c.pictures.empty() ? nullptr : &pictures, snapshot.p(), plots, nullptr) > 0 && added;
    }
    // Close comes first in the condition, so the container is closed even when a case could not be
    // added.
    return exporter.Close() && added;
}

} // namespace first_picture
