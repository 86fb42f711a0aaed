// Every field of the container's documents (each attribute, each element's text) at every hostile value, and
// every data entry (binary and text) at every extreme value, on the reader's road (open, metadata, the first
// state with every result, then the walk of the whole case: every state, queries, plots, properties, traces and
// the precomputed items): each container opens or is refused with its reason, no exception escapes, and it costs
// no more than its inert twin's road (the same values where no reader reads them), within a fixed noise and what
// the reader is known to cost beyond it. The containers are the every-kind fixture's, which holds a block of
// every kind the reader reads.
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"
#include "LibUnstructGrid/Tests/XQTwinCost.h"
#include "LibUnstructXQFx/Tests/XQFxAttributeSweep.h"
#include "LibUnstructXQFx/Tests/XQFxContainerVariants.h"
#include "LibUnstructXQFx/Tests/XQFxPrecomputedFixtures.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Tests/XQFxReaderWalk.h"
#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The hostile bytes one container holds at most: one text of 8 MiB (a field alone), four arrays of 10^6 entries,
// the fields of a document of the shorter values.
constexpr size_t kSweepGroupBytes = size_t(8) << 20;

// How far a container's road may pass its twin's. Two roads of one container do not differ at all; a container
// and its twin where nothing the reader keeps differs differ by at most 0.5 MiB at the peak (the parser's buffers,
// grown for a long value a step sooner or later), 0.07 MiB at the end, some 1,030 blocks (the reader's messages
// about a value it refuses, an ID out of range that sends a geometry down another road) and 0.1 MiB allocated; measured on the sweeps' containers, the control read twice and the
// twins against their files (each sweep prints the most). Each allowance is a few times that spread and below
// one whole copy of the longest value as the reader holds it (8 MiB; 32 MiB in the reader's wide strings), and of
// an array of 10^6 items (a block an item, or 4 MiB in one).
constexpr XQTwinCost::Noise kSweepNoise{int64_t(1) << 20, int64_t(1) << 20, 4096, int64_t(2) << 20};

