#include "XQFxFirstPictureContainer.h"

#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/Tests/Support/XQOFirstPictureFixture.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"

namespace first_picture {

bool WriteContainer(const std::string& xqfPath, const std::string& xqfxPath, const std::string& password)
{
    zrf::ref<XQDatabase> database(new XQDatabase(new XqfResultTestFiles::Reader()));
    database->SetFilename(XQString(xqfPath.c_str()));
    if (!database->Open(nullptr, nullptr) || !database->GetMetaData()) return false;
    zrf::ref<XQFrameSet> frameSet(new XQFrameSet);
    zrf::OpenGLCapabilities capabilities;
    capabilities.configureDesktopOpenGLSupport(3, 3, true);
    frameSet->ConfigureRenderingCapabilities(capabilities);
    frameSet->SetDatabase(database.p());
    XQFrameGenerator* generator = frameSet->GetGenerator();
    XQIntArray states;
    states.AddGrow(1);
    states.AddGrow(2);
    generator->SetStateIDs(states);
    XQIntArray models;
    database->GetMetaData()->GetAllFEMModelIDs(&models);
    generator->SetFEMModelIDs(models);
    generator->SetFringeResultID(XQResultID(NODE_SCALAR, -1));
    generator->SetVectorResultID(XQResultID(VECTOR, -1));
    generator->m_displacementResultID = DISPLACEMENT;
    if (!generator->GenerateDisplayModel(-1, nullptr, false, false, nullptr)) return false;

    XQFxExport exporter;
    exporter.m_settings.exportPolygonModel = false;
    exporter.m_settings.passwordEnabled = true;
    exporter.m_settings.password = XQString(password.c_str());
    if (!exporter.Create(XQString(xqfxPath.c_str()))) return false;
    const int caseId = exporter.AddCase(frameSet.p(), nullptr, nullptr, nullptr, nullptr);
    return exporter.Close() && caseId > 0;
}

} // namespace first_picture
