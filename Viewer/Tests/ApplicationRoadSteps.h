#pragma once

// The road of a result file through the application a user runs, shared by the road's tests and its benchmark:
// the real main window with every panel shown, the file opened as the program opens the file named on its
// command line, the first frame, every panel painted and its items' tool tips asked for, a pick at the centre,
// Play, every state of the state list, the first case chosen again, the case exported as the upload exports it
// and reopened, the files closed and the window closed. Every modal dialog that shows on the way is recorded and
// answered; each step is timed and, where the test program counts the memory it takes, costed in counts that do
// not depend on the machine's load.

#include "InstanceRoadSteps.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace orv {
namespace vis {
class OpenGLContextGroup;
}
} // namespace orv

namespace approad {

using cmxtest::HOSTILE_FILES;
using cmxtest::HOSTILE_FILE_COUNT;

// The file as the tests keep it: the first test data folder of the shell, the case layer, the container reader
// and the block reader (in the source tree) that holds it; empty when none does.
QString roadDataFile(const QString& name);

// The processor time the process has taken so far (all its threads), in seconds.
double processSeconds();

struct RoadStep
{
    QString name;
    double seconds = 0.0;     // processor time
    double wallSeconds = 0.0; // elapsed time
    // What the step cost by the road's meter (zero without one): the most bytes held at once above what was held
    // when the step started, the blocks allocated, and the bytes of those blocks (all of them, freed or not: a
    // copy made and freed on every frame holds nothing at once, but is allocated again on each).
    int64_t peakBytes = 0;
    // The bytes held at the step's end above what was held when the road started: what the road keeps so far (a
    // copy made before a step's peak, or at an earlier step, and held on shows here whatever the peak).
    int64_t heldBytes = 0;
    int64_t allocations = 0;
    int64_t allocatedBytes = 0;
    // The drawing the step asked of OpenGL by the road's meter (zero without one that counts it): draw calls and
    // the vertices they draw.
    int64_t workUnits = 0;
    // The work the step did on the file's data by the road's meter (zero without one that counts it): the entries
    // its loops visited, counted where every such loop goes through (zrf::WorkCounter: a property set's lookups and
    // its collection's walks, the XML documents' reads, the block readers' entries, a label's glyphs).
    int64_t dataWork = 0;
    // The frames the viewer widgets drew in the step.
    int frames = 0;
    // Whether the step opened a file (read it and built its case).
    bool readsFile = false;
};

// Counters of the memory the process takes, which a test program that follows its allocations hands to the road.
class RoadCostMeter
{
public:
    virtual ~RoadCostMeter() = default;
    // Counts from zero: nothing held above now, nothing allocated.
    virtual void restart() = 0;
    // The most bytes held at once above what was held at the restart.
    virtual int64_t peakBytes() const = 0;
    // The bytes held now above what was held at the restart (less than 0 when more was freed).
    virtual int64_t heldBytes() const { return 0; }
    // The blocks allocated since the restart.
    virtual int64_t allocations() const = 0;
    // The bytes of the blocks allocated since the restart, freed since or not.
    virtual int64_t allocatedBytes() const = 0;
    // The draw calls and the vertices they draw since the restart; 0 for a meter that does not count them.
    virtual int64_t workUnits() const { return 0; }
    // The units of the program's work count (zrf::WorkCounter) since the restart; 0 for a meter that does not
    // count them.
    virtual int64_t dataWork() const { return 0; }
};

struct RoadDialog
{
    QString title;
    QString text; // a message box's text; empty for another dialog
};

struct RoadOutcome
{
    // Whether the file's first case showed (the window took it as its current file).
    bool opened = false;
    // Whether the case exported as the upload exports it, and whether that export opened again.
    bool exported = false;
    bool exportOpened = false;
    // Whether the steps were costed by a meter.
    bool costed = false;
    std::vector<RoadStep> steps;
    // Every modal dialog that showed, in order.
    std::vector<RoadDialog> dialogs;
    // The exceptions that left a step, with the step's name.
    QStringList escaped;

    // The step that took the most processor time; null without steps.
    const RoadStep* slowest() const;
    // The first dialog of that title; null when none showed.
    const RoadDialog* dialog(const QString& title) const;
    // The step of that name; null when the road did not take it.
    const RoadStep* step(const QString& name) const;
};

// The title of the box that refuses a file, and of the box of an exception that reached the event loop.
extern const char* const ROAD_OPEN_ERROR_TITLE;

// The small valid container whose road is the measure of the others': what any model's road costs on its own.
extern const char* const ROAD_CONTROL_FILE;
extern const char* const ROAD_INTERNAL_ERROR_TITLE;

// Makes path the application's command-line file, which the main window opens once it is built: where it is not
// already, through the platform's file-open request (as the running application takes a file). An empty path
// leaves the window without a file.
void setCommandLineFile(const QString& path);

// Builds the main window for the process's context group, shows it with every panel and takes the application's
// command-line file (see setCommandLineFile) along the road; without a file, the window alone is shown, painted
// and closed. The application must exist. With a meter, each step is costed by it (restarted as the step
// starts).
RoadOutcome takeApplicationRoad(orv::vis::OpenGLContextGroup* group, RoadCostMeter* meter = nullptr);

} // namespace approad
