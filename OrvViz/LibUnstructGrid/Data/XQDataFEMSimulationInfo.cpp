/*
 * Translates simulation and solution type codes into display texts and back through two constant
 * tables, where a text's position is its enum value. Both directions read the same table, so
 * reordering one changes the meaning of the codes.
 */
#include "LibUnstructGrid/Data/XQDataFEMSimulationInfo.h"

namespace {

const wchar_t* const kSimulationTexts[] = {L"Structural", L"Thermal", L"Electric", L"Magnetic",
                                           L"Fluid",      L"Acoustic", L"Diffusion", L"Other"};
// Bounds every index into kSimulationTexts, so it has to change together with the table.
const int kNumSimulationTexts = 8;

const wchar_t* const kSolutionTexts[] = {L"Static",      L"Steady State",       L"Vibration",
                                         L"Buckling",    L"Transient",          L"Superelement",
                                         L"Frequency response", L"Complex eigenvalues", L"Quasi Static",
                                         L"Output",      L"Singular",           L"Other"};
const int kNumSolutionTexts = 12;

} // namespace

XQString XQDataFEMSimulationInfo::GetSimulationTypeAsString(XQFEMSimulationType type)
{
    const int code = static_cast<int>(type);
    return XQString(code >= 0 && code < kNumSimulationTexts ? kSimulationTexts[code] : L"Unknown");
}

XQFEMSimulationType XQDataFEMSimulationInfo::GetSimulationTypeFromString(const XQString& text)
{
    // Stops before the last entry, because "Other" and unmatched text share the fallback below:
    // "Thermal" returns 1, while "Unknown" becomes Other and does not survive a round trip.
    for (int code = 0; code < kNumSimulationTexts - 1; ++code) {
        if (text == kSimulationTexts[code]) {
            return static_cast<XQFEMSimulationType>(code);
        }
    }
    return XQ_SIMULATION_OTHER;
}

XQString XQDataFEMSimulationInfo::GetSolutionTypeAsString(XQFEMSolutionType type)
{
    const int code = static_cast<int>(type);
    return XQString(code >= 0 && code < kNumSolutionTexts ? kSolutionTexts[code] : L"Unknown");
}

XQFEMSolutionType XQDataFEMSimulationInfo::GetSolutionTypeFromString(const XQString& text)
{
    for (int code = 0; code < kNumSolutionTexts - 1; ++code) {
        if (text == kSolutionTexts[code]) {
            return static_cast<XQFEMSolutionType>(code);
        }
    }
    return XQ_SOLUTION_OTHER;
}
