#pragma once

#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"

/// What kind of simulation the result files of a database hold: physics, analysis, title, file names and a
/// free description. A plain value record with public members.
class XQDataFEMSimulationInfo
{
public:
    /// Other physics (7), other analysis (11), empty texts.
    XQDataFEMSimulationInfo() = default;

    /// Text of a simulation type ("Structural" ... "Other"); "Unknown" outside 0 to 7.
    static XQString GetSimulationTypeAsString(XQFEMSimulationType type);
    /// The simulation type whose text equals the argument exactly (0 to 6); any other text gives 7 (Other).
    static XQFEMSimulationType GetSimulationTypeFromString(const XQString& text);
    /// Text of a solution type ("Static" ... "Other"); "Unknown" outside 0 to 11.
    static XQString GetSolutionTypeAsString(XQFEMSolutionType type);
    /// The solution type whose text equals the argument exactly (0 to 10); any other text gives 11 (Other).
    static XQFEMSolutionType GetSolutionTypeFromString(const XQString& text);

    XQFEMSimulationType m_simulationType = XQ_SIMULATION_OTHER;  ///< kind of physics
    XQFEMSolutionType m_solutionType = XQ_SOLUTION_OTHER;        ///< kind of analysis
    XQString m_title;                                            ///< title of the simulation
    XQString m_filename;                                         ///< primary result file
    XQString m_sourceFilename;                                   ///< file the results were made from
    XQString m_description;                                      ///< free description
};
