#pragma once

#include "OrvCore/RefCountedObject.h"

#include <vector>

namespace orv {
namespace ug {

class DataSource;
class DataState;
class ResultInfo;

// Computes a custom result of a state from argument results loaded in that state; the application
// implements it and registers it with a custom ResultInfo.
class CustomResultGenerator : public RefCountedObject
{
public:
    // Stores the result described by resultInfo in dataState; false when it cannot.
    virtual bool generate(const DataSource* dataSource, const ResultInfo& resultInfo,
                          const std::vector<ResultInfo>& arguments, DataState* dataState) const = 0;
};

} // namespace ug
} // namespace orv
