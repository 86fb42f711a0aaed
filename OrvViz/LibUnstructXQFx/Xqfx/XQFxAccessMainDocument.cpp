// Main document, case listing, images and property sets of XQFxAccess.
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"

#include "LibIo/zrfXmlDocument.h"

// Placeholders until the main document and case operations are written: each fails.

zrf::ref<zrf::XmlDocument> XQFxAccess::CreateMainDocument(XQString const&, XQString const&, int, XQSystemTime const*) { return nullptr; }
bool XQFxAccess::WriteMainDocumentFile(zrf::XmlDocument const*) { return false; }
bool XQFxAccess::ReadAndValidateMainDocumentFile(zrf::XmlDocument*) { return false; }
zrf::XmlElement* XQFxAccess::GetDatabaseRoot(zrf::XmlDocument*) { return nullptr; }
zrf::XmlElement* XQFxAccess::GetCaseRoot(zrf::XmlDocument*) { return nullptr; }
bool XQFxAccess::GetNumDatabases(int* count)
{
    if (count) *count = 0;
    return false;
}
bool XQFxAccess::GetNumCases(int* count)
{
    if (count) *count = 0;
    return false;
}
bool XQFxAccess::GetDatabase(int, XQFxInfoDatabase*) { return false; }
bool XQFxAccess::GetCase(int, XQFxInfoCase*) { return false; }
bool XQFxAccess::GetDatabaseByID(int, XQFxInfoDatabase*) { return false; }
bool XQFxAccess::GetCaseByID(int, XQFxInfoCase*) { return false; }
bool XQFxAccess::AddDatabase(zrf::XmlDocument const*, bool) { return false; }
bool XQFxAccess::AddCase(zrf::XmlDocument const*, bool) { return false; }
bool XQFxAccess::SetVendorInfo(int, XQString const&, XQString const&) { return false; }
bool XQFxAccess::GetVendorInfo(int*, XQString*, XQString*) { return false; }
bool XQFxAccess::GetExportDate(XQSystemTime*, bool*) { return false; }
bool XQFxAccess::IsDisplayModelOnly(bool*) { return false; }
bool XQFxAccess::GetCaseSnapshot(int, XQRGBImage*) { return false; }
bool XQFxAccess::GetCaseDescription(int, XQString*) { return false; }
bool XQFxAccess::ReadImage(XQString const&, XQRGBImage*) { return false; }
bool XQFxAccess::WriteImage(XQString const&, XQRGBImage const&) { return false; }
bool XQFxAccess::WriteProperties(XQString const&, zrf::PropertySetCollection const&) { return false; }
bool XQFxAccess::ReadProperties(XQString const&, zrf::PropertySetCollection*) { return false; }
bool XQFxAccess::IsXQFxFile(XQString const&) { return false; }
bool XQFxAccess::IsPasswordValid() { return false; }
bool XQFxAccess::GetFileDetails(bool*, bool*, bool*) { return false; }
