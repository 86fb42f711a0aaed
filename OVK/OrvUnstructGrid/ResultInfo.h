#pragma once

#include "OrvUnstructGrid/UnstructGridTypes.h"

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/Str.h"

#include <vector>

namespace orv {
namespace ug {

class CustomResultGenerator;
class ResultInfoPrivate;

// Description of one result of a data source without its values.
class ResultInfo
{
public:
    ResultInfo();
    ResultInfo(ResultType type, int id, const Str& name, ResultMapping mapping);
    ResultInfo(ResultType type, int id, const Str& name, ResultMapping mapping, ResultType baseResultType,
               int baseResultId, DeriveOperation deriveOperation);
    ResultInfo(ResultType type, int id, const Str& name, ResultMapping mapping, std::vector<ResultInfo>& arguments,
               const CustomResultGenerator* generator);
    // Takes the next free id of the type.
    ResultInfo(ResultType type, const Str& name, ResultMapping mapping, std::vector<ResultInfo>& arguments,
               const CustomResultGenerator* generator);
    ResultInfo(const ResultInfo& other);
    ResultInfo& operator=(const ResultInfo& other);
    ~ResultInfo();

    // Type, id, name, nature, mapping, base result, derive operation, calculator id, generator and
    // arguments; id string, strain type, sections and attributes are not compared.
    bool operator==(const ResultInfo& rhs) const;
    bool operator!=(const ResultInfo& rhs) const;

    ResultType type() const;
    int id() const;
    Str name() const;
    Str idString() const;
    Str nature() const;
    ResultMapping resultMapping() const;
    StrainType strainType() const;
    ResultType baseResultType() const;
    int baseResultId() const;
    DeriveOperation deriveOperation() const;
    const std::vector<int>& sectionIds() const;
    Str resultCalculatorId() const;
    const CustomResultGenerator* customResultGenerator() const;
    std::vector<ResultInfo> customResultArguments() const;

    void setId(int id);
    void setName(const Str& name);
    void setIdString(const Str& idString);
    void setNature(const Str& nature);
    void setStrainType(StrainType strainType);
    void setSectionIds(const std::vector<int>& sectionIds);
    // An existing name keeps its value.
    void setAttribute(const Str& name, const Str& value);
    // Null makes the info a plain one again.
    void setCustomResultGenerator(const CustomResultGenerator* generator, const std::vector<ResultInfo>& arguments);

    // Empty when the name is absent.
    Str attribute(const Str& name) const;
    // Sorted.
    std::vector<Str> attributeNames() const;

    bool isValid() const;
    bool isCustom() const;

    // "" (and an error log line) for a value outside the table.
    static Str deriveOperationName(DeriveOperation deriveOperation);
    // Above every id of the type seen in this process; -1 once the counter is at the largest int.
    static int nextId(ResultType type);
    // update: raises the type's counter to id and returns it; else the next id.
    static int updateOrGetNextId(ResultType type, int id, bool update);

private:
    friend class ResultInfoPrivate;
    internal::PimplPointerHolder<ResultInfoPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
