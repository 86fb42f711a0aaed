#include "XQOFpsBenchFrameSet.h"

#include "LibUnstructDisplay/Tests/XQOUpdateSingleFrame.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"

#include <algorithm>
#include <cmath>
#include <vector>

const XQResultID FPS_BENCH_SCALAR(1, -1);

zrf::ref<XQFrameSet> FpsBenchFrameSet(const zrf::OpenGLCapabilities& caps, int nx, int ny, int nz, bool mesh)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    frameSet->ConfigureRenderingCapabilities(caps);
    frameSet->SetNumParts(1);
    XQFrameSetPartAttributes* attributes = frameSet->GetPartAttributes(0);
    attributes->GetPartAttributes().SetVisible(true);
    attributes->GetPartAttributes().SetDisplacements(false);
    attributes->GetPartAttributes().SetSmooth(true);
    attributes->GetPartAttributes().SetMesh(mesh);
    attributes->GetScalarAttributes().SetFringes(true);
    frameSet->SetNumFrames(1);
    frameSet->SetFrame(0, new XQFrame);
    XQFrame* frame = frameSet->GetFrame(0);
    frame->SetNumParts(1);

    const double scale = 1.0 / std::max(nx, std::max(ny, nz));
    zrf::ref<XQDataFEMPart> dataPart = FemTestModels::CreateHexahedronBlockPart(nx, ny, nz, 1, scale);
    auto* part = new XQPart;
    part->SetID(XQPartInstanceID(-1, 0, 0, 1));
    frame->SetPart(0, part);
    part->SetDataPart(dataPart.p());
    part->SetNodes(dataPart->GetNodes());

    const XQNodes* nodes = dataPart->GetNodes();
    XQRealArray values;
    values.Alloc(nodes->GetNumNodes());
    for (int n = 0; n < nodes->GetNumNodes(); ++n) {
        const XQVector& p = nodes->GetNodeCoordinates(n);
        values.Add(std::sin(2.0 * 3.14159265358979 * p.x) * std::cos(2.0 * 3.14159265358979 * p.y) + p.z);
    }
    zrf::ref<XQDataPartScalarResult> data = new XQDataPartScalarResult;
    data->CopyResults(values);
    data->SetResultMapping(XQFEM_RESMAPPING_NODES);
    XQPartScalarResult* result = new XQPartScalarResult;
    result->SetID(FPS_BENCH_SCALAR);
    part->SetScalarResult(result);
    result->SetDataScalarPart(data.p());
    frameSet->GetGenerator()->SetFringeResultID(FPS_BENCH_SCALAR);

    XQColorLegend* legend = frameSet->CreateColorLegend();
    legend->SetType(XQ_LEGEND_TYPE_RESULT);
    legend->SetTypeID(FPS_BENCH_SCALAR);
    legend->SetRange(XQRealRange(-1.0, 2.0), true);
    legend->Generate();
    frameSet->GetLegendHandler()->AddLegend(legend);

    XQOUpdateSingleFrame(frameSet.p(), frame, part, attributes);
    return frameSet;
}
