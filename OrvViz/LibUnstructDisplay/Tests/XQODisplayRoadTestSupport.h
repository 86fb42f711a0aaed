/*
 * Serves a small finite element model computed from a few counts and amplitudes, so that tests can
 * run the whole chain up to drawing without a file on disk. OpenFrameSet wraps a Reader in a
 * database, opens it and attaches it to a new frame set; the caller then chooses states and
 * results and generates. The ids announced in GetMetaData are the ones that later requests come
 * back with. The result methods take part and node counts from the geometry in the request, so
 * their values follow its order. ReleaseFrameModels has to run while the frame set and the context
 * still exist.
 */
#pragma once

#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataDisplacements.h"
#include "LibUnstructGrid/Data/XQDataInterface.h"
#include "LibUnstructGrid/Data/XQDataInterfaceInfo.h"
#include "LibUnstructGrid/Data/XQDataScalarResult.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDataVectorResult.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQFEMGeometrySpec.h"
#include "LibUnstructGrid/Data/XQFEMResultSpec.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"
#include "LibViewing/zrfModelBasicList.h"

#include <cmath>

// An in-memory results "file" read through the database and the frame generator, for the tests that drive
// the display road from the reader to frames, boxes, picks and pixels.
//
// FEM model 0 on geometry 10: part 1 is a block of cellsX x cellsY x cellsZ unit hexahedra at the origin;
// with shellCellsX above 0, part 2 is a shell of shellCellsX x cellsY unit quads at z = cellsZ + 1 from x = 0.
// States 1 .. numStates. Node scalar 1: s = x + 100 * (state - 1). Node vector 2: (1, 0, 0). Displacement 3
// (absolute positions): the mode shape of the state, z moved by Amplitude(state) * sin(state * pi * x / cellsX).
namespace displayRoad {

// Releases the GL resources of the models of every frame of the frame set (none is fine), particle traces
// included.
inline void ReleaseFrameModels(XQFrameSet* frameSet, zrf::OpenGLContext* context)
{
    // The null test sits in the loop condition, so a teardown after a failed setup, with no frame
    // set made, passes through without doing anything.
    for (int f = 0; frameSet && f < frameSet->GetNumFrames(); ++f) {
        if (XQFrame* frame = frameSet->GetFrame(f)) {
            frame->GetZrfModel()->deleteOrReleaseOpenGLResources(context);
            // The trace model is asked for by time. The largest finite double is also what the
            // tests set on the frame-set model to draw whole traces.
            frame->GetParticleTraceZrfModel(1.7976931348623157e308)->deleteOrReleaseOpenGLResources(context);
        }
    }
}

constexpr int SCALAR = 1;
constexpr int VECTOR = 2;
constexpr int DISPLACEMENT = 3;
constexpr int BLOCK_PART = 1;
// Must stay BLOCK_PART + 1, because GetMetaData counts from one id to the other.
constexpr int SHELL_PART = 2;

struct Content
{
    // Also the length over which the mode shape is laid out; ModeDz divides by it, so it must not
    // be 0.
    int cellsX = 10;
    int cellsY = 4;
    int cellsZ = 1;
    // In cells from x = 0; 0 leaves the shell out of both the metadata and the geometry. With 5
    // against cellsX = 10 it covers half of the block.
    int shellCellsX = 0;
    int numStates = 1;
    double firstAmplitude = 12.0; // amplitude of the mode of state 1
    double amplitudeStep = 4.0;   // added per further state

    // With the defaults state 1 gives 12 and state 3 gives 12 + 4 * 2 = 20.
    double Amplitude(int state) const { return firstAmplitude + amplitudeStep * (state - 1); }
    // The z displacement of a node at x in the mode of a state.
    double ModeDz(int state, double x) const
    {
        // State n puts n half waves along the block, so the ends x = 0 and x = cellsX stay in
        // place up to rounding. With the defaults, state 1 at x = 5 gives 12 * sin(pi / 2) = 12,
        // and state 2 at x = 2.5 gives 16.
        return Amplitude(state) * std::sin(state * 3.14159265358979323846 * x / cellsX);
    }
};

class Reader : public XQDataInterface
{
public:
    // The content is copied, so changing the caller's object afterwards has no effect on what is
    // read.
    explicit Reader(const Content& content) : XQDataInterface(0), m_content(content) {}

    XQDataInterfaceInfo GetInfo() const override { return XQDataInterfaceInfo(); }
    // No file names are claimed; the reader is used by handing it to a database directly.
    bool IsDatabase(const XQStringArray&) const override { return false; }
    XQDataInterface* CreateInterface() const override { return new Reader(m_content); }
    // The file names are ignored, which is why the tests can open the database with null
    // arguments.
    bool Open(const XQStringArray&, XQProgress*, XQError*) override { return XQDataInterface::Open(); }

