#include "SXCasePanel.h"

#include "SXApplication.h"
#include "SXCaseTreeView.h"
#include "SXShownText.h"
#include "SXValueText.h"

#include "cmxCase.h"
#include "cmxCaseInfo.h"
#include "cmxCaseManager.h"

#include "OrvCore/PropertySet.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Variant.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// What the description shows of a text from the file, wrapped in the browser: as much as a browser filling the
// screen could show, read no further. Built when the current case changes, never per paint.
QString casePanelText(const orv::Str& text)
{
    return SXShownText::wrapped(text);
}

// The deepest nesting of frames (tables, and the cells' frames within them) below the frame, itself not counted,
// and the frames and blocks it holds, as far as the walk went: it stops once either bound is passed.
struct CasePanelLayoutCount
{
    int elements = 0;
    int depth = 0;
};

bool casePanelCountFrames(const QTextFrame* frame, int depth, CasePanelLayoutCount* count)
{
    for (const QTextFrame* child : frame->childFrames())
    {
        count->depth = std::max(count->depth, depth + 1);
        if (++count->elements > SXCasePanel::RICH_TEXT_ELEMENTS || count->depth > SXCasePanel::RICH_TEXT_DEPTH)
            return false;
        if (!casePanelCountFrames(child, depth + 1, count)) return false;
    }
    return true;
}

} // namespace

bool SXCasePanel::isRichTextWithinBounds(const QString& html)
{
    // The markup as Qt reads it, every spelling it accepts included, before anything is laid out: the document
    // is parsed and walked, never given a layout. Laying out a table nested in another lays the inner one out
    // again for each pass over the outer, so the time doubles with each level of tables; blocks and frames side
    // by side cost each their own.
    QTextDocument document;
    document.setHtml(html);
    CasePanelLayoutCount count;
    count.elements = document.blockCount();
    if (count.elements > RICH_TEXT_ELEMENTS) return false;
    return casePanelCountFrames(document.rootFrame(), 0, &count);
}

namespace {

// A file-information value as text: the values are texts, numbers are written in the "C" form.
QString casePanelValueText(const orv::Variant& value)
{
    switch (value.type())
    {
    case orv::Variant::STRING: return casePanelText(value.getString());
    case orv::Variant::INT: return QString::number(value.getInt());
    case orv::Variant::UINT: return QString::number(value.getUInt());
    case orv::Variant::DOUBLE: return sxValueText(value.getDouble());
    case orv::Variant::FLOAT: return sxValueText(static_cast<double>(value.getFloat()));
    case orv::Variant::BOOL: return value.getBool() ? QStringLiteral("true") : QStringLiteral("false");
    default: return QString();
    }
}

QString casePanelRow(const QString& label, const QString& value)
{
    return QObject::tr("<tr><td><font color=%1>%2</font></td><td>%3</td></tr>").arg("#555555", label, value);
}

// The fringes, vectors and states rows of a built case.
QString casePanelResultRows(const cmx::Case& caseObj)
{
    const orv::ug::UnstructGridModel* model = caseObj.model();
    const orv::ug::DataSource* source = model ? model->dataSource() : nullptr;
    const orv::ug::DataSourceDirectory* directory = source ? source->directory() : nullptr;
    if (!directory) return QString();

    QString html;
    const orv::ug::ModelSpec& spec = model->modelSpec();
    const int fringes = spec.fringesResultId();
    if (fringes != -1)
    {
        html += casePanelRow(QObject::tr("Fringes"),
                             casePanelText(directory->findScalarResultInfo(fringes).name()).toHtmlEscaped());
    }

    const std::vector<int> vectors = spec.vectorResultIds();
    bool anyVector = false;
    for (int id : vectors) anyVector = anyVector || id != -1;
    if (anyVector)
    {
        html += QObject::tr("<tr><td><font color=%1>%2</font></td><td>").arg("#555555", QObject::tr("Vectors"));
        for (size_t i = 0; i < vectors.size(); ++i)
        {
            if (i > 0) html += QStringLiteral("<br>");
            if (vectors[i] != -1)
            {
                html += casePanelText(directory->findVectorResultInfo(vectors[i]).name()).toHtmlEscaped();
            }
        }
        html += QStringLiteral("</td></tr>");
    }

    html += casePanelRow(QObject::tr("Num states"), QString::number(directory->stateIds().size()));
    return html;
}

} // namespace

