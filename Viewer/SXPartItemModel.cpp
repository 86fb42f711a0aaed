/*
 * Presents a grid model's parts to Qt item views and carries the user's actions back. Rows come
 * from the SXModelUGPartsVector built in setModelUG, while visibility is looked up in the model's
 * part settings at each call. partOfIndex is the common gate: data, setData and selectionChanged
 * use it to turn an index into a part before touching the list. Selection changes bypass the grid
 * model and go to the active case, which has to be the case showing this model for the references
 * to match.
 */
#include "SXPartItemModel.h"

#include "SXApplication.h"
#include "SXModelUGPartsVector.h"

#include "cmxCase.h"
#include "cmxSelectionManager.h"

#include "OrvCore/CodeLocation.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/LogManager.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include <QIcon>
#include <QMetaType>

#include <algorithm>

namespace {

void registerPartMetaType()
{
    // The static local makes the registration run once, however many item models are created.
    static const int partTypeId = qRegisterMetaType<cmx::Part>("cmx::Part");
    Q_UNUSED(partTypeId);
}

} // namespace

SXPartItemModel::SXPartItemModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_model(nullptr)
{
    registerPartMetaType();
}

SXPartItemModel::~SXPartItemModel() = default;

void SXPartItemModel::setModelUG(orv::ug::UnstructGridModel* model)
{
    beginResetModel();
    m_model = model;
    // With null the old list stays allocated, so the row count must depend on m_model as well as
    // on m_parts.
    if (model)
        m_parts.reset(new SXModelUGPartsVector(model));
    endResetModel();
}

orv::ug::UnstructGridModel* SXPartItemModel::modelUG() const
{
    return m_model;
}

int SXPartItemModel::rowCount(const QModelIndex& /*parent*/) const
{
    return m_model && m_parts ? static_cast<int>(m_parts->numParts()) : 0;
}

int SXPartItemModel::columnCount(const QModelIndex& /*parent*/) const
{
    return 1;
}

QVariant SXPartItemModel::data(const QModelIndex& index, int role) const
{
    cmx::Part part;
    if (!partOfIndex(index, &part))
        return QVariant();

    switch (role)
    {
    case Qt::DisplayRole:
        return m_parts->partName(static_cast<size_t>(index.row()));
    case Qt::UserRole:
        return QVariant::fromValue(part);
    case Qt::CheckStateRole:
    {
        const orv::ug::PartSettings* settings = SXModelUGPartsVector::partSettings(m_model, part);
        // A part without settings shows as unchecked, the same as a hidden one.
        return settings && settings->visible() ? Qt::Checked : Qt::Unchecked;
    }
    default:
        return QVariant();
    }
}

bool SXPartItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    cmx::Part part;
    if (role != Qt::CheckStateRole || !partOfIndex(index, &part))
        return false;

    bool converted = false;
    const int state = value.toInt(&converted);
    // Qt::PartiallyChecked, the value 1, therefore hides the part just as 0 does.
    const bool visible = converted && state == Qt::Checked;

    orv::ug::PartSettings* settings = SXModelUGPartsVector::partSettings(m_model, part);
    if (settings)
    {
        settings->setVisible(visible);
        m_model->updateVisualization(orv::ug::UnstructGridModel::QUICK_PART_RENDER_PARTS, nullptr, nullptr);
    }
    else
    {
        orv::CoreComponent::logManager()->logWarning(
            "orv.viewer",
            QString::asprintf("SXPartItemModel::setData: ERROR Did not find PartSettings: part: %d", part.partId()).toStdWString(),
            ORV_CODE_LOCATION);
    }
    return true;
}

QVariant SXPartItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section != 0 || orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::DisplayRole)
        return tr("Name");
    if (role == Qt::DecorationRole)
        return QIcon(":/vector-eye-icon.jpg");
    return QVariant();
}

Qt::ItemFlags SXPartItemModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (index.column() == 0)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QModelIndex SXPartItemModel::createIndex(int geometryIndex, int partId) const
{
    // The sign is tested before the cast below, which would turn -1 into a huge index. A row count
    // of zero also covers a missing part list, so m_parts can be used after this line.
    if (geometryIndex < 0 || rowCount() == 0)
        return QModelIndex();
    const int row = m_parts->rowOf(static_cast<size_t>(geometryIndex), partId);
    return row < 0 ? QModelIndex() : index(row, 0);
}

void SXPartItemModel::emitDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    Q_EMIT dataChanged(topLeft, bottomRight, QVector<int>());
}

void SXPartItemModel::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    cmx::Case* activeCase = activeCaseWithSelection();
    if (!activeCase)
        return;
    cmx::SelectionManager* selection = activeCase->selectionManager();

    // Starts from the case's own selection, so parts selected elsewhere survive a change in the
    // list. With parts 1 and 2 in the case, rows 3 (hidden) and 4 selected and row 1 deselected,
    // the list grows to 1, 2, 3, 4, loses 3 as hidden, then 1, and 2 and 4 are stored.
    std::vector<cmx::Part> parts = selection->partIds();
    cmx::Part part;
    for (const QModelIndex& index : selected.indexes())
        if (partOfIndex(index, &part))
            parts.push_back(part);
    cmx::Part::sortAndRemoveDuplicates(parts);

    // A hidden part is never selected from the list; a part without settings stays.
    const auto hidden = [this](const cmx::Part& part) {
        const orv::ug::PartSettings* settings = SXModelUGPartsVector::partSettings(m_model, part);
        return settings && !settings->visible();
    };
    // Applies to the whole list, so a part that was hidden after it had been selected also drops
    // out at the next change.
    parts.erase(std::remove_if(parts.begin(), parts.end(), hidden), parts.end());

    // Comes last, so that deselection wins when the same part was also added from a selected row,
    // as can happen with a repeated id.
    for (const QModelIndex& index : deselected.indexes())
        if (partOfIndex(index, &part))
            parts.erase(std::remove(parts.begin(), parts.end(), part), parts.end());

    selection->setPartIds(parts);
    activeCase->updateSelectionHighlight();
}

bool SXPartItemModel::partOfIndex(const QModelIndex& index, cmx::Part* part) const
{
    // An index of another model, such as a sort proxy, may number its rows differently and would
    // name the wrong part. On false the output is left untouched.
    if (index.model() != this || index.column() != 0 || index.row() < 0 || index.row() >= rowCount())
        return false;
    *part = (*m_parts)[static_cast<size_t>(index.row())];
    return true;
}

cmx::Case* SXPartItemModel::activeCaseWithSelection()
{
    SXApplication* application = SXApplication::instance();
    cmx::Case* activeCase = application ? application->activeCase() : nullptr;
    return activeCase && activeCase->selectionManager() ? activeCase : nullptr;
}
