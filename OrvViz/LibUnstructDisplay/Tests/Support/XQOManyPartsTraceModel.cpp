/*
 * Builds a complete frame set in memory, without reading a file, for tracing particles through a
 * cube cut into parts. The constructor fills two parallel structures: the data side, with geometry
 * and velocity under a model and a state, and the display side, with a frame whose parts refer to
 * the same nodes. Part index p links the part attributes, the data parts, the velocities and the
 * display parts, while the part IDs are p + 1. Trace groups are added afterwards, with seeds from
 * a repeatable generator.
 */
#include "LibUnstructDisplay/Tests/Support/XQOManyPartsTraceModel.h"

#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataInterface.h"
#include "LibUnstructGrid/Data/XQDataInterfaceInfo.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDataVectorResult.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"

namespace many_parts_trace {

namespace {

// Satisfies the database's need for an interface without supplying data: it recognises no file,
// and opening and reading metadata succeed while leaving their arguments untouched.
class Reader : public XQDataInterface
{
public:
    Reader() : XQDataInterface(0) {}
    XQDataInterfaceInfo GetInfo() const override { return XQDataInterfaceInfo(); }
    bool IsDatabase(const XQStringArray&) const override { return false; }
    XQDataInterface* CreateInterface() const override { return new Reader; }
    bool Open(const XQStringArray&, XQProgress*, XQError*) override { return true; }
    bool GetMetaData(XQDatabaseMetaData*, XQProgress*, XQError*) override { return true; }
};

// The data state, the frame and the part instance IDs must carry the same number, as it connects
// the display side to the data.
constexpr int STATE_ID = 100;

} // namespace

XQDataInterface* NewEmptyReader()
{
    return new Reader;
}

Model::Model(int partsPerEdge, int cellsPerPart) : edge(partsPerEdge * cellsPerPart)
{
    database = new XQDatabase(NewEmptyReader());
    frameSet = new XQFrameSet;
    zrf::OpenGLCapabilities caps;
    caps.configureDesktopOpenGLSupport(3, 3, true);
    frameSet->ConfigureRenderingCapabilities(caps);
    frameSet->SetDatabase(database.p());
    const int parts = partsPerEdge * partsPerEdge * partsPerEdge;
    frameSet->SetNumParts(parts);

    zrf::ref<XQDataFEMGeometry> geometry = new XQDataFEMGeometry;
    geometry->SetID(0);
    zrf::ref<XQDataVectorResult> velocity = new XQDataVectorResult;
    velocity->SetID(TRACE_VELOCITY);
    const double centre = 0.5 * edge;
    std::vector<zrf::ref<XQDataFEMPart>> dataParts;
    for (int p = 0; p < parts; ++p) {
        // Attributes are reached by the 0-based index, after SetNumParts has made room for them.
        XQPartAttributes& attributes = frameSet->GetPartAttributes(p)->GetPartAttributes();
        attributes.SetVisible(true);
        attributes.SetDisplacements(false);
        attributes.SetTransformations(false);
        // Splits p into x, y and z digits in base partsPerEdge. With 10 parts per edge and one
        // cell per part, p = 123 gives the origin (3, 2, 1).
        const XQVector origin(cellsPerPart * (p % partsPerEdge), cellsPerPart * (p / partsPerEdge % partsPerEdge),
                              cellsPerPart * (p / (partsPerEdge * partsPerEdge)));
        zrf::ref<XQNodes> nodes = FemTestModels::CreateGridNodes(cellsPerPart, cellsPerPart, cellsPerPart, 1.0, origin);
        zrf::ref<XQDataFEMPart> dataPart = new XQDataFEMPart;
        dataPart->SetID(p + 1);
        dataPart->SetNodes(nodes.p());
        dataPart->SetElements(FemTestModels::CreateHexahedronElements(cellsPerPart, cellsPerPart, cellsPerPart).p());
        geometry->AddPart(dataPart.p());
        dataParts.push_back(dataPart);

        XQVectorArray vectors;
        vectors.Alloc(nodes->GetNumNodes());
        for (int i = 0; i < nodes->GetNumNodes(); ++i) {
            const XQVector& at = nodes->GetNodePtr()[i];
            // The vector depends on position alone, so coinciding nodes of neighbouring parts get
            // the same value and the flow continues across the seam. With n = 10, a node at x =
            // 10, y = 5 gets (0, 5, 0.25).
            vectors.Add(XQVector(-(at.y - centre), at.x - centre, 0.25));
        }
        zrf::ref<XQDataPartVectorResult> partVelocity = new XQDataPartVectorResult;
        partVelocity->CopyVectors(vectors);
        // Velocities are added in the order of the geometry's parts, one vector per node, so both
        // lists match by index.
        velocity->AddPart(partVelocity.p());
    }
    zrf::ref<XQDataFEMModel> model = new XQDataFEMModel;
    model->SetID(0);
    model->SetGeometry(geometry.p());
    model->AddVector(velocity.p());
    zrf::ref<XQDataState> state = new XQDataState;
    state->SetID(STATE_ID);
    state->SetDatabase(database.p());
    state->AddFEMModel(model.p());

    frameSet->SetNumFrames(1);
    auto* frame = new XQFrame;
    frame->SetDataStateID(STATE_ID);
    frame->SetDataState(state.p());
    frameSet->SetFrame(0, frame);
    frame->SetNumParts(parts);
    for (int p = 0; p < parts; ++p) {
        auto* part = new XQPart;
        part->SetID(XQPartInstanceID(STATE_ID, 0, 0, p + 1));
        // The display part takes the data part's nodes rather than a new set, and its box is
        // computed once they are in place.
        part->SetNodes(dataParts[static_cast<size_t>(p)]->GetNodes());
        part->SetDataPart(dataParts[static_cast<size_t>(p)].p());
        part->ComputeBoundingBox(true);
        frame->SetPart(p, part);
    }
}

Model::~Model()
{
    // The frame goes first, while the database that its state points to is still held by this
    // object. The members are released after this body.
    frameSet->SetNumFrames(0);
    frameSet->SetDatabase(nullptr);
}

XQParticleTraceGroup* Model::AddGroup(const std::vector<XQVector>& seeds, int maxPoints)
{
    auto* group = new XQParticleTraceGroup;
    group->SetID(frameSet->GetParticleTraceManager()->GetUnusedGroupID());
    group->SetVectorID(TRACE_VELOCITY);
    group->SetMaxNumPoints(maxPoints);
    XQVectorArray points;
    for (const XQVector& seed : seeds) {
        // No space was reserved for these points, hence AddGrow, where the constructor calls Alloc
        // and then Add.
        points.AddGrow(seed);
    }
    group->SetSeedPoints(points);
    frameSet->GetParticleTraceManager()->AddGroup(group);
    return group;
}

XQFrame* Model::Frame() const
{
    return frameSet->GetFrame(0);
}

std::vector<XQVector> Seeds(int count, double n)
{
    std::vector<XQVector> seeds;
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The state wraps modulo 2^32, and its upper 24 bits divided by 2^24 give a number in [0,
        // 1). The first call yields 342300 / 16777216, about 0.0204, so n = 10 puts the first x
        // near 0.684.
        return (state >> 8) / 16777216.0;
    };
    for (int i = 0; i < count; ++i) {
        // Three separate statements fix the order of the draws; as arguments of one call they
        // could be evaluated in a different order by another compiler.
        const double x = 0.5 + (n - 1.0) * next();
        const double y = 0.5 + (n - 1.0) * next();
        const double z = 0.5 + (n - 1.0) * next();
        seeds.push_back(XQVector(x, y, z));
    }
    return seeds;
}

} // namespace many_parts_trace
