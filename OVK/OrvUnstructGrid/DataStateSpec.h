#pragma once

#include "OrvCore/PimplPointerHolder.h"

#include <vector>

namespace orv {
namespace ug {

class DataStateSpecPrivate;
class ResultInfo;

// Which results and element sets a load of one state asks for.
class DataStateSpec
{
public:
    DataStateSpec();
    DataStateSpec(const DataStateSpec& other);
    DataStateSpec& operator=(const DataStateSpec& other);
    ~DataStateSpec();

    void setScalarResultIds(const std::vector<int>& resultIds);
    std::vector<int> scalarResultIds() const;
    void setVectorResultIds(const std::vector<int>& resultIds);
    std::vector<int> vectorResultIds() const;
    void setDisplacementResultIds(const std::vector<int>& resultIds);
    std::vector<int> displacementResultIds() const;
    void setSymmetricTensorResultIds(const std::vector<int>& resultIds);
    std::vector<int> symmetricTensorResultIds() const;
    void setLoadTransformationResult(bool load);
    bool loadTransformationResult() const;
    void setSetIds(const std::vector<int>& setIds);
    std::vector<int> setIds() const;
    // Replaces the four result id lists by the infos' ids, each in the list of its type.
    void setResultIds(const std::vector<ResultInfo>& infos);

private:
    internal::PimplPointerHolder<DataStateSpecPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
