#pragma once

#include "cmxSelectionManager.h"

#include <QString>

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace orv {
namespace ug {
class PartSettings;
class UnstructGridModel;
} // namespace ug
} // namespace orv

// The flat list of part references of one grid model: geometry 0 up to the directory's geometry count per
// state, and within a geometry the parts in directory order, one entry per part information record. Built
// once by the constructor and never refreshed; a new grid model gets a new list. Beside the list it keeps
// each entry's name and a map from reference to row, so that a row is found without a scan.
class SXModelUGPartsVector
{
public:
    // The model is not owned; null or a model without data source or directory gives an empty list.
    explicit SXModelUGPartsVector(orv::ug::UnstructGridModel* model);

    SXModelUGPartsVector(const SXModelUGPartsVector&) = delete;
    SXModelUGPartsVector& operator=(const SXModelUGPartsVector&) = delete;

    orv::ug::UnstructGridModel* model() const;

    size_t numParts() const;
    // A copy of entry i; i must be below numParts().
    cmx::Part operator[](size_t i) const;
    // The name of entry i's part: the name of the first part information record of its geometry with its
    // id; empty when that name is empty. i must be below numParts().
    QString partName(size_t i) const;
    // The row of the first entry with both the geometry index and the part id; -1 when there is none.
    int rowOf(size_t geometryIndex, int partId) const;

    // The part settings of the part in the model, made on first request as the model does; null without a
    // model, data source or directory, and for a geometry index at or past the directory's geometry count.
    static orv::ug::PartSettings* partSettings(orv::ug::UnstructGridModel* model, const cmx::Part& part);

private:
    struct PartHash
    {
        size_t operator()(const cmx::Part& part) const;
    };

    orv::ug::UnstructGridModel* m_model;
    std::vector<cmx::Part> m_parts;
    std::vector<QString> m_names;
    std::unordered_map<cmx::Part, int, PartHash> m_rows;
};