// What the reader is known to cost beyond a container's twin, which the sweep found (each a fault to mend), for
// the containers whose file name holds the text given. A text of 8 MiB that the reader reads is widened to its
// strings (32 MiB, and a second time where it passes through a second kind of string): a name it keeps (the
// model's, a part's, a state's, a result's, a set's, a plot's and its variables', the case's) takes 25 to 81 MiB
// more at the peak than the twin, and 64 to 200 MiB more allocated; a keyword, a mapping or a class type read as
// a text and compared takes 18 to 50 MiB more at the peak; a legacy property's ID or class type read as a text
// allocates 250 to 500 MiB more (each of its uses reads it again). The namespace attribute of any document is
// copied once (8 MiB allocated). The description, which the reader hands on whole as the file holds it, takes 70
// MiB at the peak. An array of 10^6 numbers where one number stands (a transformation's row or value, a legacy
// context's value, a property's number) is read whole as the one number's text: 4 to 6 MiB more at the peak, up
// to 70 MiB allocated. Each figure is the excess the road showed, rounded up to the MiB and a MiB more (the
// roads repeat it to the byte in one process).
const std::vector<XQTwinCost::KnownCost> kSweepKnown = {
    {"text_8MiB_2048_lines-Database-Database-xml-Database-xmlns", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"text_8MiB_2048_lines-Database-Database-xml-Database-Name", XQTwinCost::Measure::PEAK, int64_t(82) << 20},
    {"text_8MiB_2048_lines-Database-Database-xml-Database-Name", XQTwinCost::Measure::ALLOCATED, int64_t(130) << 20},
    {"text_8MiB_2048_lines-Database-Database-xml-Database-Folder", XQTwinCost::Measure::PEAK, int64_t(82) << 20},
    {"text_8MiB_2048_lines-Database-Database-xml-Database-Folder", XQTwinCost::Measure::ALLOCATED, int64_t(127) << 20},
    {"text_8MiB_2048_lines-Database-Database-xml-Database-SourceName", XQTwinCost::Measure::PEAK, int64_t(82) << 20},
    {"text_8MiB_2048_lines-Database-Database-xml-Database-SourceName", XQTwinCost::Measure::ALLOCATED, int64_t(130) << 20},
    {"text_8MiB_2048_lines-Database-Database-xml-Database-SimulationType", XQTwinCost::Measure::PEAK, int64_t(50) << 20},
    {"text_8MiB_2048_lines-Database-Database-xml-Database-SimulationType", XQTwinCost::Measure::ALLOCATED, int64_t(66) << 20},
    {"text_8MiB_2048_lines-Database-Database-xml-Database-SolutionType", XQTwinCost::Measure::PEAK, int64_t(50) << 20},
    {"text_8MiB_2048_lines-Database-Database-xml-Database-SolutionType", XQTwinCost::Measure::ALLOCATED, int64_t(66) << 20},
    {"text_8MiB_2048_lines-Database-Database-xml-Database-Description-", XQTwinCost::Measure::PEAK, int64_t(82) << 20},
    {"text_8MiB_2048_lines-Database-Database-xml-Database-Description-", XQTwinCost::Measure::ALLOCATED, int64_t(130) << 20},
    {"text_8MiB_2048_lines-Database-Nodes-Nodes-xml-Nodes-xmlns", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"text_8MiB_2048_lines-Database-CrossSections-CrossSections-xml-CrossSections-xmlns", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"text_8MiB_2048_lines-Database-Elements-Elements-xml-Elements-xmlns", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"text_8MiB_2048_lines-Database-IndexedFaceSet-IndexedFaceSet-xml-IndexedFaceSet-xmlns", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"text_8MiB_2048_lines-Database-Geometry-Geometry-xml-Geometry-xmlns", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"text_8MiB_2048_lines-Database-GeometryInfo-GeometryInfo-xml-GeometryInfo-xmlns", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"text_8MiB_2048_lines-Database-GeometryInfo-GeometryInfo-xml-GeometryInfo-Geometry-Part-PartName", XQTwinCost::Measure::PEAK, int64_t(50) << 20},
    {"text_8MiB_2048_lines-Database-GeometryInfo-GeometryInfo-xml-GeometryInfo-Geometry-Part-PartName", XQTwinCost::Measure::ALLOCATED, int64_t(98) << 20},
    {"text_8MiB_2048_lines-Database-StateInfo-StateInfo-xml-StateInfo-xmlns", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"text_8MiB_2048_lines-Database-StateInfo-StateInfo-xml-StateInfo-State-Name", XQTwinCost::Measure::PEAK, int64_t(27) << 20},
    {"text_8MiB_2048_lines-Database-StateInfo-StateInfo-xml-StateInfo-State-Name", XQTwinCost::Measure::ALLOCATED, int64_t(98) << 20},
    {"text_8MiB_2048_lines-Database-ResultValues-ResultValues-xml-ResultValues-xmlns", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"text_8MiB_2048_lines-Database-PositionResultValues-PositionResultValues-xml-PositionResultValues-xmlns", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"text_8MiB_2048_lines-Database-Results-Results-xml-Results-xmlns", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"text_8MiB_2048_lines-Database-Results-Results-xml-Results-Name", XQTwinCost::Measure::PEAK, int64_t(50) << 20},
    {"text_8MiB_2048_lines-Database-Results-Results-xml-Results-Name", XQTwinCost::Measure::ALLOCATED, int64_t(98) << 20},
    {"text_8MiB_2048_lines-Database-TransformationResultValues-TransformationResultValues-xml-TransformationResultValues-xmlns", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"text_8MiB_2048_lines-Database-TransformationResultValues-TransformationResultValues-xml-TransformationResultValues-MapToBlockType", XQTwinCost::Measure::PEAK, int64_t(50) << 20},
    {"text_8MiB_2048_lines-Database-TransformationResultValues-TransformationResultValues-xml-TransformationResultValues-MapToBlockType", XQTwinCost::Measure::ALLOCATED, int64_t(66) << 20},
    {"text_8MiB_2048_lines-Database-TransformationResults-TransformationResults-xml-TransformationResults-xmlns", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"text_8MiB_2048_lines-Database-TransformationResults-TransformationResults-xml-TransformationResults-Name", XQTwinCost::Measure::PEAK, int64_t(50) << 20},
    {"text_8MiB_2048_lines-Database-TransformationResults-TransformationResults-xml-TransformationResults-Name", XQTwinCost::Measure::ALLOCATED, int64_t(98) << 20},
    {"text_8MiB_2048_lines-Database-Set-Set-xml-Set-xmlns", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"text_8MiB_2048_lines-Database-Set-Set-xml-Set-Name", XQTwinCost::Measure::PEAK, int64_t(82) << 20},
    {"text_8MiB_2048_lines-Database-Set-Set-xml-Set-Name", XQTwinCost::Measure::ALLOCATED, int64_t(130) << 20},
    {"text_8MiB_2048_lines-Database-Set-Set-xml-Set-Items-BlockType", XQTwinCost::Measure::PEAK, int64_t(50) << 20},
    {"text_8MiB_2048_lines-Database-Set-Set-xml-Set-Items-BlockType", XQTwinCost::Measure::ALLOCATED, int64_t(129) << 20},
    {"text_8MiB_2048_lines-Database-PlotD-PlotD-xml-Plot2D-xmlns", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"text_8MiB_2048_lines-Database-PlotD-PlotD-xml-Plot2D-Name", XQTwinCost::Measure::PEAK, int64_t(50) << 20},
    {"text_8MiB_2048_lines-Database-PlotD-PlotD-xml-Plot2D-Name", XQTwinCost::Measure::ALLOCATED, int64_t(98) << 20},
    {"text_8MiB_2048_lines-Database-PlotD-PlotD-xml-Plot2D-Variable-Name", XQTwinCost::Measure::PEAK, int64_t(82) << 20},
    {"text_8MiB_2048_lines-Database-PlotD-PlotD-xml-Plot2D-Variable-Name", XQTwinCost::Measure::ALLOCATED, int64_t(194) << 20},
    {"text_8MiB_2048_lines-Database-PrecomputedParticleTraceGroup-PrecomputedParticleTraceGroup-xml-PrecomputedParticleTraceGroup-xmlns", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"text_8MiB_2048_lines-Database-PrecomputedItem-PrecomputedItem-xml-PrecomputedItem-xmlns", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"text_8MiB_2048_lines-Case-Case-xml-Case-xmlns", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"text_8MiB_2048_lines-Case-Case-xml-Case-Logo-ImageFilename", XQTwinCost::Measure::PEAK, int64_t(50) << 20},
    {"text_8MiB_2048_lines-Case-Case-xml-Case-Logo-ImageFilename", XQTwinCost::Measure::ALLOCATED, int64_t(66) << 20},
    {"text_8MiB_2048_lines-Case-XQFxProperties-xml-XQFxProperties-xmlns", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"text_8MiB_2048_lines-Case-XQFxProperties-xml-XQFxProperties-PropertySetCollection-PropertySet-classType", XQTwinCost::Measure::PEAK, int64_t(50) << 20},
    {"text_8MiB_2048_lines-Case-XQFxProperties-xml-XQFxProperties-PropertySetCollection-PropertySet-classType", XQTwinCost::Measure::ALLOCATED, int64_t(66) << 20},
    {"text_8MiB_2048_lines-Case-XQFxProperties-xml-XQFxProperties-PropertySetCollection-PropertySet-String-key", XQTwinCost::Measure::PEAK, int64_t(50) << 20},
    {"text_8MiB_2048_lines-Case-XQFxProperties-xml-XQFxProperties-PropertySetCollection-PropertySet-String-key", XQTwinCost::Measure::ALLOCATED, int64_t(66) << 20},
    {"text_8MiB_2048_lines-Case-XQFxProperties-xml-XQFxProperties-PropertySetCollection-PropertySet-String-", XQTwinCost::Measure::PEAK, int64_t(50) << 20},
    {"text_8MiB_2048_lines-Case-XQFxProperties-xml-XQFxProperties-PropertySetCollection-PropertySet-String-", XQTwinCost::Measure::ALLOCATED, int64_t(98) << 20},
    {"text_8MiB_2048_lines-Case-XQFxProperties-xml-XQFxProperties-PropertySetCollection-PropertySet-Float-key", XQTwinCost::Measure::PEAK, int64_t(50) << 20},
    {"text_8MiB_2048_lines-Case-XQFxProperties-xml-XQFxProperties-PropertySetCollection-PropertySet-Float-key", XQTwinCost::Measure::ALLOCATED, int64_t(66) << 20},
    {"text_8MiB_2048_lines-Case-XQFxProperties-xml-XQFxProperties-PropertySetCollection-PropertySet-Double-key", XQTwinCost::Measure::PEAK, int64_t(50) << 20},
    {"text_8MiB_2048_lines-Case-XQFxProperties-xml-XQFxProperties-PropertySetCollection-PropertySet-Double-key", XQTwinCost::Measure::ALLOCATED, int64_t(66) << 20},
    {"text_8MiB_2048_lines-Database-PrecomputedCuttingPlane-PrecomputedCuttingPlane-xml-PrecomputedCuttingPlane-xmlns", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"text_8MiB_2048_lines-Database-PrecomputedCuttingPlane-PrecomputedCuttingPlane-xml-PrecomputedCuttingPlane-DrawStyle", XQTwinCost::Measure::PEAK, int64_t(82) << 20},
    {"text_8MiB_2048_lines-Database-PrecomputedCuttingPlane-PrecomputedCuttingPlane-xml-PrecomputedCuttingPlane-DrawStyle", XQTwinCost::Measure::ALLOCATED, int64_t(130) << 20},
    {"text_8MiB_2048_lines-Database-PrecomputedCuttingPlane-PrecomputedCuttingPlane-xml-PrecomputedCuttingPlane-State-Part-FringesResultMapping", XQTwinCost::Measure::PEAK, int64_t(82) << 20},
    {"text_8MiB_2048_lines-Database-PrecomputedCuttingPlane-PrecomputedCuttingPlane-xml-PrecomputedCuttingPlane-State-Part-FringesResultMapping", XQTwinCost::Measure::ALLOCATED, int64_t(97) << 20},
    {"text_8MiB_2048_lines-Database-PrecomputedIsosurface-PrecomputedIsosurface-xml-PrecomputedIsosurface-xmlns", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"text_8MiB_2048_lines-Database-PrecomputedIsosurface-PrecomputedIsosurface-xml-PrecomputedIsosurface-DrawStyle", XQTwinCost::Measure::PEAK, int64_t(82) << 20},
    {"text_8MiB_2048_lines-Database-PrecomputedIsosurface-PrecomputedIsosurface-xml-PrecomputedIsosurface-DrawStyle", XQTwinCost::Measure::ALLOCATED, int64_t(130) << 20},
    {"text_8MiB_2048_lines-Database-PrecomputedIsosurface-PrecomputedIsosurface-xml-PrecomputedIsosurface-State-Part-FringesResultMapping", XQTwinCost::Measure::PEAK, int64_t(82) << 20},
    {"text_8MiB_2048_lines-Database-PrecomputedIsosurface-PrecomputedIsosurface-xml-PrecomputedIsosurface-State-Part-FringesResultMapping", XQTwinCost::Measure::ALLOCATED, int64_t(98) << 20},
    {"text_8MiB_2048_lines-Database-PrecomputedIsovolume-PrecomputedIsovolume-xml-PrecomputedIsovolume-xmlns", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"text_8MiB_2048_lines-Database-PrecomputedIsovolume-PrecomputedIsovolume-xml-PrecomputedIsovolume-DrawStyle", XQTwinCost::Measure::PEAK, int64_t(82) << 20},
    {"text_8MiB_2048_lines-Database-PrecomputedIsovolume-PrecomputedIsovolume-xml-PrecomputedIsovolume-DrawStyle", XQTwinCost::Measure::ALLOCATED, int64_t(130) << 20},
    {"text_8MiB_2048_lines-Database-PrecomputedIsovolume-PrecomputedIsovolume-xml-PrecomputedIsovolume-State-Part-FringesResultMapping", XQTwinCost::Measure::PEAK, int64_t(82) << 20},
    {"text_8MiB_2048_lines-Database-PrecomputedIsovolume-PrecomputedIsovolume-xml-PrecomputedIsovolume-State-Part-FringesResultMapping", XQTwinCost::Measure::ALLOCATED, int64_t(98) << 20},
    {"text_8MiB_2048_lines-Database-PrecomputedItem-PrecomputedItem-xml-PrecomputedItem-State-Part-FringesResultMapping", XQTwinCost::Measure::PEAK, int64_t(82) << 20},
    {"text_8MiB_2048_lines-Database-PrecomputedItem-PrecomputedItem-xml-PrecomputedItem-State-Part-FringesResultMapping", XQTwinCost::Measure::ALLOCATED, int64_t(97) << 20},
    {"text_8MiB_2048_lines-Case-LegacyProperties-xml-XQPropertyGroupAPICollection-xmlns", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"text_8MiB_2048_lines-Case-LegacyProperties-xml-XQPropertyGroupAPICollection-XQPropertyGroupAPI-XQClassType", XQTwinCost::Measure::PEAK, int64_t(18) << 20},
    {"text_8MiB_2048_lines-Case-LegacyProperties-xml-XQPropertyGroupAPICollection-XQPropertyGroupAPI-XQClassType", XQTwinCost::Measure::ALLOCATED, int64_t(226) << 20},
    {"text_8MiB_2048_lines-Case-LegacyProperties-xml-XQPropertyGroupAPICollection-XQPropertyGroupAPI-Property-ID", XQTwinCost::Measure::PEAK, int64_t(50) << 20},
    {"text_8MiB_2048_lines-Case-LegacyProperties-xml-XQPropertyGroupAPICollection-XQPropertyGroupAPI-Property-ID", XQTwinCost::Measure::ALLOCATED, int64_t(450) << 20},
    {"text_8MiB_2048_lines-XQF-xml-XQF-xmlns", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"text_8MiB_2048_lines-XQF-xml-XQF-FileInfo-ExportType-", XQTwinCost::Measure::PEAK, int64_t(26) << 20},
    {"text_8MiB_2048_lines-XQF-xml-XQF-FileInfo-ExportType-", XQTwinCost::Measure::ALLOCATED, int64_t(33) << 20},
    {"text_8MiB_2048_lines-XQF-xml-XQF-Cases-Case-Name", XQTwinCost::Measure::PEAK, int64_t(10) << 20},
    {"text_8MiB_2048_lines-XQF-xml-XQF-Cases-Case-Name", XQTwinCost::Measure::ALLOCATED, int64_t(17) << 20},
    {"text_8MiB_2048_lines-Database-Database-TOC-xml-DatabaseTOC-xmlns", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"text_8MiB_2048_lines-Case001-Description-html", XQTwinCost::Measure::PEAK, int64_t(65) << 20},
    {"text_8MiB_2048_lines-Case001-Description-html", XQTwinCost::Measure::ALLOCATED, int64_t(66) << 20},
    {"array_of_1000000-Database-TransformationResultValues-TransformationResultValues-xml-TransformationResultValues-Row1-", XQTwinCost::Measure::PEAK, int64_t(7) << 20},
    {"array_of_1000000-Database-TransformationResultValues-TransformationResultValues-xml-TransformationResultValues-Row1-", XQTwinCost::Measure::ALLOCATED, int64_t(11) << 20},
    {"array_of_1000000-Database-TransformationResultValues-TransformationResultValues-xml-TransformationResultValues-Row2-", XQTwinCost::Measure::PEAK, int64_t(7) << 20},
    {"array_of_1000000-Database-TransformationResultValues-TransformationResultValues-xml-TransformationResultValues-Row2-", XQTwinCost::Measure::ALLOCATED, int64_t(11) << 20},
    {"array_of_1000000-Database-TransformationResultValues-TransformationResultValues-xml-TransformationResultValues-Row3-", XQTwinCost::Measure::PEAK, int64_t(7) << 20},
    {"array_of_1000000-Database-TransformationResultValues-TransformationResultValues-xml-TransformationResultValues-Row3-", XQTwinCost::Measure::ALLOCATED, int64_t(11) << 20},
    {"array_of_1000000-Database-TransformationResultValues-TransformationResultValues-xml-TransformationResultValues-Row4-", XQTwinCost::Measure::PEAK, int64_t(7) << 20},
    {"array_of_1000000-Database-TransformationResultValues-TransformationResultValues-xml-TransformationResultValues-Row4-", XQTwinCost::Measure::ALLOCATED, int64_t(11) << 20},
    {"array_of_1000000-Database-TransformationResults-TransformationResults-xml-TransformationResults-State-ResultValues-Value0-", XQTwinCost::Measure::PEAK, int64_t(7) << 20},
    {"array_of_1000000-Database-TransformationResults-TransformationResults-xml-TransformationResults-State-ResultValues-Value0-", XQTwinCost::Measure::ALLOCATED, int64_t(11) << 20},
    {"array_of_1000000-Database-TransformationResults-TransformationResults-xml-TransformationResults-State-ResultValues-Value1-", XQTwinCost::Measure::PEAK, int64_t(7) << 20},
    {"array_of_1000000-Database-TransformationResults-TransformationResults-xml-TransformationResults-State-ResultValues-Value1-", XQTwinCost::Measure::ALLOCATED, int64_t(11) << 20},
    {"array_of_1000000-Case-XQFxProperties-xml-XQFxProperties-PropertySetCollection-PropertySet-Float-", XQTwinCost::Measure::PEAK, int64_t(5) << 20},
    {"array_of_1000000-Case-XQFxProperties-xml-XQFxProperties-PropertySetCollection-PropertySet-Float-", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"array_of_1000000-Case-XQFxProperties-xml-XQFxProperties-PropertySetCollection-PropertySet-Double-", XQTwinCost::Measure::PEAK, int64_t(5) << 20},
    {"array_of_1000000-Case-XQFxProperties-xml-XQFxProperties-PropertySetCollection-PropertySet-Double-", XQTwinCost::Measure::ALLOCATED, int64_t(9) << 20},
    {"array_of_1000000-Case-LegacyProperties-xml-XQPropertyGroupAPICollection-XQPropertyGroupAPI-Contextlist-Value0-", XQTwinCost::Measure::PEAK, int64_t(8) << 20},
    {"array_of_1000000-Case-LegacyProperties-xml-XQPropertyGroupAPICollection-XQPropertyGroupAPI-Contextlist-Value0-", XQTwinCost::Measure::ALLOCATED, int64_t(68) << 20},
    {"array_of_1000000-Case-LegacyProperties-xml-XQPropertyGroupAPICollection-XQPropertyGroupAPI-Contextlist-Value1-", XQTwinCost::Measure::PEAK, int64_t(8) << 20},
    {"array_of_1000000-Case-LegacyProperties-xml-XQPropertyGroupAPICollection-XQPropertyGroupAPI-Contextlist-Value1-", XQTwinCost::Measure::ALLOCATED, int64_t(68) << 20},
    {"array_of_1000000-Case-LegacyProperties-xml-XQPropertyGroupAPICollection-XQPropertyGroupAPI-Contextlist-Value2-", XQTwinCost::Measure::PEAK, int64_t(8) << 20},
    {"array_of_1000000-Case-LegacyProperties-xml-XQPropertyGroupAPICollection-XQPropertyGroupAPI-Contextlist-Value2-", XQTwinCost::Measure::ALLOCATED, int64_t(68) << 20},
    {"array_of_1000000-Case-LegacyProperties-xml-XQPropertyGroupAPICollection-XQPropertyGroupAPI-Contextlist-Value3-", XQTwinCost::Measure::PEAK, int64_t(8) << 20},
    {"array_of_1000000-Case-LegacyProperties-xml-XQPropertyGroupAPICollection-XQPropertyGroupAPI-Contextlist-Value3-", XQTwinCost::Measure::ALLOCATED, int64_t(68) << 20},
    {"array_of_1000000-Case001-Description-html", XQTwinCost::Measure::PEAK, int64_t(17) << 20},
    {"array_of_1000000-Case001-Description-html", XQTwinCost::Measure::ALLOCATED, int64_t(17) << 20},
};

