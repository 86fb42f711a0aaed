// The derived-geometry entry points of XQDataFEMPart: they hand the part to the extractor.

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Derived/XQConvexHull.h"
#include "LibUnstructGrid/Derived/XQFEMPartExtractor.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"

// The extractor is a temporary built around this part for one call, so no extractor state carries
// over to the next. scalarMapping, vectorMapping and contourMapping share one enum type, so the
// compiler does not notice two of them swapped; keep their order in step with the extractor's.
XQFeatureExtractionResult* XQDataFEMPart::ComputeCutPlane(XQCutPlaneParameters const& params,
                                                          XQFEMResultMappingType scalarMapping,
                                                          XQFEMResultMappingType vectorMapping, XQNodes const& nodes,
                                                          unsigned char const* elementFlags,
                                                          XQRealArray const* mappedScalars,
                                                          XQVectorArray const* mappedVectors,
                                                          XQFEMResultMappingType contourMapping,
                                                          XQRealArray const* contourValues) const
{
    return XQFEMPartExtractor(*this).ComputeCutPlane(params, scalarMapping, vectorMapping, nodes, elementFlags,
                                                     mappedScalars, mappedVectors, contourMapping, contourValues);
}

// Compared with the cut plane, isoMapping comes ahead of the other mappings and isoScalars ahead
// of elementFlags. isoScalars, mappedScalars and contourValues have the same pointer type, so a
// mix-up between them compiles without complaint.
XQFeatureExtractionResult* XQDataFEMPart::ComputeIsoSurface(
    XQIsoSurfaceParameters const& params, XQFEMResultMappingType isoMapping, XQFEMResultMappingType scalarMapping,
    XQFEMResultMappingType vectorMapping, XQNodes const& nodes, XQRealArray const* isoScalars,
    unsigned char const* elementFlags, XQRealArray const* mappedScalars, XQVectorArray const* mappedVectors,
    XQFEMResultMappingType contourMapping, XQRealArray const* contourValues) const
{
    return XQFEMPartExtractor(*this).ComputeIsoSurface(params, isoMapping, scalarMapping, vectorMapping, nodes,
                                                       isoScalars, elementFlags, mappedScalars, mappedVectors,
                                                       contourMapping, contourValues);
}

// Takes the same arguments as the iso surface up to mappedVectors, but has no contour mapping or
// contour values to pass on.
XQFeatureExtractionResult* XQDataFEMPart::ComputeIsoVolume(
    XQIsoVolumeParameters const& params, XQFEMResultMappingType isoMapping, XQFEMResultMappingType scalarMapping,
    XQFEMResultMappingType vectorMapping, XQNodes const& nodes, XQRealArray const* isoScalars,
    unsigned char const* elementFlags, XQRealArray const* mappedScalars, XQVectorArray const* mappedVectors) const
{
    return XQFEMPartExtractor(*this).ComputeIsoVolume(params, isoMapping, scalarMapping, vectorMapping, nodes,
                                                      isoScalars, elementFlags, mappedScalars, mappedVectors);
}

// The result is the one argument passed as non-const, so the caller's own object is what the
// extractor works on. The extractor's bool goes back unchanged.
bool XQDataFEMPart::ResampleResults(XQCutSurfaceResult* result, XQMatrix4 const* matrix,
                                    XQDataPartScalarResult const* scalars, XQDataPartVectorResult const* vectors,
                                    XQNodes const* nodes) const
{
    return XQFEMPartExtractor(*this).ResampleResults(result, matrix, scalars, vectors, nodes);
}

// Needs nothing from the part: it is the one entry here that builds no extractor and calls a free
// function instead. The pointer and count go through unchecked, so points must hold at least count
// vectors.
XQIntArray XQDataFEMPart::GrahamScan(XQVector const* points, int count, XQVector const& normal)
{
    return XQGrahamScan(points, count, normal);
}
