/*
 * Builds, copies and compares the records that describe results, and hands out result ids per
 * result type. The constructors that take a type lead to the one with type, id, name and mapping,
 * which stores the id and reports it to the counters; setId() reports its id in the same way. The
 * counters are shared by the whole process, so nextId() stays above ids reported for any data
 * source. An info becomes a custom one through its generator, whose arguments are themselves
 * infos.
 */
#include "OrvUnstructGrid/ResultInfo.h"

#include "OrvUnstructGrid/ResultInfo_p.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"

#include <limits>

namespace orv {
namespace ug {

namespace {

// Highest id seen per result type (scalar, vector, displacement, tensor); shared by all data sources.
int sm_resultIdCounters[4] = {-1, -1, -1, -1};

// Returns the address of the counter, so that the caller can both read and raise it. Null means
// that the type has no counter.
int* resultIdCounter(ResultType type)
{
    switch (type)
    {
    case SCALAR: return &sm_resultIdCounters[0];
    case VECTOR: return &sm_resultIdCounters[1];
    case DISPLACEMENT: return &sm_resultIdCounters[2];
    case SYMMETRIC_TENSOR: return &sm_resultIdCounters[3];
    default: return nullptr;
    }
}

} // namespace

ResultInfo::ResultInfo() : m_pimpl(new ResultInfoPrivate)
{
}

ResultInfo::ResultInfo(ResultType type, int id, const Str& name, ResultMapping mapping) : m_pimpl(new ResultInfoPrivate)
{
    m_pimpl->m_type = type;
    m_pimpl->m_id = id;
    m_pimpl->m_name = name;
    m_pimpl->m_resultMapping = mapping;
    // Reporting the id here keeps a later nextId() of this type above it. The constructors below
    // delegate to this one and need no report of their own.
    updateOrGetNextId(type, id, true);
}

// Only id is reported to the counters; baseResultId is just stored.
ResultInfo::ResultInfo(ResultType type, int id, const Str& name, ResultMapping mapping, ResultType baseResultType,
                       int baseResultId, DeriveOperation deriveOperation)
    : ResultInfo(type, id, name, mapping)
{
    m_pimpl->m_baseResultType = baseResultType;
    m_pimpl->m_baseResultId = baseResultId;
    m_pimpl->m_deriveOperation = deriveOperation;
}

// The arguments are copied into the info, so the caller's vector is left unchanged and may go away
// afterwards.
ResultInfo::ResultInfo(ResultType type, int id, const Str& name, ResultMapping mapping,
                       std::vector<ResultInfo>& arguments, const CustomResultGenerator* generator)
    : ResultInfo(type, id, name, mapping)
{
    m_pimpl->m_customResultArguments = arguments;
    m_pimpl->m_customResultGenerator = generator;
}

// The id is worked out before any member exists, which is possible because updateOrGetNextId() is
// static. The delegated constructor then raises the counter to it, so the next info built this way
// gets another id.
ResultInfo::ResultInfo(ResultType type, const Str& name, ResultMapping mapping, std::vector<ResultInfo>& arguments,
                       const CustomResultGenerator* generator)
    : ResultInfo(type, updateOrGetNextId(type, -1, false), name, mapping, arguments, generator)
{
}

// Copies the id as it stands, without taking a new one or touching the counters. The arguments are
// copied along, the generator is shared.
ResultInfo::ResultInfo(const ResultInfo& other) : m_pimpl(new ResultInfoPrivate(*other.m_pimpl.get()))
{
}

ResultInfo& ResultInfo::operator=(const ResultInfo& other)
{
    if (this != &other) *m_pimpl.get() = *other.m_pimpl.get();
    return *this;
}

ResultInfo::~ResultInfo()
{
}

// The generators are compared by address. The arguments come last because comparing them calls
// this operator again for the infos they hold, which is skipped once an earlier field differs.
bool ResultInfo::operator==(const ResultInfo& rhs) const
{
    const ResultInfoPrivate& a = *m_pimpl.get();
    const ResultInfoPrivate& b = *rhs.m_pimpl.get();
    return a.m_type == b.m_type && a.m_id == b.m_id && a.m_name == b.m_name && a.m_nature == b.m_nature &&
           a.m_resultMapping == b.m_resultMapping && a.m_baseResultType == b.m_baseResultType &&
           a.m_baseResultId == b.m_baseResultId && a.m_deriveOperation == b.m_deriveOperation &&
           a.m_resultCalculatorId == b.m_resultCalculatorId &&
           a.m_customResultGenerator.get() == b.m_customResultGenerator.get() &&
           a.m_customResultArguments == b.m_customResultArguments;
}

bool ResultInfo::operator!=(const ResultInfo& rhs) const
{
    return !(*this == rhs);
}

ResultType ResultInfo::type() const { return m_pimpl->m_type; }
int ResultInfo::id() const { return m_pimpl->m_id; }
Str ResultInfo::name() const { return m_pimpl->m_name; }
Str ResultInfo::idString() const { return m_pimpl->m_idString; }
Str ResultInfo::nature() const { return m_pimpl->m_nature; }
ResultMapping ResultInfo::resultMapping() const { return m_pimpl->m_resultMapping; }
StrainType ResultInfo::strainType() const { return m_pimpl->m_strainType; }
ResultType ResultInfo::baseResultType() const { return m_pimpl->m_baseResultType; }
int ResultInfo::baseResultId() const { return m_pimpl->m_baseResultId; }
DeriveOperation ResultInfo::deriveOperation() const { return m_pimpl->m_deriveOperation; }
const std::vector<int>& ResultInfo::sectionIds() const { return m_pimpl->m_sectionIds; }
Str ResultInfo::resultCalculatorId() const { return m_pimpl->m_resultCalculatorId; }

const CustomResultGenerator* ResultInfo::customResultGenerator() const
{
    return m_pimpl->m_customResultGenerator.get();
}

// Returns a copy; changing it does not change the info.
std::vector<ResultInfo> ResultInfo::customResultArguments() const
{
    return m_pimpl->m_customResultArguments;
}

// The id is stored before the counter is looked up, so it is kept even when the type has no
// counter and the assertion is reported.
void ResultInfo::setId(int id)
{
    m_pimpl->m_id = id;
    updateOrGetNextId(m_pimpl->m_type, id, true);
}

void ResultInfo::setName(const Str& name) { m_pimpl->m_name = name; }
void ResultInfo::setIdString(const Str& idString) { m_pimpl->m_idString = idString; }
void ResultInfo::setNature(const Str& nature) { m_pimpl->m_nature = nature; }
void ResultInfo::setStrainType(StrainType strainType) { m_pimpl->m_strainType = strainType; }
void ResultInfo::setSectionIds(const std::vector<int>& sectionIds) { m_pimpl->m_sectionIds = sectionIds; }

void ResultInfo::setAttribute(const Str& name, const Str& value)
{
    m_pimpl->m_attributes.emplace(name, value);
}

// Both parts are replaced together. Arguments passed with a null generator are still stored and
// still count in operator==, although isCustom() is then false.
void ResultInfo::setCustomResultGenerator(const CustomResultGenerator* generator,
                                          const std::vector<ResultInfo>& arguments)
{
    m_pimpl->m_customResultGenerator = generator;
    m_pimpl->m_customResultArguments = arguments;
}

// An attribute stored with an empty value reads the same as an absent one; attributeNames() tells
// them apart.
Str ResultInfo::attribute(const Str& name) const
{
    const auto it = m_pimpl->m_attributes.find(name);
    return it != m_pimpl->m_attributes.end() ? it->second : Str();
}

std::vector<Str> ResultInfo::attributeNames() const
{
    std::vector<Str> names;
    names.reserve(m_pimpl->m_attributes.size());
    for (const auto& attribute : m_pimpl->m_attributes) names.push_back(attribute.first);
    return names;
}

bool ResultInfo::isValid() const
{
    return m_pimpl->m_id != -1;
}

bool ResultInfo::isCustom() const
{
    return !m_pimpl->m_customResultGenerator.isNull();
}

Str ResultInfo::deriveOperationName(DeriveOperation deriveOperation)
{
    // Switches on the plain number, so a value that is no enumerator also reaches the error below,
    // for example 19. The names are not unique: 12 and 15 both give "1st Principal", so a name
    // cannot be turned back into its operation.
    switch (static_cast<int>(deriveOperation))
    {
    case 0: return Str("Not derived");
    case 1: return Str("X");
    case 2: return Str("Y");
    case 3: return Str("Z");
    case 4: return Str("Magnitude");
    case 5: return Str("XX");
    case 6: return Str("YY");
    case 7: return Str("ZZ");
    case 8: return Str("XY");
    case 9: return Str("YZ");
    case 10: return Str("ZX");
    case 11: return Str("vonMises");
    case 12: case 15: return Str("1st Principal");
    case 13: case 16: return Str("2nd Principal");
    case 14: case 17: return Str("3rd Principal");
    case 18: return Str("Displacement Vector");
    case 99: return Str("Unknown");
    default: break;
    }
    ZRF_LOG_ERROR(ZRF_LOGGER("orv.comp.UnstructGrid"),
                  zrf::String("Invalid derive operation : %1").arg(static_cast<int>(deriveOperation)));
    return Str();
}

int ResultInfo::nextId(ResultType type)
{
    return updateOrGetNextId(type, -1, false);
}

int ResultInfo::updateOrGetNextId(ResultType type, int id, bool update)
{
    int* counter = resultIdCounter(type);
    if (!counter)
    {
        ZRF_ASSERT_MSG(false, "0");
        // The same -1 that isValid() takes for no id.
        return -1;
    }
    // The counter is not moved, so asking does not reserve: with the counter at 4, two calls in a
    // row both give 5 until an info with id 5 is built. The comparison comes before the addition
    // because adding 1 to the largest int would overflow.
    if (!update) return *counter < std::numeric_limits<int>::max() ? *counter + 1 : -1;
    // The counter never goes down: reporting 3 when it is at 5 leaves it at 5 and returns 5, and
    // reporting -1 changes nothing.
    if (id > *counter) *counter = id;
    return *counter;
}

} // namespace ug
} // namespace orv
