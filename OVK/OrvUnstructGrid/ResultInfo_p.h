/*
 * Defines the fields behind ResultInfo, with defaults that describe an undefined, invalid result,
 * and a way for internal code to reach them.
 */
#pragma once

#include "OrvUnstructGrid/CustomResultGenerator.h"
#include "OrvUnstructGrid/ResultInfo.h"

#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include <map>
#include <vector>

namespace orv {
namespace ug {

// Private part of ResultInfo: the record's fields.
class ResultInfoPrivate
{
public:
    ResultType m_type = UNDEFINED_RESULT_TYPE;
    // -1 means no id, and isValid() tests for just that value.
    int m_id = -1;
    Str m_name;
    Str m_idString;
    Str m_nature;
    ResultMapping m_resultMapping = UNDEFINED_MAPPING;
    Str m_resultCalculatorId;
    ResultType m_baseResultType = NO_RESULT_TYPE;
    int m_baseResultId = -1;
    DeriveOperation m_deriveOperation = NOT_DERIVED;
    StrainType m_strainType = NO_STRAIN_TYPE;
    std::vector<int> m_sectionIds;
    // Ordered by name, which gives attributeNames() its order.
    std::map<Str, Str> m_attributes;
    std::vector<ResultInfo> m_customResultArguments;
    PtrRef<const CustomResultGenerator> m_customResultGenerator;

    // Null in gives null out.
    static ResultInfoPrivate* get(ResultInfo* info) { return info ? info->m_pimpl.get() : nullptr; }
};

} // namespace ug
} // namespace orv
