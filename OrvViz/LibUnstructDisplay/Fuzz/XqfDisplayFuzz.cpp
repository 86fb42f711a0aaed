// libFuzzer target of the display road without an OpenGL context: every input is opened as a block file,
// and when it loads, the first state is shown with its first scalar as fringes, its first vector and its
// first displacement; the display model is generated, every quick-update task from 0 to 7 is run on every
// frame, and every display part is picked with a ray down through the middle of its box.

#include "LibCore/zrfRay.h"
#include "LibCore/zrfRef.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Fem/XQPickResult.h"
#include "LibUnstructGrid/Fuzz/XqfFuzzInput.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Stops at the first entry that is not null and pairs its ID with its first section, or with -1
// when it has no sections. Section IDs 4 and 7 would give section 4.
XQResultID DisplayFuzzFirstResult(const XQDataResultInfoINPArray& infos)
{
    for (int i = 0; i < infos.GetSize(); ++i) {
        if (const XQDataResultInfo* info = infos[i]) {
            const int section = info->m_sectionIDs.GetNumItems() > 0 ? info->m_sectionIDs[0] : -1;
            return XQResultID(info->m_id, section);
        }
    }
    // An empty array, or one holding just null entries, ends in a default-constructed ID, which
    // the caller passes on as it is.
    return XQResultID();
}

void DisplayFuzzPickParts(const XQFrame& frame)
{
    for (int p = 0; p < frame.GetNumParts(); ++p) {
        const XQPart* part = frame.GetPart(p);
        XQBox box;
        // A part without a valid box is skipped, because the ray below is built from the box's
        // corners.
        if (!part || !part->GetBoundingBox(&box, true, false) || !box.IsValid()) {
            continue;
        }
        const XQVector centre = (box.GetMin() + box.GetMax()) * 0.5;
        zrf::Ray ray;
        // Starting one unit above the top keeps the whole box ahead of the ray: a box from z = 0
        // to z = 2 is approached from z = 3.
        ray.setOrigin(zrf::Vec3d(centre.x, centre.y, box.GetMax().z + 1.0));
        ray.setDirection(zrf::Vec3d(0.0, 0.0, -1.0));
        XQPickResult result;
        part->Pick(ray, &result, true);
    }
}

// Each stage needs the one before it: open, choose a state, set up the frame set, generate, then
// update and pick. A failed open, a file without a usable state or a failed generation returns
// quietly, since rejected input is an ordinary outcome here.
void DisplayRoad(const std::string& path)
{
    zrf::ref<XQDatabase> database(new XQDatabase(new XQDataXQFInterface()));
    database->SetFilename(XQString(path.c_str()));
    XQError error;
    if (!database->Open(nullptr, &error)) {
        return;
    }
    const XQDatabaseMetaData& meta = *database->GetMetaData();
    int stateID = -1;
    // A null entry or a negative ID leaves stateID below zero, so the search goes on to the next
    // entry.
    for (int i = 0; i < meta.m_stateInfos.GetSize() && stateID < 0; ++i) {
        if (meta.m_stateInfos[i]) {
            stateID = meta.m_stateInfos[i]->m_id;
        }
    }
    if (stateID < 0) {
        return;
    }
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    zrf::OpenGLCapabilities caps;
    // With no context to query, a desktop OpenGL 3.3 is described by hand, before the model is
    // generated.
    caps.configureDesktopOpenGLSupport(3, 3, true);
    frameSet->ConfigureRenderingCapabilities(caps);
    frameSet->SetDatabase(database.p());
    XQFrameGenerator* generator = frameSet->GetGenerator();
    generator->SetStateID(stateID);
    generator->SetFringeResultID(DisplayFuzzFirstResult(meta.m_scalarInfos));
    generator->SetVectorResultID(DisplayFuzzFirstResult(meta.m_vectorInfos));
    // The displacement is set as a bare result ID, so the section chosen by the helper is dropped.
    generator->m_displacementResultID = DisplayFuzzFirstResult(meta.m_displacementInfos).GetResultID();
    if (!generator->GenerateDisplayModel(-1, nullptr, false, false, &error)) {
        return;
    }
    frameSet->UpdatePartAttributes();
    for (int f = 0; f < frameSet->GetNumFrames(); ++f) {
        XQFrame* frame = frameSet->GetFrame(f);
        if (!frame) {
            continue;
        }
        for (int task = 0; task <= 7; ++task) {
            frame->QuickUpdate(static_cast<XQQuickUpdateTask>(task), f);
        }
        DisplayFuzzPickParts(*frame);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    XqfFuzzQuietLogging();
    const std::string& path = XqfFuzzInputPath("/tmp/xqf-display-fuzz-XXXXXX");
    // When the write fails the road is skipped, as the path would not hold this input.
    if (XqfFuzzWriteInput(path, data, size)) {
        DisplayRoad(path);
    }
    // libFuzzer expects 0 here, whether or not the input loaded.
    return 0;
}