SXCasePanel::SXCasePanel(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : SXDockPanel(title, parent, flags)
{
    QWidget* content = new QWidget(this);
    QVBoxLayout* layout = new QVBoxLayout(content);
    QSplitter* splitter = new QSplitter(Qt::Vertical, content);
    m_caseTreeView = new SXCaseTreeView(splitter);
    m_description = new QTextBrowser(splitter);
    // Descriptions come from the files; a link in one never navigates the browser away.
    m_description->setOpenLinks(false);
    splitter->addWidget(m_caseTreeView);
    splitter->addWidget(m_description);
    layout->addWidget(splitter);
    setWidget(content);
    setVisible(true);

    connect(m_caseTreeView, SIGNAL(caseSelected(size_t)), this, SIGNAL(caseSelected(size_t)));
    connect(m_caseTreeView, SIGNAL(currentCaseChanged(size_t)), this, SLOT(slotUpdateCaseDescription(size_t)));
}

SXCasePanel::~SXCasePanel() = default;

void SXCasePanel::updateUI()
{
    SXApplication* application = SXApplication::instance();
    const cmx::Case* activeCase = application ? application->activeCase() : nullptr;
    m_caseTreeView->update(application ? application->caseManager() : nullptr, activeCase);
    if (!activeCase) m_description->clear();
}

void SXCasePanel::showPanelIfMultipleCases()
{
    SXApplication* application = SXApplication::instance();
    const cmx::CaseManager* caseManager = application ? application->caseManager() : nullptr;
    if (caseManager && caseManager->numCases() > 0) show();
}

SXCaseTreeView* SXCasePanel::caseTreeView() const
{
    return m_caseTreeView;
}

QTextBrowser* SXCasePanel::descriptionBrowser() const
{
    return m_description;
}

QString SXCasePanel::caseDescription(size_t caseIndex)
{
    SXApplication* application = SXApplication::instance();
    cmx::CaseManager* caseManager = application ? application->caseManager() : nullptr;
    const cmx::CaseInfo* info =
        caseManager && caseIndex < caseManager->numCases() ? caseManager->caseInfo(caseIndex) : nullptr;
    if (!info) return QString();

    const QString name = SXShownText::oneRow(info->shownName());
    const QString title = name.isEmpty() ? QObject::tr("XQFx Case %1").arg(info->fileCaseIndex()) : name;
    QString html = QObject::tr("<table border=0 cellpadding=2 cellspacing=0 width=100%><tr bgcolor=%1><td valign=center "
                               "nowrap><font color=%2 size=%3><b>%4</b></td></tr></table>")
                       .arg("#dee3e7", "#314dad", "5", title.toHtmlEscaped());

    // The description is HTML by the container format. Markup of more elements or deeper nesting than the
    // panel lays out at once is shown as its text.
    QString description = casePanelText(info->shownDescription());
    if (!description.isEmpty())
    {
        if (!isRichTextWithinBounds(description)) description = Qt::convertFromPlainText(description, Qt::WhiteSpaceNormal);
        html += QStringLiteral("<br><table border=0 cellpadding=2 cellspacing=0 width=100%>");
        html += QStringLiteral("<tr><td><font size=4>") + description + QStringLiteral("</font></td></tr></table>");
    }

    html += QStringLiteral("<br><table border=0 cellpadding=2 cellspacing=0 width=100%>");
    html += QObject::tr("<tr bgcolor=%1><td colspan=2><font color=%2 size=%3><b>%4</b></font></td></tr>")
                .arg("#e7e7e7", "#314dad", "4", QObject::tr("General information"));

    orv::PtrRef<orv::PropertySet> fileInfo = new orv::PropertySet("File info");
    caseManager->fileCollection().fileProperties(info->fileId(), fileInfo.get());
    if (!fileInfo->allKeys().empty())
    {
        const std::pair<const char*, QString> rows[] = {{"ExportDate", QObject::tr("Export date")},
                                                        {"VendorName", QObject::tr("Vendor")},
                                                        {"VendorAppName", QObject::tr("Application")},
                                                        {"DatabaseName", QObject::tr("Database")}};
        for (const auto& row : rows)
        {
            html += casePanelRow(row.second, casePanelValueText(fileInfo->value(row.first)).toHtmlEscaped());
        }
    }

    if (const cmx::Case* caseObj = caseManager->getCase(info->fileId(), info->fileCaseIndex()))
    {
        html += casePanelResultRows(*caseObj);
    }

    html += QStringLiteral("</table>");
    return html;
}

void SXCasePanel::slotUpdateCaseDescription(size_t caseIndex)
{
    m_description->setHtml(caseDescription(caseIndex));
}
