/*
 * Presents the case manager's cases as a flat two-column table that supplies only row counts,
 * indexes and drag data. The manager is read live, but views learn of a changed case count only
 * through the reset in update(), which must therefore be called after cases are added or removed.
 */
#include "SXCaseTableModel.h"

#include "cmxCaseInfo.h"
#include "cmxCaseManager.h"

#include <QMimeData>

SXCaseTableModel::SXCaseTableModel(QObject* parent) : QAbstractTableModel(parent), m_caseManager(nullptr) {}

SXCaseTableModel::~SXCaseTableModel() = default;

int SXCaseTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_caseManager) return 0;
    return static_cast<int>(m_caseManager->numCases());
}

int SXCaseTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QModelIndex SXCaseTableModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent)) return QModelIndex();
    return createIndex(row, column);
}

QVariant SXCaseTableModel::data(const QModelIndex&, int) const
{
    return QVariant();
}

Qt::ItemFlags SXCaseTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    // Qt's item views pass only the drag-enabled indexes of a selection to mimeData(), so one
    // selected row arrives there as a single index although it has two columns.
    if (index.isValid() && index.column() == 0) result |= Qt::ItemIsDragEnabled;
    return result;
}

QStringList SXCaseTableModel::mimeTypes() const
{
    return QStringList(caseItemMimeType());
}

QMimeData* SXCaseTableModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.size() != 1 || !m_caseManager) return nullptr;
    const int row = indexes.first().row();
    if (row < 0 || static_cast<size_t>(row) >= m_caseManager->numCases()) return nullptr;
    const cmx::CaseInfo* info = m_caseManager->caseInfo(static_cast<size_t>(row));
    if (!info) return nullptr;

    QMimeData* data = new QMimeData;
    // Case 0 of the file with identifier 3 gives "3 0", whatever row it has in the list.
    const QString text = QStringLiteral("%1 %2").arg(info->fileId()).arg(info->fileCaseIndex());
    data->setData(caseItemMimeType(), text.toLatin1());
    return data;
}

void SXCaseTableModel::update(const cmx::CaseManager* caseManager)
{
    // The pointer changes inside the reset, so no view combines old rows with the new manager.
    beginResetModel();
    m_caseManager = caseManager;
    endResetModel();
}

void SXCaseTableModel::clear()
{
    update(nullptr);
}

const cmx::CaseManager* SXCaseTableModel::caseManager() const
{
    return m_caseManager;
}

QString SXCaseTableModel::caseItemMimeType()
{
    return QStringLiteral("text/SXCaseTableItem");
}
