#include "OrvUnstructGrid/XQFxFileBrowser.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/XQFxMemoryFile.h"

#include "OrvCore/Convert.h"
#include "OrvCore/Image.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/ShownText.h"
#include "OrvCore/Str.h"
#include "OrvCore/Variant.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Base/XQUtils.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoCase.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/Zip/XQFxZipArchive.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace orv {
namespace ug {

class XQFxFileBrowserPrivate
{
public:
    // Whether the browser is open and the index is that of a case; asserts when not.
    bool checkCaseIndex(const XQFxFileBrowser* browser, size_t caseIndex) const;
    // Reads the case record at the index after those checks; false when it cannot be read. The name, which
    // may be long, is left out of the record.
    bool readCase(const XQFxFileBrowser* browser, size_t caseIndex, XQFxInfoCase* info) const;
    // Asserts that initialize() succeeded; false when it did not.
    bool assertOpen() const;
    // The access layer closes the archive at a failed read (a wrong password among them); the browser stays
    // open until it is initialised again or destroyed, so the archive is opened again.
    void reopenAfterRead() const;
    // The stored names of the entries directly in "UserData" (folder entries left out).
    std::vector<Str> userTextFiles() const;

    // Mutable: reading changes the access object's caches, not what the browser shows.
    mutable XQFxAccess xqfxAccess;
    mutable PtrRef<Image> snapshot;
    Str password;
    // Whether the last initialize() succeeded, and the password it applied (from a path only).
    bool initialized = false;
    bool passwordApplied = false;
    Str appliedPassword;
};

// Opens the archive again after a read that closed it, for the browser's whole scope of one operation.
class XQFxBrowserReadScope
{
public:
    explicit XQFxBrowserReadScope(const XQFxFileBrowserPrivate& browser) : m_browser(browser) {}
    ~XQFxBrowserReadScope() { m_browser.reopenAfterRead(); }
    XQFxBrowserReadScope(const XQFxBrowserReadScope&) = delete;
    XQFxBrowserReadScope& operator=(const XQFxBrowserReadScope&) = delete;

private:
    const XQFxFileBrowserPrivate& m_browser;
};

bool XQFxFileBrowserPrivate::assertOpen() const
{
    if (initialized) return true;
    zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "!m_pimpl->xqfxAccess.IsClosed()", nullptr);
    return false;
}

void XQFxFileBrowserPrivate::reopenAfterRead() const
{
    if (!initialized || !xqfxAccess.IsClosed()) return;
    if (xqfxAccess.ReOpenFile() && passwordApplied) xqfxAccess.SetPassword(Convert::toXQString(appliedPassword));
}

bool XQFxFileBrowserPrivate::checkCaseIndex(const XQFxFileBrowser* browser, size_t caseIndex) const
{
    if (!assertOpen()) return false;
    if (caseIndex >= browser->caseCount())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "caseIndex < caseCount()", "Case index is out of bounds");
        return false;
    }
    return true;
}

bool XQFxFileBrowserPrivate::readCase(const XQFxFileBrowser* browser, size_t caseIndex, XQFxInfoCase* info) const
{
    return checkCaseIndex(browser, caseIndex) && xqfxAccess.GetCase(static_cast<int>(caseIndex), info, false);
}

std::vector<Str> XQFxFileBrowserPrivate::userTextFiles() const
{
    std::vector<Str> names;
    XQStringArray entries;
    xqfxAccess.FindFiles(XQString(L"UserData"), false, &entries);
    for (int i = 0; i < entries.GetNumItems(); ++i)
    {
        const Str name = Convert::toStr(entries[i]);
        if (name.isEmpty() || name.subStr(name.size() - 1) == Str("/")) continue;
        names.push_back(name);
    }
    return names;
}

struct XQFxFileBrowser::SharedReadScope::Held
{
    XQFxZipArchive::SharingScope scope;
};

XQFxFileBrowser::SharedReadScope::SharedReadScope() : m_held(new Held) {}

XQFxFileBrowser::SharedReadScope::~SharedReadScope() = default;

XQFxFileBrowser::XQFxFileBrowser() : m_pimpl(new XQFxFileBrowserPrivate)
{
}

XQFxFileBrowser::~XQFxFileBrowser()
{
}

bool XQFxFileBrowser::isXQFxFile(const Str& path)
{
    return XQFxAccess::IsXQFxFile(Convert::toXQString(path));
}

