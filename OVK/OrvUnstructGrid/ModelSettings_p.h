#pragma once

namespace orv {
namespace ug {

class UnstructGridModelPrivate;

// Private part of ModelSettings: the model whose display model holds the values.
class ModelSettingsPrivate
{
public:
    UnstructGridModelPrivate* m_unstructModelPrivate = nullptr;
};

} // namespace ug
} // namespace orv
