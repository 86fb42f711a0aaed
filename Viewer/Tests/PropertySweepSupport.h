#pragma once

// What the sweeps of the property vocabulary along the application's road share (PropertySweepRoadTest,
// ManyPartsSweepRoadTest): the plain values a file that shows its sets holds, a set of a class no reader knows
// (the inert twin's form of a repeated set), the container written with a case's sets and the road taken by a
// file in this process, each step's cost printed beside its twin's.

#include "ApplicationRoadSteps.h"

#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfVariant.h"
#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace first_picture {
struct ContainerCase;
}
namespace zrf {
class PropertySetCollection;
}
namespace orv {
namespace vis {
class OpenGLContextGroup;
}
} // namespace orv

namespace propsweep {

// The picture every file holds, which an overlay image names plainly, so that its blending is read.
extern const char* const SWEEP_PICTURE;

// The legal values of a definition, as listed (", " between them).
std::vector<std::string> sweepLegalValues(const XQFxPropDef& definition);

// The value of a key that ties a set to what it describes, at what ties it to the first picture's case: its
// results of id 1 (the node scalar, the vector), its part 1 in geometry 0, the plot of id 1. Invalid for a key
// that ties nothing. Such a key is made hostile in a set of its own, so that the set's other fields reach what
// the set describes while it is hostile.
zrf::Variant sweepTie(const XQFxPropDef& definition);

// A plain value of the definition's kind, as a file that shows its sets holds it (a key that ties a set: what
// ties it to the first picture's case): the repeated sets' values.
zrf::Variant sweepPlain(const XQFxPropDef& definition);

// A copy of the set as a set of a class no reader knows (its class upper-cased), with the same keys and values:
// a file reads the same bytes and shows nothing of it.
zrf::ref<zrf::PropertySet> sweepUnknownClass(const zrf::PropertySet& set);

// The folder the files are kept in (ORV_SWEEP_OUTPUT_DIR), with the hostile files' control beside them, which
// the program's script measures them against; empty when they are not kept.
QString sweepOutputFolder();

// Writes a container of the case; its path, or empty when writing failed.
using SweepContainerWriter = std::function<std::string(const first_picture::ContainerCase&)>;

// Writes the case with the sets as a container (by default of the first picture's model); its path, or empty when
// writing failed. Kept under the name in the output folder when one is named.
std::string sweepWrite(const zrf::PropertySetCollection* sets, const std::string& name,
                       const SweepContainerWriter& writer = SweepContainerWriter());

// Whether the case's properties of the container read back: a container's documents take at most what its
// text allowance holds, and properties beyond it are refused whole (logged) while the case shows without them.
bool sweepPropertiesRead(const std::string& path);

// The road of the file in this process.
approad::RoadOutcome sweepRoad(const std::string& path, orv::vis::OpenGLContextGroup* group, bool costed = true);

// The case without properties taken along the road once in the process before any file is measured, so that
// neither a file nor its twin pays for what the process sets up at its first road (fonts, shaders, the window's
// first layout).
void sweepWarmUp(orv::vis::OpenGLContextGroup* group);

// Prints each step's cost of the file's road beside the twin's same step.
void sweepPrintSteps(const approad::RoadOutcome& outcome, const approad::RoadOutcome& twin);

} // namespace propsweep
