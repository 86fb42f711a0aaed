/*
 * Shows HTML reports about the selection of the active case and lets the user choose what kind of
 * item a pick selects. The combo box pushes its type into the case's selection manager; selection
 * changes come back through two slots, one writing a table of selected parts, the other a report
 * on the picked item. A clicked link is parsed into a new hit item and goes through
 * showDescription() as a pick does, leaving the selection itself unchanged. The active case is
 * looked up anew whenever it is needed, and the details setting carries over from one report to
 * the next.
 */
#include "SXSelectionPanel.h"

#include "SXApplication.h"
#include "SXPersistentSettings.h"
#include "SXSelectionHtml.h"
#include "cmxTools.h"

#include "cmxCase.h"

#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/HitItem.h"
#include "OrvUnstructGrid/PartInfo.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvCore/Constants.h"

#include "PlatformIntegration/Qt/UtilsCore.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <limits>
#include <map>
#include <utility>

namespace {

// The active case when it has a selection manager, else null.
cmx::Case* selectionPanelActiveCase()
{
    SXApplication* application = SXApplication::instance();
    cmx::Case* caseObj = application ? application->activeCase() : nullptr;
    // A case without a selection manager counts as no case, so callers can use selectionManager()
    // once they have tested the result for null.
    return caseObj && caseObj->selectionManager() ? caseObj : nullptr;
}

// A link's decimal field; a field that is not a number counts as 0.
long long selectionPanelLinkNumber(const QString& field)
{
    bool ok = false;
    const long long value = field.toLongLong(&ok);
    // In an index field the 0 becomes -1 when the caller subtracts 1 and so reads as no index; in
    // a part id field it stands for part id 0.
    return ok ? value : 0;
}

// A zero-based index from a link's one-based number: -1 stays -1 (no index), and every other value
// outside the size_t range becomes the undefined index, which no list holds.
size_t selectionPanelLinkIndex(long long zeroBased)
{
    return zeroBased < 0 ? orv::UNDEFINED_SIZE_T : static_cast<size_t>(zeroBased);
}

// The part hit of a followed link: state and geometry of the current pick, the link's part id. An id beyond
// the int range names no part (-1, which no part has).
orv::ug::HitItem selectionPanelLinkItem(const orv::ug::HitItem& current, long long partId)
{
    // Links carry no state or geometry, so a link is resolved against the pick that is current at
    // the time of the click.
    orv::ug::HitItem item;
    item.setStateId(current.stateId());
    item.setGeometryIndex(current.geometryIndex());
    item.setItemType(orv::ug::HitItem::PART);
    // Without the range test a narrowed id could name a different part: 4294967301 would typically
    // turn into 5.
    item.setItemId(partId <= std::numeric_limits<int>::max() ? int(partId) : -1);
    return item;
}

} // namespace

