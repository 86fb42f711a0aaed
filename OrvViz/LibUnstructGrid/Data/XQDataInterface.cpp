/*
 * Gives concrete readers their fallback behaviour and keeps the open flag they share with callers.
 * A reader's own file-opening override does the work and then calls the argument-less Open() here;
 * its Close override calls the base Close(), which clears the flag. Getters for stored data assert
 * when a reader leaves them out, whereas secondary files and precomputed extractions just return
 * false, so a caller can treat these as optional.
 */
#include "LibUnstructGrid/Data/XQDataInterface.h"

#include "LibCore/zrfAssert.h"

XQDataInterface::XQDataInterface(int type) : XQDataInterfaceFactory(type)
{
}

XQDataInterface::~XQDataInterface() = default;

// A derived class that overrides the three-argument Open hides this overload, so it has to call it
// as XQDataInterface::Open(). It only sets the flag and touches no file.
bool XQDataInterface::Open()
{
    m_isOpen = true;
    return true;
}

bool XQDataInterface::OpenSecondaryFiles(const XQStringArray&, XQProgress*, XQError*)
{
    return false;
}

bool XQDataInterface::Close()
{
    m_isOpen = false;
    return true;
}

// Pure virtual in the class yet defined here, so a reader must override it and can reach this body
// only by a qualified call.
bool XQDataInterface::GetMetaData(XQDatabaseMetaData*, XQProgress*, XQError*)
{
    ZRF_FAIL_MSG("Not implemented");
    return false;
}

bool XQDataInterface::GetResultMinMax(XQFEMResultType, XQResultID, int, int, XQRealMinMax*)
{
    ZRF_FAIL_MSG("Not implemented");
    return false;
}

bool XQDataInterface::GetGeometry(const XQFEMGeometrySpec&, XQDataFEMGeometry*, XQProgress*, XQError*)
{
    ZRF_FAIL_MSG("Not implemented");
    return false;
}

bool XQDataInterface::GetSet(const XQFEMSetSpec&, XQDataSet*, XQProgress*, XQError*)
{
    ZRF_FAIL_MSG("Not implemented");
    return false;
}

bool XQDataInterface::GetScalar(const XQFEMResultSpec&, XQDataScalarResult*, XQProgress*, XQError*)
{
    ZRF_FAIL_MSG("Not implemented");
    return false;
}

bool XQDataInterface::GetVector(const XQFEMResultSpec&, XQDataVectorResult*, XQProgress*, XQError*)
{
    ZRF_FAIL_MSG("Not implemented");
    return false;
}

bool XQDataInterface::GetDisplacement(const XQFEMResultSpec&, XQDataDisplacements*, XQProgress*, XQError*)
{
    ZRF_FAIL_MSG("Not implemented");
    return false;
}

bool XQDataInterface::GetVisibility(const XQFEMResultSpec&, XQDataVisibilityResult*, XQProgress*, XQError*)
{
    ZRF_FAIL_MSG("Not implemented");
    return false;
}

bool XQDataInterface::GetTensor(const XQFEMResultSpec&, XQDataTensorResult*, XQProgress*, XQError*)
{
    ZRF_FAIL_MSG("Not implemented");
    return false;
}

bool XQDataInterface::GetElementResult(const XQFEMResultSpec&, XQDataElementResult*, XQProgress*, XQError*)
{
    ZRF_FAIL_MSG("Not implemented");
    return false;
}

bool XQDataInterface::Query(const XQFEMQuerySpec&, XQDataValueCollection*, XQProgress*, XQError*)
{
    ZRF_FAIL_MSG("Not implemented");
    return false;
}

bool XQDataInterface::GetTransformations(const XQFEMResultSpec&, XQDataTransformations*, XQProgress*, XQError*)
{
    ZRF_FAIL_MSG("Not implemented");
    return false;
}

// Leaves results and grid untouched when it fails, so the caller must initialise the grid pointer
// before reading it.
bool XQDataInterface::GetCutPlane(const XQCutPlaneParameters&, int, XQFeatureExtractionResultPtrArray*, XQCutPlaneGrid**,
                                  XQProgress*, XQError*)
{
    return false;
}

bool XQDataInterface::GetIsoSurface(const XQIsoSurfaceParameters&, int, XQFeatureExtractionResultPtrArray*, XQProgress*,
                                    XQError*)
{
    return false;
}

bool XQDataInterface::GetIsoVolume(const XQIsoVolumeParameters&, int, XQFeatureExtractionResultPtrArray*, XQProgress*,
                                   XQError*)
{
    return false;
}

bool XQDataInterface::GetCutSurface(const XQCutSurfaceParameters&, int, XQCutSurfaceResult*, XQProgress*, XQError*)
{
    return false;
}

bool XQDataInterface::GetParticleTrace(int, int, const XQParticleTraceParameters&, int, XQParticleTraceData*,
                                       XQProgress*, XQError*)
{
    return false;
}

// The empty body lets callers switch caching on a reader without knowing whether it caches.
void XQDataInterface::EnableResultCaching(bool)
{
}

void XQDataInterface::ClearCachedResults()
{
}