// What one road through a container cost.
struct SweepCost
{
    bool opened = false;
    bool loaded = false;
    XQHeapCounter::Cost cost;
    std::string messages;
    std::string escaped;
};

// Loads the first listed state with every listed scalar, vector and displacement result; false when it fails.
bool sweepLoadFirstState(XQDatabase& database)
{
    XQDatabaseMetaData const* meta = database.GetMetaData();
    if (meta->m_stateInfos.GetSize() == 0) return false;
    // A sectioned result is asked for by its first section.
    const xqfxfixture::EveryResultRequest request(*meta, true);
    XQError error;
    return database.AddState(meta->m_stateInfos[0]->m_id, request.spec, false, nullptr, &error);
}

// The reader's road through the container: open, the metadata and the first state with every result, then the
// walk of the whole case.
SweepCost sweepRoad(std::vector<unsigned char> const& bytes, std::string const& path)
{
    SweepCost cost;
    xqfxtest::WriteFile(path, bytes);
    zrf::LogCaptureScope capture("orv.zrf.unstruct");
    XQHeapCounter::Scope held;
    try
    {
        auto* reader = new XQDataXQFxInterface;
        zrf::ref<XQDatabase> database(new XQDatabase(reader));
        database->SetFilename(XQString(path.c_str()));
        XQError error;
        cost.opened = database->Open(nullptr, &error);
        cost.loaded = cost.opened && sweepLoadFirstState(*database);
        if (cost.opened) xqfxtest::WalkCase(reader, database.p());
        database->Close();
    }
    catch (std::exception const& e)
    {
        cost.escaped = e.what();
    }
    catch (...)
    {
        cost.escaped = "an exception of unknown type";
    }
    cost.cost = held.Taken();
    cost.messages = xqfxtest::TakeMessageText(capture);
    return cost;
}