    bool GetMetaData(XQDatabaseMetaData* metaData, XQProgress*, XQError*) override
    {
        auto* model = new XQDataFEMModelInfo;
        model->m_id = 0;
        model->m_name = XQString(L"Model");
        model->m_loadable = true;
        metaData->m_femModelInfos.Add(model);
        for (int s = 1; s <= m_content.numStates; ++s) {
            auto* state = new XQDataStateInfo;
            state->m_id = s;
            state->m_name = XQString::MakeForm("Mode %d", s);
            // State s lies at time s. The particle trace test relies on this: frame 1 shows state
            // 2, so a trace time of 5 is three units after its seed.
            state->m_referenceValue = s;
            state->m_femModelIDs.AddGrow(0);
            // All states share geometry 10, the id given to the geometry info below; the states
            // differ only in their results.
            state->m_femGeometryIDs.AddGrow(10);
            metaData->m_stateInfos.Add(state);
        }
        auto* geometry = new XQDataFEMGeometryInfo;
        geometry->m_ids.AddGrow(10);
        // The parts listed here must match those GetGeometry adds, in the same order: ids 1 and 2
        // with a shell, otherwise 1 alone.
        for (int partID = BLOCK_PART; partID <= (m_content.shellCellsX > 0 ? SHELL_PART : BLOCK_PART); ++partID) {
            auto* part = new XQDataFEMPartInfo;
            part->m_id = partID;
            part->m_name = XQString(partID == BLOCK_PART ? L"Block" : L"Shell");
            geometry->m_partInfos.Add(part);
        }
        metaData->m_femGeometryInfos.Add(geometry);
        metaData->m_scalarInfos.Add(Info(SCALAR, L"S", XQ_RESTYPE_SCALAR));
        metaData->m_vectorInfos.Add(Info(VECTOR, L"V", XQ_RESTYPE_VECTOR));
        XQDataResultInfo* displacement = Info(DISPLACEMENT, L"Mode shape", XQ_RESTYPE_DISPLACEMENT);
        displacement->m_defaultScaleFactor = 1.0;
        metaData->m_displacementInfos.Add(displacement);
        return true;
    }

    bool GetGeometry(const XQFEMGeometrySpec& spec, XQDataFEMGeometry* geometry, XQProgress*, XQError*) override
    {
        geometry->SetID(spec.m_geometryID);
        zrf::ref<XQDataFEMPart> block =
            FemTestModels::CreateHexahedronBlockPart(m_content.cellsX, m_content.cellsY, m_content.cellsZ, BLOCK_PART);
        // The block goes in first, so it has index 0 and the shell index 1 in the result loops.
        geometry->AddPart(block.p());
        if (m_content.shellCellsX > 0) {
            const int nx = m_content.shellCellsX;
            const int ny = m_content.cellsY;
            // Zero cells in z asks for a single layer of nodes, which is why the quads below use
            // layer 0 throughout.
            zrf::ref<XQNodes> nodes = FemTestModels::CreateGridNodes(nx, ny, 0, 1.0, XQVector(0, 0, m_content.cellsZ + 1.0));
            zrf::ref<XQDataFEMElements> quads = new XQDataFEMElements(true, true, false, 0);
            for (int j = 0; j < ny; ++j) {
                for (int i = 0; i < nx; ++i) {
                    // The corners run round the cell, counterclockwise seen from +z; swapping two
                    // neighbours would make the quad cross itself.
                    const int q[] = {FemTestModels::GridNode(nx, ny, i, j, 0), FemTestModels::GridNode(nx, ny, i + 1, j, 0),
                                     FemTestModels::GridNode(nx, ny, i + 1, j + 1, 0), FemTestModels::GridNode(nx, ny, i, j + 1, 0)};
                    // Quads are numbered from 1, row by row: with nx = 5, cell (2, 1) gets 1 + 2 +
                    // 5 = 8.
                    quads->AddElement(XQFEM_QUADS, q, 4, 1 + i + nx * j);
                }
            }
            zrf::ref<XQDataFEMPart> shell = new XQDataFEMPart;
            shell->SetID(SHELL_PART);
            shell->SetNodes(nodes.p());
            shell->SetElements(quads.p());
            geometry->AddPart(shell.p());
        }
        return true;
    }

