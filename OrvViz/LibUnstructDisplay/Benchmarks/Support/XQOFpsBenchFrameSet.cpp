/*
 * Builds a one-part frame set in memory, with a computed scalar shown as smooth fringes, ready for
 * a frame-rate benchmark to draw. The block comes first, then the scalar is evaluated at its nodes
 * and attached to the part, then a legend is made for it, and the single-frame update runs last on
 * the finished setup. FPS_BENCH_SCALAR ties the steps together: the part result, the generator's
 * fringe selection and the legend all carry this ID.
 */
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
    // The longest side sets the scale for all three axes, which keeps the cells cubic: 500 x 500 x
    // 4 gives 0.002 and a block of 1 x 1 x 0.008.
    const double scale = 1.0 / std::max(nx, std::max(ny, nz));
    zrf::ref<XQFrameSet> frameSet = XQOBlockFrameSet(caps, nx, ny, nz, scale, [mesh](XQFrameSetPartAttributes* a) {
        a->GetPartAttributes().SetSmooth(true);
        a->GetPartAttributes().SetMesh(mesh);
        a->GetScalarAttributes().SetFringes(true);
    });
    XQFrameSetPartAttributes* attributes = frameSet->GetPartAttributes(0);
    XQFrame* frame = frameSet->GetFrame(0);
    XQPart* part = frame->GetPart(0);
    const XQDataFEMPart* dataPart = part->GetDataPart();

    const XQNodes* nodes = dataPart->GetNodes();
    XQRealArray values;
    values.Alloc(nodes->GetNumNodes());
    for (int n = 0; n < nodes->GetNumNodes(); ++n) {
        const XQVector& p = nodes->GetNodeCoordinates(n);
        // At x = 0.25, y = 0, z = 1 this is 1 * 1 + 1 = 2, and at x = 0.75, y = 0, z = 0 it is -1,
        // the two ends of the legend range below.
        values.Add(std::sin(2.0 * 3.14159265358979 * p.x) * std::cos(2.0 * 3.14159265358979 * p.y) + p.z);
    }
    zrf::ref<XQDataPartScalarResult> data = new XQDataPartScalarResult;
    data->CopyResults(values);
    // One value was added per node, in node order, so the mapping has to be per node.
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
