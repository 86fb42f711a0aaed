/*
 * Draws the rows of the case list from pictures and text prepared beforehand. An update takes in
 * the case manager and active case, forgets the laid-out names and rebuilds the thumbnails in row
 * order, reusing those whose snapshot, version and size still match. Painting then scales a
 * thumbnail into its cell, or draws a name document that is laid out on first need and kept until
 * something it depends on changes. The manager and the case are held as plain pointers, so they
 * must outlive their use here or be replaced by another update.
 */
#include "SXCaseTableItemDelegate.h"

#include "SXApplication.h"
#include "SXPersistentSettings.h"
#include "SXSaveAsImageDialog.h"
#include "SXShownText.h"

#include "cmxCase.h"
#include "cmxCaseInfo.h"
#include "cmxCaseManager.h"

#include "OrvCore/Image.h"

#include <QFontMetrics>

#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

SXCaseTableItemDelegate::SXCaseTableItemDelegate(QObject* parent)
    : QAbstractItemDelegate(parent), m_caseManager(nullptr), m_activeCase(nullptr), m_thumbnailCount(0), m_nameLayoutCount(0)
{
}

SXCaseTableItemDelegate::~SXCaseTableItemDelegate() = default;

void SXCaseTableItemDelegate::update(const cmx::CaseManager* caseManager, const cmx::Case* activeCase)
{
    m_caseManager = caseManager;
    m_activeCase = activeCase;
    // Kept names are matched by address and length, which a name edited in place to the same
    // length would still satisfy, so they are dropped here.
    m_shownNames.clear();
    updateCaseImages();
}

QSize SXCaseTableItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return columnSize(index.column());
}

void SXCaseTableItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    // The manager's case count may have changed since the last update, so each column below checks
    // the row against the list it reads.
    if (!m_caseManager || m_caseImages.empty() || index.row() < 0) return;
    const size_t row = static_cast<size_t>(index.row());

    painter->save();
    if (option.state & QStyle::State_Selected)
    {
        painter->fillRect(option.rect, QColor(200, 255, 255, 255));
        painter->setBackgroundMode(Qt::TransparentMode);
    }
    // The name document draws from the origin, so the painter is moved to the cell; restore()
    // undoes the shift and the clip.
    painter->translate(option.rect.topLeft());
    const QRect cell(0, 0, option.rect.width(), option.rect.height());

    if (index.column() == 0)
    {
        if (row < m_caseImages.size())
        {
            const QPixmap& thumbnail = m_caseImages[row];
            const QRect target = getDrawingRect(cell, thumbnail);
            if (!target.isNull()) painter->drawPixmap(target, thumbnail);
        }
    }
    else if (row < m_caseManager->numCases())
    {
        const cmx::CaseInfo* info = m_caseManager->caseInfo(row);
        QTextDocument* document = shownNameDocument(row, info, cell.size(), QFont());
        painter->setClipRect(cell, Qt::IntersectClip);
        document->drawContents(painter);
    }
    painter->restore();
}

// The returned document belongs to the row's cache entry and stays valid until that entry is laid
// out again or update() clears the names.
QTextDocument* SXCaseTableItemDelegate::shownNameDocument(size_t row, const cmx::CaseInfo* info, const QSize& cell,
                                                          const QFont& font) const
{
    if (m_shownNames.size() <= row) m_shownNames.resize(row + 1);
    ShownName& shown = m_shownNames[row];
    const orv::Str* name = info ? &info->name() : nullptr;
    const wchar_t* chars = name ? name->c_str() : nullptr;
    const size_t size = name ? name->size() : 0;
    const bool bold = info && m_activeCase && m_activeCase->info() == info;
    if (shown.document && shown.info == info && shown.chars == chars && shown.size == size && shown.bold == bold &&
        shown.cell == cell && shown.font == font)
    {
        return shown.document.get();
    }

    // A name from a file may be of any length: the document holds what the cell can show of it.
    QFont nameFont(font);
    // The cut is measured in the weight that will be drawn, since bold text usually takes more
    // room.
    nameFont.setBold(bold);
    // Escaping comes after the cut, so no entity is split or measured as several characters, and
    // before the bold tag is added, which must remain markup.
    QString text = SXShownText::cutForWrapping(chars, size, QFontMetrics(nameFont), cell).toHtmlEscaped();
    if (bold) text = QStringLiteral("<b>%1</b>").arg(text);
    shown.document = std::make_shared<QTextDocument>();
    shown.document->setDefaultFont(font);
    shown.document->setDefaultTextOption(QTextOption(Qt::AlignLeft));
    shown.document->setHtml(QStringLiteral("<html>%1</html>").arg(text));
    shown.document->setTextWidth(cell.width());
    shown.info = info;
    shown.chars = chars;
    shown.size = size;
    shown.bold = bold;
    shown.cell = cell;
    shown.font = font;
    ++m_nameLayoutCount;
    return shown.document.get();
}

QString SXCaseTableItemDelegate::shownName(size_t row) const
{
    if (row >= m_shownNames.size() || !m_shownNames[row].document) return QString();
    return m_shownNames[row].document->toHtml();
}