// The judgement of one road against its twin's, with the known costs of the container's members: empty when it
// holds, else what failed.
std::string sweepJudge(SweepCost const& cost, SweepCost const& twin, std::string const& name, std::vector<XQTwinCost::KnownCost> const& known)
{
    std::string failed;
    if (!cost.escaped.empty()) failed += "an exception escaped: " + cost.escaped + "\n";
    if (!twin.escaped.empty()) failed += "an exception escaped the twin: " + twin.escaped + "\n";
    if (!cost.opened && cost.messages.empty()) failed += "refused without a reason\n";
    std::string const costs = XQTwinCost::Faults(cost.cost, twin.cost, kSweepNoise, known);
    if (!costs.empty())
        failed += costs + name + ": " + XQTwinCost::Line(cost.cost) + "\nits twin: " + XQTwinCost::Line(twin.cost) + "\n";
    return failed;
}

// The roads of one kind of hostile value, each judged against its twin's: groups of fields or entries, each in
// one container, a group that fails taken again one member at a time to name the member, and where the time
// went.
class SweepRun
{
public:
    SweepRun(std::string path, std::string prefix)
        : m_path(std::move(path)), m_prefix(std::move(prefix))
    {
    }

    /// Takes the container make(group) of each group after its twin twin(group) (both valid until the next
    /// call of either); file(item) names a file after a member, label(item) names the member in a failure.
    template <class ITEM>
    void TakeGroups(std::vector<std::vector<ITEM>> const& groups, std::function<std::vector<unsigned char> const&(std::vector<ITEM> const&)> const& make,
                    std::function<std::vector<unsigned char> const&(std::vector<ITEM> const&)> const& twin,
                    std::function<std::string(ITEM const&)> const& file, std::function<std::string(ITEM const&)> const& label,
                    std::string const& valueName)
    {
        auto const take = [&](std::vector<ITEM> const& group) {
            std::string name = xqfxtest::SweepFileName(file(group.front()));
            if (group.size() > 1) name += "-and-" + std::to_string(group.size() - 1);
            auto const making = std::chrono::steady_clock::now();
            std::vector<unsigned char> const& twinBytes = twin(group);
            m_makingSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - making).count();
            if (twinBytes.empty())
            {
                ADD_FAILURE() << label(group.front()) << ": the twin was not written";
                return Outcome{"the twin was not written", false};
            }
            SweepCost const twinCost = Road(twinBytes, name + "-twin");
            auto const remaking = std::chrono::steady_clock::now();
            std::vector<unsigned char> const& bytes = make(group);
            m_makingSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - remaking).count();
            if (bytes.empty())
            {
                ADD_FAILURE() << label(group.front()) << ": not written";
                return Outcome{"not written", false};
            }
            SweepCost const cost = Road(bytes, name);
            // What each member is known to cost, together, and what the group is (members whose values meet).
            std::vector<XQTwinCost::KnownCost> known;
            if (group.size() > 1) known = XQTwinCost::KnownFor(m_prefix + name, kSweepKnown);
            for (ITEM const& item : group)
            {
                std::vector<XQTwinCost::KnownCost> const own = XQTwinCost::KnownFor(m_prefix + xqfxtest::SweepFileName(file(item)), kSweepKnown);
                known.insert(known.end(), own.begin(), own.end());
            }
            Outcome outcome{sweepJudge(cost, twinCost, m_prefix + name, known), cost.opened && cost.loaded};
            // The spread of the containers that held, in each measure without a known cost: the measure of the noise.
            if (outcome.failed.empty())
            {
                XQHeapCounter::Cost const spread = XQTwinCost::Spread(twinCost.cost, cost.cost);
                auto const unknown = [&known](XQTwinCost::Measure measure) {
                    return std::none_of(known.begin(), known.end(), [measure](XQTwinCost::KnownCost const& cost) { return cost.measure == measure; });
                };
                if (unknown(XQTwinCost::Measure::PEAK)) m_spread.peakBytes = std::max(m_spread.peakBytes, spread.peakBytes);
                if (unknown(XQTwinCost::Measure::HELD)) m_spread.heldBytes = std::max(m_spread.heldBytes, spread.heldBytes);
                if (unknown(XQTwinCost::Measure::BLOCKS)) m_spread.allocations = std::max(m_spread.allocations, spread.allocations);
                if (unknown(XQTwinCost::Measure::ALLOCATED)) m_spread.allocatedBytes = std::max(m_spread.allocatedBytes, spread.allocatedBytes);
            }
            return outcome;
        };
        // A group that fails is taken again one member at a time, to name the member. A group that opens and
        // loads nothing is taken again in halves, down to the members that stop it, so that the others reach the
        // code they aim at.
        std::function<void(std::vector<ITEM> const&)> const sweep = [&](std::vector<ITEM> const& group) {
            Outcome const outcome = take(group);
            if (outcome.failed.empty())
            {
                if (outcome.reached || group.size() == 1) return;
                auto const middle = group.begin() + static_cast<std::ptrdiff_t>(group.size() / 2);
                sweep(std::vector<ITEM>(group.begin(), middle));
                sweep(std::vector<ITEM>(middle, group.end()));
                return;
            }
            bool named = group.size() == 1;
            for (size_t i = 0; i < group.size() && group.size() > 1; ++i)
            {
                Outcome const alone = take({group[i]});
                if (alone.failed.empty()) continue;
                named = true;
                ADD_FAILURE() << label(group[i]) << " = " << valueName << ":\n" << alone.failed;
            }
            if (!named || group.size() == 1)
                ADD_FAILURE() << "the group from " << label(group.front()) << " (" << group.size() << ") = " << valueName << ":\n" << outcome.failed;
        };
        for (std::vector<ITEM> const& group : groups) sweep(group);
    }

    /// How many files were taken and where the time went.
    std::string Summary() const
    {
        return std::to_string(m_files) + " files, made in " + std::to_string(m_makingSeconds) + " s and taken in " + std::to_string(m_roadSeconds) +
               " s; the slowest, " + m_slowest + ", took " + std::to_string(m_slowestSeconds) + " s; the most a container that held passed its twin by, in a measure without a known cost: " +
               XQTwinCost::Line(m_spread);
    }

