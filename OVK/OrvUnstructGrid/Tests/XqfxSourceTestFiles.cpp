/*
 * Builds the containers that the source tests need beyond the shared fixtures. One writer exports
 * a generated display model through XQFxExport, the other writes the documents itself through
 * XQFxAccess. Both fill an XQFxZipMemFile, close the writer and only then copy the bytes out; a
 * failed step gives an empty vector, so callers should check for that. SaveTemp puts such bytes on
 * disk for the opens by path.
 */
#include "XqfxSourceTestFiles.h"

#include "LibCore/zrfRef.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Tests/XQDatabaseTestSupport.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"

namespace xqfxsourcetest {

namespace {

// Returns a copy, because the memory file is released when the calling writer returns.
std::vector<unsigned char> sourceTestBytes(const XQFxZipMemFile& file)
{
    return std::vector<unsigned char>(file.Bytes(), file.Bytes() + file.Length());
}

zrf::ref<zrf::XmlDocument> sourceTestCase(int id, const char* name, const char* folder)
{
    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    zrf::XmlElement* root = document->createRootElement("Case", id, XQString(XQFX_NAMESPACE_URI));
    root->setAttributeString("Name", name);
    root->setAttributeInt("DatabaseID", 1);
    root->setAttributeString("Folder", folder);
    root->setAttributeString("FullDatabase", "true");
    return document;
}

} // namespace

std::vector<unsigned char> WriteDisplayModelOnly()
{
    zrf::ref<XQDatabase> database(new XQDatabase(new XQTestDataInterface));
    database->SetFilename(XQString(L"model.xqf"));
    if (!database->Open(nullptr, nullptr)) return {};
    zrf::ref<XQFrameSet> frameSet(new XQFrameSet);
    // The rendering capabilities are stated by hand, with no graphics context created here, and
    // are set before the display model is generated.
    zrf::OpenGLCapabilities caps;
    caps.configureDesktopOpenGLSupport(3, 3, true);
    frameSet->ConfigureRenderingCapabilities(caps);
    frameSet->SetDatabase(database.p());
    XQIntArray states;
    states.AddGrow(100);
    states.AddGrow(101);
    frameSet->GetGenerator()->SetStateIDs(states);
    frameSet->GetGenerator()->SetFEMModelID(0);
    frameSet->GetGenerator()->SetFringeResultID(XQResultID(1, -1));
    if (!frameSet->GetGenerator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr)) return {};

    zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
    XQFxExport exporter;
    exporter.m_settings.exportPolygonModel = true;
    if (!exporter.Create(file.p())) return {};
    const int caseId = exporter.AddCase(frameSet.p(), nullptr, nullptr, nullptr, nullptr);
    // Close() stands first in the condition so that it runs even when AddCase failed; a case id of
    // 0 or less counts as failure.
    if (!exporter.Close() || caseId <= 0) return {};
    return sourceTestBytes(*file);
}

// Writes two cases with ids 10 and 20 at positions 0 and 1, so code that confuses an id with an
// index shows up. Without file info the main document is a bare root with empty Cases and
// Databases elements.
std::vector<unsigned char> WriteCasesTenAndTwenty(bool withFileInfo)
{
    zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
    {
        // The inner block destroys the access object before the bytes are copied below.
        XQFxAccess access;
        if (!access.Open(file.p(), XQ_ZIP_CREATE)) return {};
        zrf::ref<zrf::XmlDocument> main;
        if (withFileInfo)
        {
            main = access.CreateMainDocument(XQString(L"Tests"), XQString(L"Vendor"), 3);
        }
        else
        {
            main = zrf::XmlDocument::create();
            zrf::XmlElement* root = main->createRootElement("XQF", -1, XQString(XQFX_NAMESPACE_URI));
            root->addChildElement("Cases");
            root->addChildElement("Databases");
        }
        if (main.isNull() || !access.WriteMainDocumentFile(main.p())) return {};
        // The temporary document lives until the end of the full expression, so the raw pointer
        // stays valid during the call.
        if (!access.AddCase(sourceTestCase(10, "Ten", "Case010").p(), false)) return {};
        if (!access.AddCase(sourceTestCase(20, "Twenty", "Case020").p(), false)) return {};
        if (!access.WriteDataString(XQString(L"UserData\\notes.txt"), XQString(L"Remember the loads"))) return {};
        // One entry lies directly in UserData and one in a subfolder, so both depths occur.
        if (!access.WriteDataString(XQString(L"UserData\\Old\\older.txt"), XQString(L"Older"))) return {};
        if (!access.Close()) return {};
    }
    return sourceTestBytes(*file);
}

// Returns the path written, or an empty string if saving failed.
std::string SaveTemp(const std::vector<unsigned char>& bytes, const std::string& stem)
{
    const std::string path = XqfTestFiles::TempPath(stem, ".xqfx");
    return xqfxfixture::SaveFixture(bytes, path) ? path : std::string();
}

} // namespace xqfxsourcetest
