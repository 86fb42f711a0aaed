#include "SXSelectionPanel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

SXSelectionPanel::SXSelectionPanel(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QDockWidget(title, parent, flags)
{
    QWidget* contents = new QWidget(this);
    QVBoxLayout* contentsLayout = new QVBoxLayout(contents);
    QHBoxLayout* pickRow = new QHBoxLayout();
    m_label = new QLabel(QObject::tr("Select") + ": ", contents);
    m_pickObjectTypeComboBox = new QComboBox(contents);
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
    m_browser->setOpenLinks(false);
    pageLayout->addWidget(m_browser);
    contentsLayout->addWidget(m_page, 1);
    setWidget(contents);
    hide();
}

SXSelectionPanel::~SXSelectionPanel() = default;

void SXSelectionPanel::setPickObjectType(cmx::SelectionManager::PickObjectType) {}
void SXSelectionPanel::update() {}
QTextBrowser* SXSelectionPanel::browser() const { return m_browser; }
QComboBox* SXSelectionPanel::pickObjectTypeComboBox() const { return m_pickObjectTypeComboBox; }
bool SXSelectionPanel::showDetails() const { return m_showDetails; }
void SXSelectionPanel::slotPickObjectType(int) {}
void SXSelectionPanel::slotSelectionChangedInPartList() {}
void SXSelectionPanel::slotSelectionChangedByPicking(bool) {}
void SXSelectionPanel::slotAnchorClicked(const QUrl&) {}

void SXSelectionPanel::showEvent(QShowEvent* event)
{
    Q_EMIT showing(true);
    QDockWidget::showEvent(event);
}

void SXSelectionPanel::closeEvent(QCloseEvent* event)
{
    Q_EMIT showing(false);
    QDockWidget::closeEvent(event);
}

void SXSelectionPanel::handleAnchorClickedPart(QString&) {}
void SXSelectionPanel::handleAnchorClickedElementOrNode(QString&) {}
void SXSelectionPanel::showParagraph(const QString& text) { m_browser->setHtml("<p>" + text + "</p>"); }
void SXSelectionPanel::showDescription(const orv::ug::HitItem&, cmx::SelectionManager::PickObjectType) {}
