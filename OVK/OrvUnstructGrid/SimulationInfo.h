/*
 * Declares the simulation and solution type codes and a copyable value type that carries them
 * along with the descriptive texts.
 */
#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/Str.h"

namespace orv {
namespace ug {

// Only declared here, because the record's own header includes this one for the two enums.
class SimulationInfoPrivate;

// The data library's simulation types.
enum SimulationType
{
    // The numbers are written out so that reordering the names cannot change a code.
    STRUCTURAL = 0,
    THERMAL = 1,
    ELECTRIC = 2,
    MAGNETIC = 3,
    FLUID = 4,
    ACOUSTIC = 5,
    DIFFUSION = 6,
    // The longer name is needed because unscoped enumerators share the enclosing namespace: a
    // plain OTHER in both enums would clash.
    OTHER_SIMULATION = 7
};

// The data library's solution types.
enum SolutionType
{
    STATIC = 0,
    STEADY_STATE = 1,
    VIBRATION = 2,
    BUCKLING = 3,
    TRANSIENT = 4,
    SUPERELEMENT = 5,
    FREQUENCY_RESPONSE = 6,
    COMPLEX_EIGENVALUES = 7,
    QUASI_STATIC = 8,
    OUTPUT = 9,
    SINGULAR = 10,
    // The initial solution type of a new SimulationInfo.
    OTHER_SOLUTION = 11
};

// Description of the simulation as a whole; types default to "other".
class SimulationInfo
{
public:
    SimulationInfo();
    SimulationInfo(const SimulationInfo& other);
    ~SimulationInfo();
    SimulationInfo& operator=(const SimulationInfo& other);

    Str title() const;
    void setTitle(const Str& title);
    Str description() const;
    void setDescription(const Str& description);
    Str filename() const;
    void setFilename(const Str& filename);
    Str sourceFilename() const;
    void setSourceFilename(const Str& sourceFilename);
    SimulationType type() const;
    void setType(SimulationType type);
    SolutionType solutionType() const;
    void setSolutionType(SolutionType solutionType);

private:
    internal::PimplPointerHolder<SimulationInfoPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