SXSelectionPanel::SXSelectionPanel(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : SXDockPanel(title, parent, flags)
{
    // The widgets get Qt parents, which delete them, so the destructor has nothing to release.
    QWidget* contents = new QWidget(this);
    QVBoxLayout* contentsLayout = new QVBoxLayout(contents);
    QHBoxLayout* pickRow = new QHBoxLayout();
    m_label = new QLabel(QObject::tr("Select") + QStringLiteral(": "), contents);
    m_pickObjectTypeComboBox = new QComboBox(contents);
    // The enum value travels as item data, so the slot depends neither on the row order nor on the
    // translated text.
    m_pickObjectTypeComboBox->addItem(QObject::tr("Parts"), int(cmx::SelectionManager::PARTS));
    m_pickObjectTypeComboBox->addItem(QObject::tr("Elements"), int(cmx::SelectionManager::ELEMENTS));
    m_pickObjectTypeComboBox->addItem(QObject::tr("Nodes"), int(cmx::SelectionManager::NODES));
    m_pickObjectTypeComboBox->addItem(QObject::tr("Element Nodes"), int(cmx::SelectionManager::ELEMENT_NODES));
    pickRow->addWidget(m_label);
    pickRow->addWidget(m_pickObjectTypeComboBox, 1);
    contentsLayout->addLayout(pickRow);
    m_page = new QWidget(contents);
    QVBoxLayout* pageLayout = new QVBoxLayout(m_page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(m_page);
    // Links address other items of the report; the panel builds their reports itself.
    m_browser->setOpenLinks(false);
    pageLayout->addWidget(m_browser);
    contentsLayout->addWidget(m_page, 1);
    setWidget(contents);

    // Connected after the items are added: the first addItem() moves the current index from -1 to
    // 0 and emits the signal, which would run slotPickObjectType() during construction and could
    // clear the active case's selection.
    connect(m_pickObjectTypeComboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(slotPickObjectType(int)));
    connect(m_browser, SIGNAL(anchorClicked(const QUrl&)), this, SLOT(slotAnchorClicked(const QUrl&)));
    hide();
}

SXSelectionPanel::~SXSelectionPanel() = default;

void SXSelectionPanel::setPickObjectType(cmx::SelectionManager::PickObjectType type)
{
    // A type that has no row gives -1 and leaves the combo box as it is. A real change of row
    // emits currentIndexChanged, so slotPickObjectType() then passes the type on to the active
    // case.
    const int index = m_pickObjectTypeComboBox->findData(int(type), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) m_pickObjectTypeComboBox->setCurrentIndex(index);
}

// Goes to the part list whatever the current pick type is, replacing a report that is on show.
void SXSelectionPanel::update()
{
    slotSelectionChangedInPartList();
}

QTextBrowser* SXSelectionPanel::browser() const
{
    return m_browser;
}

QComboBox* SXSelectionPanel::pickObjectTypeComboBox() const
{
    return m_pickObjectTypeComboBox;
}

bool SXSelectionPanel::showDetails() const
{
    return m_showDetails;
}

void SXSelectionPanel::slotPickObjectType(int index)
{
    const auto type = static_cast<cmx::SelectionManager::PickObjectType>(m_pickObjectTypeComboBox->itemData(index).toInt());
    cmx::Case* caseObj = selectionPanelActiveCase();
    if (!caseObj) return;
    cmx::SelectionManager* selection = caseObj->selectionManager();
    // Keeps the selection when the combo box merely catches up with the manager's type; past this
    // point the selection is cleared.
    if (type == selection->pickObjectType()) return;
    selection->clear();
    selection->setPickObjectType(type);
    caseObj->updateSelectionHighlight();
    Q_EMIT pickObjectTypeChanged();
}

void SXSelectionPanel::slotSelectionChangedInPartList()
{
    const QString nothingSelected = QObject::tr("No item(s) selected");
    cmx::Case* caseObj = selectionPanelActiveCase();
    if (!caseObj)
    {
        showParagraph(nothingSelected);
        return;
    }
    const QString heading = SXSelectionHtml::title(QObject::tr("All selected parts") + QStringLiteral(": "), QString(), QString());
    const std::vector<cmx::Part>& parts = caseObj->selectionManager()->partIds();
    const orv::ug::UnstructGridModel* model = caseObj->model();
    const orv::ug::DataSource* source = model ? model->dataSource() : nullptr;
    const orv::ug::DataSourceDirectory* directory = source ? source->directory() : nullptr;
    const size_t geometryCount = directory ? directory->geometryCountPerState() : 0;
    // A missing model, data source or directory arrives here as a geometry count of 0 and reads
    // the same as an empty selection.
    if (parts.empty() || geometryCount == 0)
    {
        showParagraph(nothingSelected);
        return;
    }

    // Keyed by geometry index and part id together, because the same part id may occur in more
    // than one geometry. Filled once up front, so the row loop below needs just a map lookup for a
    // part.
    std::map<std::pair<size_t, int>, QString> names;
    for (size_t geometryIndex = 0; geometryIndex < geometryCount; ++geometryIndex)
    {
        for (const std::pair<int, orv::Str>& entry : SXLKTools::shownPartNames(directory, geometryIndex))
            names[std::make_pair(geometryIndex, entry.first)] =
                QString::fromWCharArray(entry.second.c_str(), static_cast<int>(entry.second.size()));
    }

    QString text = heading + SXSelectionHtml::listTableStart() +
                   SXSelectionHtml::tableLabels(QObject::tr("Part name"), QObject::tr("Geometry"), QObject::tr("Part ID"),
                                                QString(), QString(), QString());
    const QString row = QStringLiteral("<td bgcolor=#f2f2f2>%1</td> <td bgcolor=#fcfcfc>%2</td> <td bgcolor=#f2f2f2>%3</td>");
    for (const cmx::Part& part : parts)
    {
        // A part without an entry keeps its row, with an empty name.
        const auto found = names.find(std::make_pair(part.geometryIndex(), part.partId()));
        // Names come from the file: escaped, so that they read literally and make no markup or links.
        const QString name = found != names.end() ? found->second.toHtmlEscaped() : QString();
        // The three-argument arg() fills the places in one pass, so a part name containing "%2"
        // stays literal; chained arg() calls would replace it. The geometry index is shown
        // one-based: index 0 reads 1.
        text += QStringLiteral("<tr>\n") +
                row.arg(name, QString::number(static_cast<unsigned long long>(part.geometryIndex()) + 1),
                        QString::number(part.partId())) +
                QStringLiteral("</tr>\n");
    }
    showParagraph(text);
}

void SXSelectionPanel::slotSelectionChangedByPicking(bool /*newSelection*/)
{
    cmx::Case* caseObj = selectionPanelActiveCase();
    if (!caseObj) return;
    const cmx::SelectionManager* selection = caseObj->selectionManager();
    const orv::ug::HitItem hit = selection->hitItem();
    const bool picked = hit.itemIndex() != orv::UNDEFINED_SIZE_T;
    const cmx::SelectionManager::PickObjectType type = selection->pickObjectType();

    const char* nothingPicked = nullptr;
    switch (type)
    {
    case cmx::SelectionManager::PARTS:
        nothingPicked = "No part(s) selected";
        break;
    case cmx::SelectionManager::ELEMENTS:
        nothingPicked = "No element selected";
        break;
    case cmx::SelectionManager::NODES:
        nothingPicked = "No node selected";
        break;
    case cmx::SelectionManager::ELEMENT_NODES:
        nothingPicked = "No element node selected";
        break;
    default:
        // Any other pick type leaves both the text and the first-pick flag untouched.
        return;
    }
    if (picked)
        showDescription(hit, type, false);
    else
        showParagraph(QObject::tr(nothingPicked));

    if (m_firstPick && type != cmx::SelectionManager::PARTS)
    {
        SXApplication* application = SXApplication::instance();
        const SXPersistentSettings* settings = application ? application->persistentSettings() : nullptr;
        if (!isVisible() && settings && settings->showPickingPanelWhenPicking()) show();
        // Cleared even if the panel was not shown, so later picks do not reopen a panel that the
        // user has closed.
        m_firstPick = false;
    }
}

void SXSelectionPanel::slotAnchorClicked(const QUrl& link)
{
    QString text = link.toString();
    qDebug().noquote() << QStringLiteral("SXSelectionPanel::slotAnchorClicked: link = %1").arg(text);
    if (text.startsWith(QStringLiteral("#PART")))
        handleAnchorClickedPart(text);
    else if (text.startsWith(QStringLiteral("#NODE")) || text.startsWith(QStringLiteral("#ELEMENT")))
        handleAnchorClickedElementOrNode(text);
}

// "#PART,7" gives part id 7. A missing or non-numeric id counts as 0 and is left to the model
// check in showDescription(); a negative one leaves the panel unchanged.
void SXSelectionPanel::handleAnchorClickedPart(QString& link)
{
    cmx::Case* caseObj = selectionPanelActiveCase();
    if (!caseObj) return;
    const QStringList fields = link.split(QLatin1Char(','));
    const long long id = fields.size() > 1 ? selectionPanelLinkNumber(fields[1]) : 0;
    if (id < 0) return;

    const orv::ug::HitItem item = selectionPanelLinkItem(caseObj->selectionManager()->hitItem(), id);
    showDescription(item, cmx::SelectionManager::PARTS, true);
}

// Splits at the commas, then the second field at "$" and its first half at the dot.
// "#ELEMENT,12$3,details" gives element index 11 in part 3 with details on; "#ELEMENTNODE,12.4$3"
// gives element index 11 and local node index 3 in part 3.
void SXSelectionPanel::handleAnchorClickedElementOrNode(QString& link)
{
    cmx::Case* caseObj = selectionPanelActiveCase();
    if (!caseObj) return;
    const QStringList fields = link.split(QLatin1Char(','));
    const QStringList sub = fields.size() > 1 ? fields[1].split(QLatin1Char('$')) : QStringList();
    if (sub.size() < 2)
    {
        showParagraph(QObject::tr("Link did not contain item index..."));
        return;
    }
    const QStringList numbers = sub[0].split(QLatin1Char('.'));
    long long index = -1;
    // Stays -1 when an element node link has no number after the dot; it then becomes the
    // undefined index, which the model check refuses.
    long long local = -1;
    if (numbers.size() == 1 || numbers.size() == 2)
    {
        index = selectionPanelLinkNumber(numbers[0]) - 1;
        if (numbers.size() == 2) local = selectionPanelLinkNumber(numbers[1]) - 1;
    }
    const long long id = selectionPanelLinkNumber(sub[1]);
    if (id < 0) return;

    orv::ug::HitItem item = selectionPanelLinkItem(caseObj->selectionManager()->hitItem(), id);
    cmx::SelectionManager::PickObjectType type = cmx::SelectionManager::ELEMENTS;
    // "#ELEMENTNODE" has to be tested ahead of the plain element case, since it also starts with
    // "#ELEMENT".
    if (link.startsWith(QStringLiteral("#NODE")))
    {
        item.setNodeIndex(selectionPanelLinkIndex(index));
        type = cmx::SelectionManager::NODES;
    }
    else if (link.startsWith(QStringLiteral("#ELEMENTNODE")))
    {
        item.setElementIndex(selectionPanelLinkIndex(index));
        item.setElementLocalNodeIndex(selectionPanelLinkIndex(local));
        type = cmx::SelectionManager::ELEMENT_NODES;
    }
    else
    {
        item.setElementIndex(selectionPanelLinkIndex(index));
    }

    // The number 0, a non-number and a field with more than one dot all end as -1 and get this
    // message. A lower number, say -2 with index -3, goes on as the undefined index and is
    // answered by showDescription().
    if (index == -1)
    {
        showParagraph(QObject::tr("Link did not contain item index..."));
        return;
    }
    // Set before the report is built, because showDescription() reads it. A link without a third
    // field keeps the present choice, and the choice also applies to later picks.
    if (fields.size() == 3) m_showDetails = fields[2] == QStringLiteral("details");
    showDescription(item, type, true);
}

// The text is taken as HTML, so anything read from a file must be escaped by the caller, as the
// part list does with names.
void SXSelectionPanel::showParagraph(const QString& text)
{
    m_browser->setHtml(QStringLiteral("<p>") + text + QStringLiteral("</p>"));
}

void SXSelectionPanel::showDescription(const orv::ug::HitItem& item, cmx::SelectionManager::PickObjectType type,
                                       bool followedLink)
{
    cmx::Case* caseObj = selectionPanelActiveCase();
    orv::ug::UnstructGridModel* model = caseObj ? caseObj->model() : nullptr;
    // A followed link may be stale or forged: only an item the model holds gets a report.
    if (followedLink && !SXSelectionHtml::hitItemInModel(model, item, type))
    {
        m_browser->setHtml(SXSelectionHtml::title(QObject::tr("No information available."), QString(), QString()));
        return;
    }
    // The model may be null here, which the report's constructor accepts.
    SXSelectionHtml report(model, item, type);
    m_browser->setHtml(report.htmlDescription(m_showDetails));
}
