#include "LibUnstructDisplay/XQOPart.h"

// Derived objects on a display part are computed elsewhere; until then these operations compute nothing.

XQFeatureExtractionResult* XQPart::ComputeCutPlane(const XQCutPlaneParameters&) { return nullptr; }
XQFeatureExtractionResult* XQPart::ComputeUndeformedCutPlane(const XQCutPlaneParameters&) { return nullptr; }
XQFeatureExtractionResult* XQPart::ComputeIsoSurface(const XQIsoSurfaceParameters&) { return nullptr; }
XQFeatureExtractionResult* XQPart::ComputeIsoVolume(const XQIsoVolumeParameters&) { return nullptr; }
bool XQPart::ComputeCutSurface(const XQCutSurfaceParameters&, XQFeatureExtractionResult*) { return false; }
bool XQPart::PopulateParticlePartParams(const XQParticleComputeStatus&, XQParticlePartParams*) { return false; }

int XQPart::ComputeParticleTrace(XQParticleTraceMethod*, int, double, bool, const XQParticleComputeStatus&,
                                 XQParticleComputeStatus*, XQVectorArray*, XQRealArray*, XQRealArray*, XQVectorArray*,
                                 int*, XQVector*)
{
    return 0;
}

bool XQPart::ExtractSet(const XQPartitioner*, XQDataSet*, bool) { return false; }