bool XQFxFileBrowser::isEncrypted(const Str& path)
{
    XQFxAccess access;
    return access.Open(Convert::toXQString(path), XQ_ZIP_READ_ONLY) && access.IsEncrypted();
}

void XQFxFileBrowser::setPassword(const Str& password)
{
    m_pimpl->password = password;
}

bool XQFxFileBrowser::initialize(const Str& path)
{
    m_pimpl->xqfxAccess.Close();
    m_pimpl->initialized = m_pimpl->xqfxAccess.Open(Convert::toXQString(path), XQ_ZIP_READ_ONLY);
    m_pimpl->passwordApplied = m_pimpl->initialized;
    m_pimpl->appliedPassword = m_pimpl->password;
    if (m_pimpl->initialized) m_pimpl->xqfxAccess.SetPassword(Convert::toXQString(m_pimpl->password));
    return m_pimpl->initialized;
}

bool XQFxFileBrowser::initialize(const XQFxMemoryFile* memoryFile)
{
    m_pimpl->xqfxAccess.Close();
    m_pimpl->initialized = false;
    m_pimpl->passwordApplied = false;
    ZRF_ASSERT_RETURN_VALUE(memoryFile, false);
    // Opened read-only: the content is never written.
    auto* zipMemFile = const_cast<XQFxZipMemFile*>(memoryFile->internal_xqfxZipMemFile());
    m_pimpl->initialized = m_pimpl->xqfxAccess.Open(zipMemFile, XQ_ZIP_READ_ONLY);
    return m_pimpl->initialized;
}

bool XQFxFileBrowser::isPasswordValid() const
{
    XQFxBrowserReadScope scope(*m_pimpl);
    if (!m_pimpl->assertOpen()) return false;
    return m_pimpl->xqfxAccess.IsPasswordValid();
}

size_t XQFxFileBrowser::caseCount() const
{
    XQFxBrowserReadScope scope(*m_pimpl);
    if (!m_pimpl->assertOpen()) return 0;
    int iNumCases = 0;
    if (!m_pimpl->xqfxAccess.GetNumCases(&iNumCases)) return 0;
    ZRF_ASSERT_RETURN_VALUE(iNumCases >= 0, 0);
    return static_cast<size_t>(iNumCases);
}

Str XQFxFileBrowser::caseName(size_t caseIndex) const
{
    XQFxBrowserReadScope scope(*m_pimpl);
    zrf::String name;
    if (!m_pimpl->checkCaseIndex(this, caseIndex) || !m_pimpl->xqfxAccess.GetCaseName(static_cast<int>(caseIndex), &name)) return Str();
    // Handed on without a copy: a name from a file may be long.
    return orv::Convert::toStr(std::move(name));
}

Str XQFxFileBrowser::caseDescriptionHtml(size_t caseIndex) const
{
    XQFxBrowserReadScope scope(*m_pimpl);
    XQFxInfoCase info;
    if (!m_pimpl->readCase(this, caseIndex, &info)) return Str();
    XQString text;
    if (!m_pimpl->xqfxAccess.GetCaseDescription(info.m_id, &text)) return Str();
    return Convert::toStr(text);
}

int XQFxFileBrowser::caseId(size_t caseIndex) const
{
    XQFxBrowserReadScope scope(*m_pimpl);
    XQFxInfoCase info;
    if (!m_pimpl->readCase(this, caseIndex, &info)) return -1;
    return info.m_id;
}

int XQFxFileBrowser::caseIndex(int caseId) const
{
    XQFxBrowserReadScope scope(*m_pimpl);
    if (!m_pimpl->assertOpen()) return -1;
    int numCases = 0;
    if (!m_pimpl->xqfxAccess.GetNumCases(&numCases) || numCases <= 0) return -1;
    for (int i = 0; i < numCases; ++i)
    {
        XQFxInfoCase info;
        if (m_pimpl->xqfxAccess.GetCase(i, &info, false) && info.m_id == caseId) return i;
        m_pimpl->reopenAfterRead();
    }
    return -1;
}