private:
    // What one container's road showed: what failed (empty when it held), and whether it opened and loaded.
    struct Outcome
    {
        std::string failed;
        bool reached = false;
    };

    // The road of one container, kept in the sweep's output folder under the name.
    SweepCost Road(std::vector<unsigned char> const& bytes, std::string const& name)
    {
        ++m_files;
        auto const started = std::chrono::steady_clock::now();
        xqfxtest::KeepSweepFile(m_prefix + name + ".xqfx", bytes);
        SweepCost const cost = sweepRoad(bytes, m_path);
        double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        m_roadSeconds += seconds;
        if (seconds > m_slowestSeconds)
        {
            m_slowestSeconds = seconds;
            m_slowest = name;
        }
        return cost;
    }

    std::string m_path;
    std::string m_prefix;
    size_t m_files = 0;
    double m_makingSeconds = 0.0;
    double m_roadSeconds = 0.0;
    double m_slowestSeconds = 0.0;
    std::string m_slowest;
    XQHeapCounter::Cost m_spread;
};

} // namespace

// The parameter is the index of the hostile value.
class XQDataXQFxInterfaceAttributeSweep : public testing::TestWithParam<size_t>
{
};

TEST_P(XQDataXQFxInterfaceAttributeSweep, EveryFieldLoadsOrIsRefusedWithinItsCost)
{
    xqfxtest::SweepValue const& value = xqfxtest::SweepValues()[GetParam()];
    // The control: every document the writer knows, written again whole as the sweep writes them.
    std::vector<unsigned char> const written = xqfxfixture::WriteEveryKindFixture(xqfxfixture::FixtureOptions());
    std::vector<xqfxtest::SweepField> const fields = xqfxtest::SweepFields(written);
    ASSERT_FALSE(fields.empty());
    xqfxtest::TempFolder folder;
    std::string const path = folder.File("sweep.xqfx");
    // The fields the reader reads on the road that the fixture's writer leaves out fail, and are swept where the
    // reader looks for them, so that a field the reader learns is swept before the fixture writes it.
    SweepCost writtenCost;
    std::vector<xqfxtest::SweepField> unwritten;
    {
        xqfxtest::SweepReads reads;
        writtenCost = sweepRoad(written, path);
        unwritten = reads.Unwritten(written);
    }
    for (xqfxtest::SweepField const& field : unwritten)
        ADD_FAILURE() << "the reader reads " << field.Label() << ", which the sweeps' fixture does not hold";
    std::vector<xqfxtest::SweepField> read = fields;
    read.insert(read.end(), unwritten.begin(), unwritten.end());
    // A long text goes where the writer wrote a text, an array where it wrote numbers or nothing; a text read
    // as a number stops at its first letter, an array read as a text is a text. The values of a few bytes go
    // everywhere.
    // ORV_SWEEP_FIELDS, when set, keeps the fields whose label holds its text: one field's files again.
    char const* chosen = std::getenv("ORV_SWEEP_FIELDS");
    std::vector<xqfxtest::SweepField> taking;
    for (xqfxtest::SweepField const& field : read)
    {
        if (chosen && *chosen && field.Label().find(chosen) == std::string::npos) continue;
        bool const numbers = field.HoldsNumbers() || field.written.empty();
        if ((GetParam() == xqfxtest::SWEEP_LONG_TEXT && numbers && !field.written.empty()) ||
            (GetParam() == xqfxtest::SWEEP_LONG_ARRAY && !numbers))
            continue;
        taking.push_back(field);
    }
    std::vector<unsigned char> const control = xqfxtest::SweepRewritten(written, fields);
    ASSERT_FALSE(control.empty());
    // The documents written again take the road the written ones take; read twice, within the noise.
    SweepCost const controlCost = sweepRoad(control, path);
    SweepCost const again = sweepRoad(control, path);
    EXPECT_EQ(XQTwinCost::Faults(again.cost, controlCost.cost, kSweepNoise), "") << "the control read twice";
    std::cout << "[ sweep    ] control: " << XQTwinCost::Line(controlCost.cost) << "; again: " << XQTwinCost::Line(again.cost) << std::endl;
    ASSERT_TRUE(controlCost.opened) << controlCost.messages;
    ASSERT_TRUE(controlCost.loaded) << controlCost.messages;
    ASSERT_TRUE(writtenCost.loaded) << writtenCost.messages;
    ASSERT_EQ(controlCost.messages, writtenCost.messages);

    // The fields of each document together, split into one field each when they fail, to name it.
    xqfxtest::SweepMaker maker(control);
    SweepRun run(path, "reader-" + value.name + "-");
    run.TakeGroups<xqfxtest::SweepField>(
        xqfxtest::SweepGroups(taking, value.text.size(), kSweepGroupBytes),
        [&](std::vector<xqfxtest::SweepField> const& group) -> std::vector<unsigned char> const& { return maker.Container(group, value.text); },
        [&](std::vector<xqfxtest::SweepField> const& group) -> std::vector<unsigned char> const& {
            return maker.Container(xqfxtest::SweepInert(group), value.text);
        },
        [](xqfxtest::SweepField const& field) { return field.kind + "-" + field.path + "-" + field.attribute; },
        [](xqfxtest::SweepField const& field) { return field.Label(); }, value.name);
    // The case's description, a text the reader hands on as it is, holds the value whole; its twin holds the
    // description as written (what the reader takes to hand it on is a known cost).
    for (std::string const& entry : xqfxtest::SweepDataEntries(control))
        if (entry.size() > 5 && entry.compare(entry.size() - 5, 5, ".html") == 0 && (!chosen || !*chosen))
            run.TakeGroups<std::string>(
                {std::vector<std::string>{entry}},
                [&](std::vector<std::string> const& one) -> std::vector<unsigned char> const& {
                    return maker.Entries({xqfxtest::SweepEntryText(one.front(), value.text)});
                },
                [&](std::vector<std::string> const&) -> std::vector<unsigned char> const& { return maker.Entries({}); },
                [](std::string const& name) { return name; }, [](std::string const& name) { return name; }, value.name);
    std::cout << "[ sweep    ] " << value.name << ": " << taking.size() << " of " << read.size() << " fields, " << run.Summary() << std::endl;
}

