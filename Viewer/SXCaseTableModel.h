#pragma once

#include <QAbstractTableModel>
#include <QStringList>

namespace cmx {
class CaseManager;
} // namespace cmx

// The rows of the case list: row i is case i of the case manager over all open files; column 0 is the
// thumbnail, column 1 the name. The rows carry no data (the delegate draws from the case manager). A
// row of column 0 can be dragged as a case item: the file identifier and the case index within the file,
// separated by one blank, as Latin-1 text of the case-item MIME type.
class SXCaseTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit SXCaseTableModel(QObject* parent = nullptr);
    ~SXCaseTableModel() override;

    // The case count of the case manager; 0 without one.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    // Nothing for every role.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    // For exactly one index, new data with the case-item text of its row; null for any other count.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    // Lists the cases of the manager (not owned, may be null) and resets the model.
    void update(const cmx::CaseManager* caseManager);
    void clear();
    const cmx::CaseManager* caseManager() const;

    // "text/SXCaseTableItem".
    static QString caseItemMimeType();

private:
    const cmx::CaseManager* m_caseManager;
};
