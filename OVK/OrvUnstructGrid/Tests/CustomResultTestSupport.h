/*
 * Computes a derived scalar inside a data state: the two arguments are looked up by id in the
 * first geometry's result group, added value by value within each part, and the sum is stored in
 * that same group under the requested id.
 */
#pragma once

#include "OrvUnstructGrid/CustomResultGenerator.h"
#include "OrvUnstructGrid/DataPartScalar.h"
#include "OrvUnstructGrid/DataResultGroup.h"
#include "OrvUnstructGrid/DataResultScalar.h"
#include "OrvUnstructGrid/DataState.h"
#include "OrvUnstructGrid/ResultInfo.h"

#include "OrvCore/PtrRef.h"

#include <vector>

namespace orv {
namespace ug {

// Test generator: adds the element-wise sum of its two scalar arguments to the state's first geometry.
// Constructed with false it fails every call. Counts its calls.
class SumGenerator : public CustomResultGenerator
{
public:
    explicit SumGenerator(bool answer = true) : m_answer(answer) {}
    bool generate(const DataSource*, const ResultInfo& info, const std::vector<ResultInfo>& arguments,
                  DataState* dataState) const override
    {
        // Counted before any check, so refused and failed calls count too; mutable because
        // generate is const.
        ++m_calls;
        if (!m_answer) return false;
        DataResultGroup* group = dataState->resultsFirstGeometry();
        if (!group || arguments.size() != 2) return false;
        const DataResultScalar* a = group->scalar(group->scalarIndex(arguments[0].id()));
        const DataResultScalar* b = group->scalar(group->scalarIndex(arguments[1].id()));
        // Nothing has been added to the group up to here, so returning false leaves its results as
        // they were.
        if (!a || !b) return false;
        PtrRef<DataResultScalar> sum = new DataResultScalar(info.id(), a->resultMapping());
        for (size_t p = 0; p < a->partCount(); ++p)
        {
            PtrRef<DataPartScalar> part = new DataPartScalar;
            const DataPartScalar* partA = a->part(p);
            const DataPartScalar* partB = b->part(p);
            if (partA && partB)
            {
                part->resize(partA->count());
                for (size_t i = 0; i < part->count(); ++i) part->setValue(i, partA->value(i) + partB->value(i));
                part->updateMinMax();
            }
            // Where either argument lacks part p, a part with no values set is still added, so
            // later parts keep their index.
            sum->addPart(part.get());
        }
        group->addScalar(sum.get());
        return true;
    }
    const bool m_answer;
    mutable int m_calls = 0;
};

} // namespace ug
} // namespace orv