INSTANTIATE_TEST_SUITE_P(HostileValues, XQDataXQFxInterfaceAttributeSweep, testing::Range(size_t(0), xqfxtest::kNumSweepValues),
                         [](testing::TestParamInfo<size_t> const& info) { return std::string(xqfxtest::kSweepValueNames[info.param]); });

// The parameter is the index of the extreme value (SweepEntryValues). Every entry that holds no document (data
// entries, images, the description) at the value, in the binary and in the text fixture: the entries of one
// kind together, split into one entry each when they fail, to name it.
class XQDataXQFxInterfaceEntrySweep : public testing::TestWithParam<size_t>
{
};

TEST_P(XQDataXQFxInterfaceEntrySweep, EveryDataEntryLoadsOrIsRefusedWithinItsCost)
{
    xqfxtest::SweepEntryValue const& value = xqfxtest::SweepEntryValues()[GetParam()];
    xqfxtest::TempFolder folder;
    std::string const path = folder.File("sweep.xqfx");
    for (bool const ascii : {false, true})
    {
        SCOPED_TRACE(ascii ? "text data entries" : "binary data entries");
        xqfxfixture::FixtureOptions options;
        options.ascii = ascii;
        std::vector<unsigned char> const control = xqfxfixture::WriteEveryKindFixture(options);
        ASSERT_FALSE(control.empty());
        SweepCost const controlCost = sweepRoad(control, path);
        ASSERT_TRUE(controlCost.loaded) << controlCost.messages;
        // The entries of one kind together, in the order the kinds first come.
        std::vector<std::vector<std::string>> groups;
        std::map<std::string, size_t> groupOf;
        for (std::string const& entry : xqfxtest::SweepDataEntries(control))
        {
            auto const found = groupOf.emplace(xqfxtest::SweepEntryKind(entry), groups.size());
            if (found.second) groups.emplace_back();
            groups[found.first->second].push_back(entry);
        }
        ASSERT_FALSE(groups.empty());
        xqfxtest::SweepMaker maker(control);
        std::vector<xqfxtest::SweepEntryText> swept;
        SweepRun run(path, std::string("reader-entries-") + (ascii ? "text-" : "binary-") + value.name + "-");
        run.TakeGroups<std::string>(
            groups,
            [&](std::vector<std::string> const& group) -> std::vector<unsigned char> const& {
                swept.clear();
                for (std::string const& entry : group) swept.emplace_back(entry, xqfxtest::SweepEntryContent(maker.Content(entry), entry, value));
                return maker.Entries(swept);
            },
            [&](std::vector<std::string> const& group) -> std::vector<unsigned char> const& {
                swept.clear();
                for (std::string const& entry : group) swept.emplace_back(entry, xqfxtest::SweepEntryInert(maker.Content(entry), entry, value));
                return maker.Entries(swept);
            },
            [](std::string const& entry) { return entry; }, [](std::string const& entry) { return entry; }, value.name);
        std::cout << "[ sweep    ] " << value.name << (ascii ? " (text)" : " (binary)") << ": " << groups.size() << " kinds of entries, "
                  << run.Summary() << std::endl;
    }
}