Image* XQFxFileBrowser::caseSnapshot(size_t caseIndex) const
{
    XQFxBrowserReadScope scope(*m_pimpl);
    XQFxInfoCase info;
    if (!m_pimpl->readCase(this, caseIndex, &info)) return nullptr;
    // Made at the size the case list draws it (twice its largest thumbnail), as it is inflated or decoded.
    zrf::ref<XQRGBImage> xqImage(new XQRGBImage);
    if (!m_pimpl->xqfxAccess.GetCaseSnapshot(info.m_id, xqImage.p(), SNAPSHOT_WIDTH, SNAPSHOT_HEIGHT)) return nullptr;
    const XQIntSize2D& size = xqImage->GetSize();
    if (size.width <= 0 || size.height <= 0 || xqImage->GetNumComponents() <= 0 || !xqImage->GetImageDataPtr()) return nullptr;
    PtrRef<Image> image(new Image);
    if (!Convert::toImage(*xqImage, image.get())) return nullptr;
    // Replaces (and so releases) the image of an earlier call.
    m_pimpl->snapshot = image;
    return m_pimpl->snapshot.get();
}

bool XQFxFileBrowser::fileInfo(PropertySet* properties)
{
    if (!properties) return false;
    XQFxBrowserReadScope scope(*m_pimpl);
    XQFxAccess& access = m_pimpl->xqfxAccess;
    XQSystemTime time = {};
    bool valid = false;
    if (!m_pimpl->initialized || !access.GetExportDate(&time, &valid) || !valid) time = XQSystemTime();
    m_pimpl->reopenAfterRead();
    // The texts are read from the main document as it stores them, no further than they are shown.
    const std::string* vendorName = nullptr;
    const std::string* appName = nullptr;
    const std::string* databaseName = nullptr;
    const zrf::ref<zrf::XmlDocument> document =
        m_pimpl->initialized ? access.GetFileInfoUtf8(&vendorName, &appName, &databaseName) : nullptr;
    const auto shown = [](const std::string* text) { return text ? ShownText::cutUtf8(text->data(), text->size()) : Str(); };

    char date[64];
    std::snprintf(date, sizeof(date), "%04d-%02d-%02d  %02d:%02d:%02d", time.year, time.month, time.day, time.hour,
                  time.minute, time.second);
    properties->setValue("ExportDate", Variant(Str(date)));
    properties->setValue("VendorName", Variant(shown(vendorName)));
    properties->setValue("VendorAppName", Variant(shown(appName)));
    properties->setValue("DatabaseName", Variant(shown(databaseName)));
    return true;
}

bool XQFxFileBrowser::isLegacyFile() const
{
    XQFxBrowserReadScope scope(*m_pimpl);
    if (!m_pimpl->assertOpen()) return false;
    int numCases = 0;
    if (!m_pimpl->xqfxAccess.GetNumCases(&numCases) || numCases <= 0) return false;
    XQFxInfoCase info;
    if (!m_pimpl->xqfxAccess.GetCase(0, &info, false)) return false;
    XQString entry = info.m_folder;
    entry += XQString(L"/Properties.xml");
    return m_pimpl->xqfxAccess.IsFileInArchive(entry);
}

Str XQFxFileBrowser::readTextFile(const Str& path) const
{
    XQFxBrowserReadScope scope(*m_pimpl);
    if (!m_pimpl->assertOpen()) return Str();
    const XQString name = Convert::toXQString(path);
    if (!m_pimpl->xqfxAccess.IsFileInArchive(name)) return Str();
    XQString text;
    if (!m_pimpl->xqfxAccess.ReadDataString(name, &text)) return Str();
    return Convert::toStr(text);
}

size_t XQFxFileBrowser::userTextFileCount() const
{
    XQFxBrowserReadScope scope(*m_pimpl);
    if (!m_pimpl->assertOpen()) return 0;
    return m_pimpl->userTextFiles().size();
}

Str XQFxFileBrowser::userTextFileName(size_t index) const
{
    XQFxBrowserReadScope scope(*m_pimpl);
    if (!m_pimpl->assertOpen()) return Str();
    const std::vector<Str> names = m_pimpl->userTextFiles();
    if (index >= names.size()) return Str();
    std::wstring name = names[index].toStdWString();
    const size_t slash = name.find_last_of(L'/');
    if (slash != std::wstring::npos) name = name.substr(slash + 1);
    const size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos) name = name.substr(0, dot);
    return Str(name);
}

Str XQFxFileBrowser::userTextFileContent(size_t index) const
{
    XQFxBrowserReadScope scope(*m_pimpl);
    if (!m_pimpl->assertOpen()) return Str();
    const std::vector<Str> names = m_pimpl->userTextFiles();
    if (index >= names.size()) return Str();
    return readTextFile(names[index]);
}

} // namespace ug
} // namespace orv
