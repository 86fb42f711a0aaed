// Writes the example's inputs with the project's own writers:
//   OpenAndRenderFixtures <file.xqf> <file.xqfx> <password>
// the first picture's block file (binary), and the full element model container exported from it (states 1
// and 2, fringes of the node scalar, the vector and the displacement) protected by the password.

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

#include <cstdio>
#include <string>

namespace {

bool openAndRenderWriteContainer(const std::string& xqfPath, const std::string& xqfxPath, const std::string& password)
{
    zrf::ref<XQDatabase> database(new XQDatabase(new XqfResultTestFiles::Reader()));
    database->SetFilename(XQString(xqfPath.c_str()));
    if (!database->Open(nullptr, nullptr)) return false;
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
    generator->SetFringeResultID(XQResultID(first_picture::NODE_SCALAR, -1));
    generator->m_displacementResultID = first_picture::DISPLACEMENT;
    generator->SetVectorResultID(XQResultID(first_picture::VECTOR, -1));
    if (!generator->GenerateDisplayModel(-1, nullptr, false, false, nullptr)) return false;

    XQFxExport exporter;
    exporter.m_settings.exportPolygonModel = false;
    exporter.m_settings.passwordEnabled = true;
    exporter.m_settings.password = XQString(password.c_str());
    if (!exporter.Create(XQString(xqfxPath.c_str()))) return false;
    const int caseId = exporter.AddCase(frameSet.p(), nullptr, nullptr, nullptr, nullptr);
    return exporter.Close() && caseId > 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4)
    {
        std::fprintf(stderr, "Usage: OpenAndRenderFixtures <file.xqf> <file.xqfx> <password>\n");
        return 2;
    }
    if (!first_picture::WriteModel(argv[1], XqfTestFiles::BINARY))
    {
        std::fprintf(stderr, "The block file could not be written\n");
        return 1;
    }
    if (!openAndRenderWriteContainer(argv[1], argv[2], argv[3]))
    {
        std::fprintf(stderr, "The container could not be written\n");
        return 1;
    }
    return 0;
}