QPixmap SXCaseTableItemDelegate::pixmap(const cmx::CaseInfo* info) const
{
    const orv::Image* snapshot = info ? info->image() : nullptr;
    const QSize fit = columnSize(0);
    const double fitAspect = static_cast<double>(fit.width()) / fit.height();
    QPixmap picture;
    if (!snapshot)
    {
        picture = defaultPixmap();
    }
    else
    {
        // Rules out a division by zero in the aspect ratio below.
        if (snapshot->width() < 1 || snapshot->height() < 1) return QPixmap();
        // Made at the size it is drawn: block averages down to twice the thumbnail, then smoothed to it.
        const bool toWidth = static_cast<double>(snapshot->width()) / snapshot->height() > fitAspect;
        // For a 128 x 96 thumbnail, a 1024 x 512 snapshot has aspect 2 against 1.33, so the width
        // decides: the reduction is 1024 / 256 = 4 and the final scaling gives 128 x 64. A
        // snapshot smaller than twice the thumbnail in the deciding direction gives 0.
        const unsigned int reduction =
            toWidth ? snapshot->width() / (2u * static_cast<unsigned int>(fit.width()))
                    : snapshot->height() / (2u * static_cast<unsigned int>(fit.height()));
        const QImage image = SXSaveAsImageDialog::toQImage(*snapshot, static_cast<int>(std::min(reduction, 1u << 30)));
        if (image.isNull()) return QPixmap();
        picture = QPixmap::fromImage(image);
    }
    // A null pixmap has height 0, by which the next line would divide.
    if (picture.isNull()) return QPixmap();

    const double pictureAspect = static_cast<double>(picture.width()) / picture.height();
    if (pictureAspect > fitAspect) return picture.scaledToWidth(fit.width(), Qt::SmoothTransformation);
    return picture.scaledToHeight(fit.height(), Qt::SmoothTransformation);
}

QPixmap SXCaseTableItemDelegate::defaultPixmap()
{
    return QPixmap(QStringLiteral(":/swiftel_logo_72x72.png"));
}

// In a 128 x 96 cell, a 128 x 64 pixmap has ratio 0.5 against 0.75, so it fills the width and
// starts 16 down; a 48 x 96 one has ratio 2, so it fills the height and starts 40 across. A cell
// of width 0 skips the division and gives an empty rectangle.
QRect SXCaseTableItemDelegate::getDrawingRect(const QRect& rect, const QPixmap& pixmap)
{
    if (pixmap.isNull() || rect.width() < 0 || rect.height() < 0) return QRect();

    const double pictureRatio = static_cast<double>(pixmap.height()) / pixmap.width();
    const int cellWidth = rect.width();
    const int cellHeight = rect.height();
    if (cellWidth > 0 && pictureRatio > static_cast<double>(cellHeight) / cellWidth)
    {
        const int width = static_cast<int>(cellHeight / pictureRatio);
        return QRect(rect.x() + (cellWidth - width) / 2, rect.y(), width, cellHeight);
    }
    const int height = static_cast<int>(cellWidth * pictureRatio);
    return QRect(rect.x(), rect.y() + (cellHeight - height) / 2, cellWidth, height);
}

const std::vector<QPixmap>& SXCaseTableItemDelegate::caseImages() const
{
    return m_caseImages;
}

QSize SXCaseTableItemDelegate::cellSize(int column, bool compact)
{
    if (column == 0) return compact ? QSize(32, 24) : QSize(128, 96);
    return compact ? QSize(48, 24) : QSize(192, 96);
}

void SXCaseTableItemDelegate::updateCaseImages()
{
    m_caseImages.clear();
    // A thumbnail is made once for its snapshot and size: an update on a click on a case draws what was made.
    std::unordered_map<const orv::Image*, Thumbnail> kept;
    // Entries that no case takes over from the old map are released with it when this method
    // returns.
    kept.swap(m_thumbnails);
    if (!m_caseManager) return;
    const QSize fit = columnSize(0);
    for (size_t i = 0; i < m_caseManager->numCases(); ++i)
    {
        const cmx::CaseInfo* info = m_caseManager->caseInfo(i);
        orv::Image* snapshot = info ? info->image() : nullptr;
        const auto found = kept.find(snapshot);
        Thumbnail thumbnail;
        // The version catches a snapshot whose pixels changed at the same address; the default
        // picture, kept under the null key, has none to compare.
        if (found != kept.end() && found->second.fit == fit && (!snapshot || found->second.version == snapshot->version()))
        {
            thumbnail = found->second;
        }
        else
        {
            thumbnail.snapshot = snapshot;
            thumbnail.version = snapshot ? snapshot->version() : 0;
            thumbnail.fit = fit;
            thumbnail.pixmap = pixmap(info);
            ++m_thumbnailCount;
        }
        // A null pixmap is added too, so that position i remains row i.
        m_caseImages.push_back(thumbnail.pixmap);
        m_thumbnails[snapshot] = thumbnail;
    }
}

// Read afresh on each call, so row sizes follow a changed setting at once, while thumbnails keep
// their old size until the next update.
bool SXCaseTableItemDelegate::useCompactCaseList() const
{
    SXApplication* application = SXApplication::instance();
    const SXPersistentSettings* settings = application ? application->persistentSettings() : nullptr;
    return settings && settings->useCompactCaseList();
}

QSize SXCaseTableItemDelegate::columnSize(int column) const
{
    return cellSize(column, useCompactCaseList());
}
