#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Data/XQDataInterfaceInfo.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterfaceSupport.h"

XQDataXQFxInterface::XQDataXQFxInterface()
    : XQDataInterface(XQ_INTERFACE_XQFX),
      m_pAccess(new XQFxAccess()),
      m_memFile(nullptr),
      m_pDatabase(nullptr),
      m_readShellsOnly(false),
      m_logger(zrf::LogManager::instance()->logger("orv.zrf.unstruct.xqfx"))
{
}

XQDataXQFxInterface::~XQDataXQFxInterface()
{
    m_pAccess->Close();
    delete m_pAccess;
    delete m_pDatabase;
    XQRefCountClass::SafeRelease(m_memFile);
}

XQDataInterfaceInfo XQDataXQFxInterface::GetInfo() const
{
    XQDataInterfaceInfo info;
    info.m_name = XQString(L"XQFx");
    info.m_description = XQString(L"XQFx (XQF 2.x) File");
    info.m_fileMask = XQString(L"*.xqfx");
    return info;
}

bool XQDataXQFxInterface::IsDatabase(const XQStringArray& fileNames) const
{
    return fileNames.GetNumItems() > 0 && XQFxAccess::IsXQFxFile(fileNames[0]);
}

XQDataInterface* XQDataXQFxInterface::CreateInterface() const
{
    auto* reader = new XQDataXQFxInterface();
    reader->CopySettings(this);
    return reader;
}

bool XQDataXQFxInterface::Open(const XQStringArray& /*fileNames*/, XQProgress* /*progress*/, XQError* /*error*/)
{
    return false;
}

bool XQDataXQFxInterface::Open(const XQFxZipMemFile* /*memFile*/, int /*caseID*/, XQProgress* /*progress*/,
                               XQError* /*error*/)
{
    return false;
}

bool XQDataXQFxInterface::Close()
{
    m_pAccess->Close();
    m_geometryArrPartIdArr.clear();
    return XQDataInterface::Close();
}

bool XQDataXQFxInterface::Reload()
{
    return false;
}

void XQDataXQFxInterface::SetPassword(const XQString& password)
{
    m_password = password;
}

void XQDataXQFxInterface::SetReadShellsOnlyFlag(const bool& shellsOnly)
{
    m_readShellsOnly = shellsOnly;
}

int XQDataXQFxInterface::GetNumCases()
{
    return 0;
}

bool XQDataXQFxInterface::GetCase(int /*caseIndex*/, XQFxInfoCase* /*info*/)
{
    return false;
}

bool XQDataXQFxInterface::SetActiveDatabase(int /*databaseID*/, bool* /*changed*/)
{
    return false;
}

bool XQDataXQFxInterface::SetCurrentCaseID(int /*caseID*/, bool* /*changed*/)
{
    return false;
}

XQString XQDataXQFxInterface::GetCurrentCaseDescription() const
{
    return XQString();
}

XQString XQDataXQFxInterface::GetXQFxInfo()
{
    return XQString();
}

bool XQDataXQFxInterface::HasGeometry() const
{
    return m_pDatabase && m_pDatabase->GetGeometryBlock();
}

bool XQDataXQFxInterface::IsDisplayModelOnly()
{
    return false;
}

// ---- Precomputed cutting planes, cut surfaces, isosurfaces and isovolumes: not read yet -----------------------

bool XQDataXQFxInterface::GetCutPlane(const XQCutPlaneParameters& /*params*/, int /*stateID*/,
                                      XQFeatureExtractionResultPtrArray* /*results*/, XQCutPlaneGrid** /*grid*/,
                                      XQProgress* /*progress*/, XQError* /*error*/)
{
    return false;
}

bool XQDataXQFxInterface::GetIsoSurface(const XQIsoSurfaceParameters& /*params*/, int /*stateID*/,
                                        XQFeatureExtractionResultPtrArray* /*results*/, XQProgress* /*progress*/,
                                        XQError* /*error*/)
{
    return false;
}

bool XQDataXQFxInterface::GetIsoVolume(const XQIsoVolumeParameters& /*params*/, int /*stateID*/,
                                       XQFeatureExtractionResultPtrArray* /*results*/, XQProgress* /*progress*/,
                                       XQError* /*error*/)
{
    return false;
}

bool XQDataXQFxInterface::GetCutSurface(const XQCutSurfaceParameters& /*params*/, int /*stateID*/,
                                        XQCutSurfaceResult* /*result*/, XQProgress* /*progress*/, XQError* /*error*/)
{
    return false;
}