INSTANTIATE_TEST_SUITE_P(ExtremeValues, XQDataXQFxInterfaceEntrySweep, testing::Range(size_t(0), xqfxtest::SweepEntryValues().size()),
                         [](testing::TestParamInfo<size_t> const& info) { return xqfxtest::SweepEntryValues()[info.param].name; });

// The sweeps' fixture holds a block of every kind of the reader's table that the reader makes a block of, so
// that a kind the reader learns is swept once the fixture holds it; a container that lists a kind of the table
// without a block class is refused with the kind named.
TEST(XQFxSweepFixture, HoldsEveryBlockKindTheReaderReads)
{
    std::vector<unsigned char> const written = xqfxfixture::WriteEveryKindFixture(xqfxfixture::FixtureOptions());
    std::set<std::string> held;
    std::string tocEntry;
    for (xqfxtest::SweepField const& field : xqfxtest::SweepFields(written))
    {
        held.insert(field.path.substr(0, field.path.find('/')));
        if (field.path == "DatabaseTOC") tocEntry = field.entry;
    }
    ASSERT_FALSE(tocEntry.empty());
    xqfxtest::SweepMaker maker(written);
    xqfxtest::TempFolder folder;
    for (int type = 0; type < XQFX_NUM_BLOCK_TYPES; ++type)
    {
        std::string const name = zrf::String(XQFxDatabase::GetBlockElementName(static_cast<XQFxBlockType>(type))).toUtf8String();
        SCOPED_TRACE(name);
        bool readable = false;
        {
            zrf::LogCaptureScope quiet("orv.zrf.unstruct");
            readable = zrf::ref<XQFxBlock>(XQFxBlock::CreateBlock(static_cast<XQFxBlockType>(type), nullptr, 1)).notNull();
        }
        if (readable)
        {
            EXPECT_TRUE(held.count(name)) << "the sweeps' fixture holds no block of the kind " << name;
            continue;
        }
        // The table of contents lists a block of the kind, as a writer that knew a class for it would.
        std::string toc = maker.Content(tocEntry);
        size_t const end = toc.rfind("</DatabaseTOC>");
        ASSERT_NE(end, std::string::npos);
        toc.insert(end, "<" + name + " ID=\"1\" File=\"" + name + "\\" + name + "0001.xml\"/>");
        std::vector<unsigned char> const& listing = maker.Entries({xqfxtest::SweepEntryText(tocEntry, toc)});
        xqfxtest::KeepSweepFile("reader-kind-" + name + ".xqfx", listing);
        SweepCost const cost = sweepRoad(listing, folder.File(name + ".xqfx"));
        EXPECT_FALSE(cost.opened);
        EXPECT_NE(cost.messages.find("Error create block (type '" + name + "', ID 1)"), std::string::npos) << cost.messages;
    }
}

