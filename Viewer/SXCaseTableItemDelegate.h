#pragma once

#include <QAbstractItemDelegate>
#include <QPixmap>
#include <QRect>
#include <QSize>

#include <QFont>

#include "OrvCore/Image.h"
#include "OrvCore/PtrRef.h"

#include <memory>
#include <unordered_map>
#include <vector>

class QTextDocument;

namespace cmx {
class Case;
class CaseInfo;
class CaseManager;
} // namespace cmx

// Draws the rows of the case list: column 0 the case's thumbnail, column 1 its name, bold for the case of
// the active view. The thumbnails are made when the delegate is updated, never while drawing. Row and
// thumbnail sizes follow the compact-case-list setting.
class SXCaseTableItemDelegate : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    explicit SXCaseTableItemDelegate(QObject* parent = nullptr);
    ~SXCaseTableItemDelegate() override;

    // Stores the case manager and the active case (neither owned, either may be null) and remakes the
    // thumbnails.
    void update(const cmx::CaseManager* caseManager, const cmx::Case* activeCase);

    // Normal: column 0 is 128 x 96, column 1 192 x 96; compact: 32 x 24 and 48 x 24.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The thumbnail of a case: its snapshot (upright, opaque) or the default picture, fitted into the
    // thumbnail size keeping its aspect ratio; null for a snapshot without pixels or one there is no memory for
    // (logged). A large snapshot is averaged down on the way to twice the thumbnail size, never made whole.
    QPixmap pixmap(const cmx::CaseInfo* info) const;
    static QPixmap defaultPixmap();
    // The part of rect that the pixmap fills when scaled into it keeping its aspect ratio, centred.
    static QRect getDrawingRect(const QRect& rect, const QPixmap& pixmap);

    // The thumbnails made at the last update, in row order.
    const std::vector<QPixmap>& caseImages() const;
    // The size of the given column (0 the thumbnail, any other the name) for the compact setting.
    static QSize cellSize(int column, bool compact);
    // The same for the application's current setting.
    QSize columnSize(int column) const;

    // How many thumbnails have been made; an update whose snapshots and sizes are unchanged (a click on a case)
    // makes none.
    int thumbnailCount() const { return m_thumbnailCount; }

    // How many times a row's name has been cut to its cell and laid out; a repaint of an unchanged row adds none.
    int nameLayoutCount() const { return m_nameLayoutCount; }
    // The text that the row's name cell shows (HTML), as last laid out; empty before the row is painted.
    QString shownName(size_t row) const;

private:
    void updateCaseImages();
    bool useCompactCaseList() const;

    // A row's name as its cell shows it: the part of the name the cell holds, laid out once for the cell's size
    // and font and drawn as it is on every paint until one of them, the name or the active case changes.
    struct ShownName
    {
        const cmx::CaseInfo* info = nullptr;
        const wchar_t* chars = nullptr;
        size_t size = 0;
        bool bold = false;
        QSize cell;
        QFont font;
        std::shared_ptr<QTextDocument> document;
    };
    QTextDocument* shownNameDocument(size_t row, const cmx::CaseInfo* info, const QSize& cell, const QFont& font) const;

    // A thumbnail made, kept while its snapshot (held) is unchanged and drawn at the same size.
    struct Thumbnail
    {
        orv::PtrRef<orv::Image> snapshot;
        unsigned int version = 0;
        QSize fit;
        QPixmap pixmap;
    };

    const cmx::CaseManager* m_caseManager;
    const cmx::Case* m_activeCase;
    std::vector<QPixmap> m_caseImages;
    std::unordered_map<const orv::Image*, Thumbnail> m_thumbnails;
    int m_thumbnailCount;
    mutable std::vector<ShownName> m_shownNames;
    mutable int m_nameLayoutCount;
};
