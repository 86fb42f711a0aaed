#pragma once

#include "OrvCore/PimplPointerHolder.h"

#include <cstddef>

namespace orv {
namespace ug {

class PartSettings;
class PartSettingsIteratorPrivate;
class UnstructGridModel;

// Walks the part settings of a model, geometry by geometry and part by part in the order of the data
// source's directory, making the settings it returns. The parts are taken when the iterator is built.
class PartSettingsIterator
{
public:
    // Every part of every geometry; none for a null model or a model without a data source.
    explicit PartSettingsIterator(UnstructGridModel* model);
    // The parts of one geometry; none for a geometry index the data source does not have.
    PartSettingsIterator(UnstructGridModel* model, size_t geometryIndex);
    PartSettingsIterator(const PartSettingsIterator& other);
    PartSettingsIterator& operator=(const PartSettingsIterator& other);
    ~PartSettingsIterator();

    bool hasNext() const;
    // The settings of the next part, made when missing; null (without advancing) when no part is left.
    PartSettings* next();

private:
    internal::PimplPointerHolder<PartSettingsIteratorPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