    bool GetScalar(const XQFEMResultSpec& spec, XQDataScalarResult* result, XQProgress*, XQError*) override
    {
        const XQDataFEMGeometry* geometry = spec.GetFEMGeometry();
        result->SetNumParts(geometry->GetNumParts());
        for (int p = 0; p < geometry->GetNumParts(); ++p) {
            const XQNodes* nodes = geometry->GetPart(p)->GetNodes();
            zrf::ref<XQDataPartScalarResult> part = new XQDataPartScalarResult;
            part->SetResultMapping(XQFEM_RESMAPPING_NODES);
            part->SetNumResults(nodes->GetNumNodes());
            for (int n = 0; n < nodes->GetNumNodes(); ++n) {
                // The node at x = 3 has 3 in state 1 and 103 in state 2. While the block is
                // shorter than 100 the ranges of the states do not overlap, so a value also tells
                // its state.
                part->SetValue(n, nodes->GetNodeCoordinates(n).x + 100.0 * (spec.m_stateID - 1));
            }
            // Has to follow the loop, as the range comes from the values just set.
            part->RecomputeMinMax();
            result->SetPart(p, part.p());
        }
        return true;
    }

    bool GetVector(const XQFEMResultSpec& spec, XQDataVectorResult* result, XQProgress*, XQError*) override
    {
        const XQDataFEMGeometry* geometry = spec.GetFEMGeometry();
        result->SetNumParts(geometry->GetNumParts());
        for (int p = 0; p < geometry->GetNumParts(); ++p) {
            zrf::ref<XQDataPartVectorResult> part = new XQDataPartVectorResult;
            part->SetResultMapping(XQFEM_RESMAPPING_NODES);
            auto* vectors = new XQVectorArray;
            for (int n = 0; n < geometry->GetPart(p)->GetNumNodes(); ++n) {
                // At unit speed along x a particle moves as far as time passes: from x = 0.5 it is
                // at 3.5 three time units later.
                vectors->AddGrow(XQVector(1, 0, 0));
            }
            part->SetVectors(vectors);
            result->SetPart(p, part.p());
        }
        return true;
    }

    bool GetDisplacement(const XQFEMResultSpec& spec, XQDataDisplacements* result, XQProgress*, XQError*) override
    {
        const XQDataFEMGeometry* geometry = spec.GetFEMGeometry();
        result->SetID(spec.m_resultID);
        result->SetNumParts(geometry->GetNumParts());
        for (int p = 0; p < geometry->GetNumParts(); ++p) {
            const XQNodes* nodes = geometry->GetPart(p)->GetNodes();
            auto* positions = new XQVectorArray;
            for (int n = 0; n < nodes->GetNumNodes(); ++n) {
                const XQVector u = nodes->GetNodeCoordinates(n);
                // The shift depends on the undeformed x alone, so shell and block move together:
                // at x = 5 in state 1, a block node at z = 1 goes to 13 and a shell node at z = 2
                // to 14.
                positions->AddGrow(u + XQVector(0, 0, m_content.ModeDz(spec.m_stateID, u.x)));
            }
            zrf::ref<XQNodes> displaced = new XQNodes(positions, nullptr, nullptr);
            zrf::ref<XQDataPartDisplacements> part = new XQDataPartDisplacements;
            part->SetNodes(displaced.p());
            result->SetPart(p, part.p());
        }
        // Comes last, once the displaced nodes of all parts are set.
        result->ComputeMinMax(geometry, true);
        return true;
    }

private:
    // Node mapping is fixed here and must agree with the mapping and value counts the result
    // methods deliver.
    static XQDataResultInfo* Info(int id, const wchar_t* name, XQFEMResultType type)
    {
        auto* info = new XQDataResultInfo;
        info->m_id = id;
        info->m_name = XQString(name);
        info->m_resultType = type;
        info->m_resultMapping = XQFEM_RESMAPPING_NODES;
        return info;
    }

    Content m_content;
};

// Opens the content through a database and gives it a frame set on OpenGL 3.3 capabilities (no frames yet).
// False when the database does not open.
inline bool OpenFrameSet(const Content& content, zrf::ref<XQDatabase>* database, zrf::ref<XQFrameSet>* frameSet)
{
    *database = new XQDatabase(new Reader(content));
    // On failure the database has already been replaced, while the caller's frame set is left as
    // it was.
    if (!(*database)->Open(nullptr, nullptr)) {
        return false;
    }
    *frameSet = new XQFrameSet;
    zrf::OpenGLCapabilities capabilities;
    // The capabilities are filled in by hand instead of being read from a context, so tests
    // without a window can use this too.
    capabilities.configureDesktopOpenGLSupport(3, 3, true);
    (*frameSet)->ConfigureRenderingCapabilities(capabilities);
    (*frameSet)->SetDatabase(database->p());
    return true;
}

} // namespace displayRoad
