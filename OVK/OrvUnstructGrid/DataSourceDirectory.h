#pragma once

#include "OrvUnstructGrid/PartInfo.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/SectionCategoryInfo.h"
#include "OrvUnstructGrid/SectionGroupInfo.h"
#include "OrvUnstructGrid/SectionInfo.h"
#include "OrvUnstructGrid/SetInfo.h"
#include "OrvUnstructGrid/SimulationInfo.h"
#include "OrvUnstructGrid/StateGroupInfo.h"
#include "OrvUnstructGrid/StateInfo.h"

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace orv {
namespace ug {

class DataSourceDirectoryPrivate;

// What a data source holds, before anything is loaded: a live view over the results database's
// metadata. Reads build fresh records on each call; writes edit the metadata in place.
class DataSourceDirectory : public RefCountedObject
{
public:
    DataSourceDirectory();
    ~DataSourceDirectory() override;

    // Empties the metadata.
    void clear();

    size_t geometryCountPerState() const;
    // Each call copies every part's name; callers after ids or a count take partIds().
    std::vector<PartInfo> partInfos(size_t globalGeometryIndex) const;
    // The part ids in the order of partInfos(), without their names.
    std::vector<int> partIds(size_t globalGeometryIndex) const;
    // A default PartInfo when the geometry has no part with the id.
    PartInfo findPartInfo(size_t globalGeometryIndex, int partId) const;
    // True when the geometry lists a part of the id (nothing is copied); false without one.
    bool hasPart(size_t globalGeometryIndex, int partId) const;
    void setPartInfo(size_t globalGeometryIndex, const PartInfo& info);
    // Hands each part's id and name to the reader, in the order of partInfos(), the name read in place: a name
    // may be long, and the reader copies what it keeps of it. The name is valid during the call only. Nothing
    // for a geometry index out of range (after the failed assertion).
    void readPartNames(size_t globalGeometryIndex,
                       const std::function<void(int partId, const wchar_t* name, size_t size)>& reader) const;
    void removeAllPartInfos(size_t globalGeometryIndex);

    // Each call copies every state's name; callers after ids or a count take stateIds().
    std::vector<StateInfo> stateInfos() const;
    std::vector<StateInfo> ungroupedStateInfos() const;
    // The ids of stateInfos(), in the same order, without their names.
    std::vector<int> stateIds() const;
    // Copies the one state's name only; a default StateInfo for an unknown id.
    StateInfo findStateInfo(int stateId) const;
    // Hands each state's id and name to the reader, in the order of stateInfos(), the name read in place: a
    // name may be long, and the reader copies what it keeps of it. The name is valid during the call only.
    void readStateNames(const std::function<void(int stateId, const wchar_t* name, size_t size)>& reader) const;
    // Hands each state's id and record number (for readStateNameOfRecord()) to the reader, in the order of
    // stateInfos(): a list of many states keeps a number per entry and reads a name only when it shows it.
    void readStateRecords(const std::function<void(int stateId, int record)>& reader) const;
    // Hands the name of the state at the record number to the reader, read in place and valid during the call
    // only. False, without a call, for a number that names no state (the directory's states have changed).
    bool readStateNameOfRecord(int record, const std::function<void(const wchar_t* name, size_t size)>& reader) const;
    // Hands the name and reference value of the state with this id (the record findStateInfo() finds) to the
    // reader, the name read in place and valid during the call only. False, without a call, for an unknown id.
    bool readStateInfo(int stateId, const std::function<void(const wchar_t* name, size_t size, double referenceValue)>& reader) const;
    // The reference value is stored in single precision.
    void setStateInfo(const StateInfo& info);
    void addStateInfo(const StateInfo& info);
    void removeAllStateInfos();
    // Groups that have states, in ascending id, members in state order.
    std::vector<StateGroupInfo> stateGroupInfos() const;
    StateGroupInfo findStateGroupInfo(int groupId) const;
    void setStateGroupInfo(const StateGroupInfo& group);
    // Deletes the group records and ungroups every state.
    void removeAllStateGroupInfos();
    // True for a state without a list of that kind, false for an unknown state.
    bool hasScalarResult(int stateId, int resultId) const;
    bool hasVectorResult(int stateId, int resultId) const;
    bool hasDisplacementResult(int stateId, int resultId) const;
    bool hasSymmetricTensorResult(int stateId, int resultId) const;

    std::vector<SetInfo> setInfos() const;
    SetInfo findSetInfo(int setId) const;
    void setSetInfo(const SetInfo& info);
    void removeSetInfo(int setId);
    void removeAllSetInfos();

    std::vector<SectionInfo> sectionInfos() const;
    SectionInfo findSectionInfo(int sectionId) const;
    // One per category id, named as the category's last section, in ascending id.
    std::vector<SectionCategoryInfo> sectionCategoryInfos() const;
    SectionCategoryInfo findSectionCategoryInfo(int categoryId) const;
    std::vector<SectionGroupInfo> sectionGroupInfos() const;
    SectionGroupInfo findSectionGroupInfo(int groupId) const;

    // The result infos of the four kinds with lists; other types give an empty list or an invalid info.
    std::vector<ResultInfo> scalarResultInfos() const;
    std::vector<ResultInfo> vectorResultInfos() const;
    std::vector<ResultInfo> displacementResultInfos() const;
    std::vector<ResultInfo> symmetricTensorResultInfos() const;
    std::vector<ResultInfo> resultInfos(ResultType type) const;
    // Hands each result's id and name of the type to the reader, in the order of resultInfos(type), the name read
    // in place: a name may be long, and the reader copies what it keeps of it. The name is valid during the call
    // only. Nothing for a type without a list (after the failed assertion).
    void readResultNames(ResultType type,
                         const std::function<void(int resultId, const wchar_t* name, size_t size)>& reader) const;
    ResultInfo findScalarResultInfo(int id) const;
    ResultInfo findVectorResultInfo(int id) const;
    ResultInfo findDisplacementResultInfo(int id) const;
    ResultInfo findSymmetricTensorResultInfo(int id) const;
    ResultInfo findResultInfo(ResultType type, int id) const;
    ResultInfo findScalarResultInfo(const Str& idString) const;
    ResultInfo findVectorResultInfo(const Str& idString) const;
    ResultInfo findDisplacementResultInfo(const Str& idString) const;
    ResultInfo findSymmetricTensorResultInfo(const Str& idString) const;
    ResultInfo findResultInfo(ResultType type, const Str& idString) const;
    // The infos whose base result id is baseResultId (-1: the results not derived).
    std::vector<ResultInfo> derivedScalarResultInfos(int baseResultId) const;
    std::vector<ResultInfo> derivedVectorResultInfos(int baseResultId) const;
    // Distinct non-empty natures, sorted.
    std::vector<Str> resultNatures(ResultType type) const;
    // Adds the result (offered in every state) or updates the record with its id in place.
    void setScalarResultInfo(const ResultInfo& resultInfo);
    void setVectorResultInfo(const ResultInfo& resultInfo);
    // Always per node.
    void setDisplacementResultInfo(const ResultInfo& resultInfo);
    void setSymmetricTensorResultInfo(const ResultInfo& resultInfo);
    void setResultInfo(const ResultInfo& info);
    void removeAllScalarResultInfos();
    void removeAllVectorResultInfos();
    void removeAllDisplacementResultInfos();
    void removeAllSymmetricTensorResultInfos();
    void removeAllResultInfos(ResultType type);

    // Dispatches on the info's type (scalar, vector, displacement, symmetric tensor).
    bool hasResult(int stateId, const ResultInfo& info) const;

    // Registers a custom result: its record as setResultInfo writes it, and its generator and arguments.
    void setCustomResultInfo(const ResultInfo& resultInfo);
    void removeCustomResultInfo(const ResultInfo& resultInfo);
    // Scalars, vectors, displacements, then symmetric tensors.
    std::vector<ResultInfo> customResultInfos() const;
    // The plain results a custom result is computed from, depth first, duplicates kept.
    std::vector<ResultInfo> customResultBaseDependencies(const ResultInfo& info) const;

    SimulationInfo simulationInfo() const;
    bool transformationResult() const;
    void setTransformationResult(bool hasTransformation);
    bool visibilityResult() const;
    void setVisibilityResult(bool hasVisibility);

private:
    friend class DataSourceDirectoryPrivate;
    internal::PimplPointerHolder<DataSourceDirectoryPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