// Every field the reader reads on the sweeps' road (each attribute asked for, each element's text, each element
// asked for by name) is one the sweeps' fixture holds: a field the fixture's writer leaves out would be swept
// nowhere but where the sweep puts it itself, and an element it leaves out hides every field of its own.
TEST(XQFxSweepFixture, HoldsEveryFieldTheReaderReads)
{
    std::vector<unsigned char> const written = xqfxfixture::WriteEveryKindFixture(xqfxfixture::FixtureOptions());
    xqfxtest::TempFolder folder;
    xqfxtest::SweepReads reads;
    SweepCost const cost = sweepRoad(written, folder.File("fixture.xqfx"));
    ASSERT_TRUE(cost.loaded) << cost.messages;
    EXPECT_GT(reads.Count(), 100u);
    for (xqfxtest::SweepField const& field : reads.Unwritten(written)) ADD_FAILURE() << "the fixture does not hold " << field.Label();
    for (std::string const& element : reads.UnwrittenElements(written)) ADD_FAILURE() << "the fixture holds no element " << element;
}

// The containers the sweep makes, one maker for all of them, read back through the zip layer (which checks each
// entry's checksum) and libzip: the fields taken hold the value, every other field what the writer wrote, the
// entries of no field taken their bytes as they were. A long value first, so that the shorter ones after it are
// laid out in the buffer it grew.
TEST(XQFxSweepMaker, EachFieldTakenHoldsTheValueAndEveryOtherEntryIsKept)
{
    std::vector<unsigned char> const written = xqfxfixture::WriteFixtureA(xqfxfixture::FixtureOptions());
    std::vector<xqfxtest::SweepField> const fields = xqfxtest::SweepFields(written);
    ASSERT_GT(fields.size(), 2u);
    std::vector<unsigned char> const control = xqfxtest::SweepRewritten(written, fields);
    ASSERT_FALSE(control.empty());
    ASSERT_EQ(xqfxtest::SweepFields(control).size(), fields.size());
    std::vector<xqfxtest::RawZipEntry> const controlEntries = xqfxtest::SplitZip(control);
    std::vector<std::string> const names = xqfxtest::ContainerEntryNames(control);

    std::vector<xqfxtest::SweepField> attribute, text, document, twoEntries;
    for (xqfxtest::SweepField const& field : fields)
    {
        if (attribute.empty() && !field.attribute.empty()) attribute.push_back(field);
        if (text.empty() && field.attribute.empty() && !field.written.empty()) text.push_back(field);
        if (field.entry == fields.front().entry) document.push_back(field);
    }
    twoEntries = {fields.front(), fields.back()};
    ASSERT_NE(fields.front().entry, fields.back().entry);
    ASSERT_FALSE(attribute.empty());
    ASSERT_FALSE(text.empty());
    struct Case
    {
        char const* what;
        std::vector<xqfxtest::SweepField> fields;
        std::string value;
    };
    std::vector<Case> const cases = {{"an attribute, a long value", attribute, xqfxtest::SweepText(100000, 1)},
                                     {"an attribute, the characters to escape", attribute, "a&b<c>\"d e"},
                                     {"an element's text", text, "a&b<c>\"d e"},
                                     {"every field of a document", document, "-1"},
                                     {"fields of two entries", twoEntries, "2147483648"}};
    xqfxtest::SweepMaker maker(control);
    ASSERT_TRUE(maker.IsValid());
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> const& made = maker.Container(c.fields, c.value);
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(xqfxtest::ListEncryptionWithLibzip(made).size(), names.size());
        ASSERT_EQ(xqfxtest::ContainerEntryNames(made), names);
        std::vector<xqfxtest::SweepField> const madeFields = xqfxtest::SweepFields(made);
        ASSERT_EQ(madeFields.size(), fields.size());
        std::set<std::string> taken, touched;
        for (xqfxtest::SweepField const& field : c.fields)
        {
            taken.insert(field.Label());
            touched.insert(field.entry);
        }
        for (size_t i = 0; i < fields.size(); ++i)
        {
            ASSERT_EQ(madeFields[i].Label(), fields[i].Label());
            std::string const& expected = taken.count(fields[i].Label()) ? c.value : fields[i].written;
            // Compared whole, shown by their first 64 bytes.
            EXPECT_TRUE(madeFields[i].written == expected)
                << fields[i].Label() << ": " << madeFields[i].written.size() << " bytes \"" << madeFields[i].written.substr(0, 64) << "\", not "
                << expected.size() << " bytes \"" << expected.substr(0, 64) << "\"";
        }
        std::vector<xqfxtest::RawZipEntry> const madeEntries = xqfxtest::SplitZip(made);
        ASSERT_EQ(madeEntries.size(), controlEntries.size());
        for (size_t i = 0; i < names.size(); ++i)
            if (!touched.count(names[i])) EXPECT_TRUE(madeEntries[i].local == controlEntries[i].local) << names[i];
    }
    EXPECT_TRUE(maker.Container({fields.front(), {"kind", "no such entry", "x", 0, "y", ""}}, "1").empty());
}
