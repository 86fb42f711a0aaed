#include "apxAnimationToolBar.h"

#include "apxFrameAnimationControl.h"
#include "SXSignalBlocker.h"

#include <QAbstractListModel>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPixmap>
#include <QProxyStyle>
#include <QSlider>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

namespace apx {

namespace {

const int APX_SLIDER_MAX_WIDTH = 75;
// The width of the time-step box in characters when its entries are shorter (an empty combo box's width).
const int APX_TIME_STEP_LEAST_CHARACTERS = 7;

// The application's style, except that a combo box's list opens below the box instead of popping up over it: a
// list that pops up is first widened to its widest entry, which measures the text of every entry, and the
// states of a case may be a million. The list is as wide as the box, which fits the longest entry.
class TimeStepListStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

// The frame combo box's entries: the texts handed over, the names that a function makes, or the frame numbers
// 0 to count - 1, each made when the combo box asks for it, so that a list of frame numbers holds no memory per
// frame whatever the count.
class AnimationToolBarTimeSteps : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent) const override
    {
        if (parent.isValid()) return 0;
        return m_numbers || m_nameOf ? m_frameCount : m_texts.size();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount(QModelIndex())) return QVariant();
        if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
        if (m_numbers) return QString::number(index.row());
        return m_nameOf ? m_nameOf(index.row()) : m_texts.at(index.row());
    }

    // A list equal to the one shown is not taken again: the combo box would measure every entry anew at each
    // click that shows the same case.
    void setTexts(const QStringList& texts)
    {
        if (!m_numbers && !m_nameOf && texts == m_texts) return;
        beginResetModel();
        m_numbers = false;
        m_nameOf = nullptr;
        m_frameCount = 0;
        m_texts = texts;
        m_longest = 0;
        for (const QString& text : m_texts) m_longest = std::max(m_longest, text.size());
        endResetModel();
    }

    void setNames(int count, int longest, std::function<QString(int row)> nameOf)
    {
        beginResetModel();
        m_numbers = false;
        m_nameOf = std::move(nameOf);
        m_frameCount = m_nameOf ? std::max(count, 0) : 0;
        m_texts.clear();
        m_longest = std::max(longest, 0);
        endResetModel();
    }

    void setFrameNumbers(int frameCount)
    {
        beginResetModel();
        m_numbers = true;
        m_nameOf = nullptr;
        m_frameCount = std::max(frameCount, 0);
        m_texts.clear();
        m_longest = m_frameCount > 0 ? QString::number(m_frameCount - 1).size() : 0;
        endResetModel();
    }

    // The characters of the longest entry, counted as the list is set.
    int longest() const { return m_longest; }

private:
    bool m_numbers = false;
    // Makes the entry of a row for a list of names given by count.
    std::function<QString(int row)> m_nameOf;
    int m_frameCount = 0;
    QStringList m_texts;
    int m_longest = 0;
};

AnimationToolBar::AnimationToolBar(QWidget* parent)
    : QToolBar(parent)
{
    setObjectName(QStringLiteral("AnimationToolBar"));
    buildContent();
}

AnimationToolBar::AnimationToolBar(const QString& title, QWidget* parent)
    : QToolBar(title, parent)
{
    setObjectName(title);
    buildContent();
}

AnimationToolBar::~AnimationToolBar() = default;

QAction* AnimationToolBar::makeAction(const char* icon, const char* text, bool checkable)
{
    QAction* action = addAction(QIcon(QStringLiteral(":/apxAnimControl/%1").arg(QLatin1String(icon))), tr(text));
    action->setCheckable(checkable);
    return action;
}

void AnimationToolBar::buildContent()
{
    m_skipToStart = makeAction("SkipToStart.png", "Skip to Start", false);
    m_stepBackward = makeAction("StepBwd.png", "Step Backward", false);
    m_playBackwards = makeAction("PlayBwd.png", "Play Backwards", true);
    m_pause = makeAction("Pause.png", "Pause", false);
    m_play = makeAction("Play.png", "Play", true);
    m_stepForward = makeAction("StepFwd.png", "Step Forward", false);
    m_skipToEnd = makeAction("SkipToEnd.png", "Skip to End", false);
    addSeparator();
    m_repeatFromStart = makeAction("RepeatFromStart.png", "Repeat From start", true);
    m_repeatFwdBwd = makeAction("RepeatFwdBwd.png", "Repeat Forward/Backward", true);
    addSeparator();

    m_slowLabel = new QLabel(this);
    m_slowLabel->setPixmap(QPixmap(QStringLiteral(":/apxAnimControl/Slow.png")));
    m_slowLabel->setToolTip(tr("Slow"));
    addWidget(m_slowLabel);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setMaximumWidth(APX_SLIDER_MAX_WIDTH);
    m_slider->setToolTip(tr("Animation speed"));
    addWidget(m_slider);
    m_fastLabel = new QLabel(this);
    m_fastLabel->setPixmap(QPixmap(QStringLiteral(":/apxAnimControl/Fast.png")));
    m_fastLabel->setToolTip(tr("Fast"));
    m_fastLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addWidget(m_fastLabel);
    addSeparator();

    m_comboBox = new QComboBox(this);
    m_comboBox->setToolTip(tr("Current Time Step"));
    // The box is as wide as its longest entry in characters, counted once as a list is set: a box that fits its
    // contents measures every entry again at each change of the entry shown, and a case's states may be many.
    m_comboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_comboBox->setMinimumContentsLength(APX_TIME_STEP_LEAST_CHARACTERS);
    m_timeSteps = new AnimationToolBarTimeSteps(m_comboBox);
    m_comboBox->setModel(m_timeSteps);
    // The list that pops up measures one entry for all: a list of a million states is laid out at once, and
    // asks only the entries it shows for their texts.
    if (auto* list = qobject_cast<QListView*>(m_comboBox->view())) list->setUniformItemSizes(true);
    // Made after the box, so that the tool bar deletes it after the box that uses it.
    auto* listStyle = new TimeStepListStyle;
    listStyle->setParent(this);
    m_comboBox->setStyle(listStyle);
    addWidget(m_comboBox);
}

QList<QAction*> AnimationToolBar::allActions() const
{
    return {m_skipToStart, m_stepBackward, m_playBackwards, m_pause, m_play, m_stepForward, m_skipToEnd, m_repeatFromStart, m_repeatFwdBwd};
}

void AnimationToolBar::connectAnimationControl(FrameAnimationControl* control)
{
    if (m_control)
    {
        disconnect(m_control, nullptr, this, nullptr);
        disconnect(m_control, nullptr, m_comboBox, nullptr);
    }
    // Only the connections this tool bar makes are removed; the widgets' own ones stay.
    for (QObject* sender : QList<QObject*>{m_comboBox, m_slider})
    {
        if (m_control) disconnect(sender, nullptr, m_control, nullptr);
        disconnect(sender, nullptr, this, nullptr);
    }
    for (QAction* action : allActions())
    {
        if (m_control) disconnect(action, nullptr, m_control, nullptr);
        disconnect(action, nullptr, this, nullptr);
    }
    m_control = control;
    if (!control) return;

    connect(m_skipToStart, &QAction::triggered, control, &FrameAnimationControl::slotSkipToStart);
    connect(m_stepBackward, &QAction::triggered, control, &FrameAnimationControl::slotStepBackward);
    connect(m_pause, &QAction::triggered, control, &FrameAnimationControl::slotPause);
    connect(m_play, &QAction::triggered, control, &FrameAnimationControl::slotPlayFwd);
    connect(m_stepForward, &QAction::triggered, control, &FrameAnimationControl::slotStepForward);
    connect(m_skipToEnd, &QAction::triggered, control, &FrameAnimationControl::slotSkipToEnd);
    connect(m_playBackwards, &QAction::triggered, control, &FrameAnimationControl::slotPlayBwd);
    connect(m_play, &QAction::triggered, this, &AnimationToolBar::slotPlayForwardToggled);
    connect(m_playBackwards, &QAction::triggered, this, &AnimationToolBar::slotPlayBackwardToggled);
    for (QAction* action : {m_skipToStart, m_stepBackward, m_pause, m_stepForward, m_skipToEnd})
        connect(action, &QAction::triggered, this, &AnimationToolBar::slotAnimationButtonClicked);

    m_repeatFromStart->setChecked(control->isRepeatingFromStart());
    m_repeatFwdBwd->setChecked(control->isRepeatingFwdBwd());
    connect(m_repeatFromStart, &QAction::triggered, control, &FrameAnimationControl::slotRepeatFromStart);
    connect(m_repeatFwdBwd, &QAction::triggered, control, &FrameAnimationControl::slotRepeatFwdBwd);
    connect(m_repeatFromStart, &QAction::triggered, this, &AnimationToolBar::slotFromStartModeToggled);
    connect(m_repeatFwdBwd, &QAction::triggered, this, &AnimationToolBar::slotFwdBwdModeToggled);

    connect(m_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), control, &FrameAnimationControl::setCurrentFrameWithPause);
    connect(m_slider, &QSlider::valueChanged, this, &AnimationToolBar::slotFrameRateSliderChanged);

    connect(control, &FrameAnimationControl::changeFrame, this, &AnimationToolBar::slotSetCurrentTimeStepIndex);
    connect(control, &FrameAnimationControl::frameCountChanged, this, &AnimationToolBar::slotUpdateTimestepList);
    connect(control, &FrameAnimationControl::animationPaused, this, &AnimationToolBar::slotAnimationButtonClicked);
    connect(control, &FrameAnimationControl::clearButtons, this, &AnimationToolBar::slotClearButtons);

    setFrameRate(control->timeout() == 0 ? 1000.0 : 1000.0 / control->timeout());
}

void AnimationToolBar::addActionsToMenu(QMenu* menu)
{
    if (!menu) return;
    for (QAction* action : {m_skipToStart, m_stepBackward, m_playBackwards, m_pause, m_play, m_stepForward, m_skipToEnd})
        menu->addAction(action);
}

void AnimationToolBar::setSlowFrameRate(float framesPerSecond) { m_slowFrameRate = framesPerSecond; }
void AnimationToolBar::setFastFrameRate(float framesPerSecond) { m_fastFrameRate = framesPerSecond; }

void AnimationToolBar::setFrameRate(double framesPerSecond)
{
    const int range = m_slider->maximum() - m_slider->minimum();
    const float share = static_cast<float>((framesPerSecond - m_slowFrameRate) / (m_fastFrameRate - m_slowFrameRate));
    const float position = share * static_cast<float>(range);
    // Out of range (or not a number, for equal rates) the slider's own clamp would apply; it is applied
    // before the conversion so that no value too large for an int is converted.
    int value = m_slider->minimum();
    if (position >= static_cast<float>(range))
        value = m_slider->maximum();
    else if (position > 0.0f)
        value = static_cast<int>(position);
    SXSignalBlocker blocker(m_slider);
    m_slider->setValue(value);
}

void AnimationToolBar::slotFrameRateSliderChanged(int value)
{
    const float range = static_cast<float>(m_slider->maximum() - m_slider->minimum());
    float fps = static_cast<float>(value) / range * (m_fastFrameRate - m_slowFrameRate) + m_slowFrameRate;
    fps = std::min(std::max(fps, m_slowFrameRate), m_fastFrameRate);
    setFrameRate(fps);
    if (m_control && fps > 0.0f)
    {
        const double milliseconds = 1.0 / static_cast<double>(fps) * 1000.0;
        m_control->setTimeout(milliseconds < static_cast<double>(std::numeric_limits<int>::max()) ? static_cast<int>(milliseconds)
                                                                                                  : std::numeric_limits<int>::max());
    }
}

void AnimationToolBar::setTimeStepStrings(const QStringList& texts)
{
    m_comboBox->setEnabled(!texts.isEmpty());
    SXSignalBlocker blocker(m_comboBox);
    m_timeSteps->setTexts(texts);
    fitTimeSteps();
    selectFirstTimeStep();
}

void AnimationToolBar::setTimeStepNames(int count, int longest, std::function<QString(int row)> nameOf)
{
    m_comboBox->setEnabled(count > 0 && nameOf);
    SXSignalBlocker blocker(m_comboBox);
    m_timeSteps->setNames(count, longest, std::move(nameOf));
    fitTimeSteps();
    selectFirstTimeStep();
}

void AnimationToolBar::slotUpdateTimestepList(int frameCount)
{
    SXSignalBlocker blocker(m_comboBox);
    m_timeSteps->setFrameNumbers(frameCount);
    fitTimeSteps();
    selectFirstTimeStep();
}

void AnimationToolBar::fitTimeSteps()
{
    m_comboBox->setMinimumContentsLength(std::max(m_timeSteps->longest(), APX_TIME_STEP_LEAST_CHARACTERS));
}

void AnimationToolBar::selectFirstTimeStep()
{
    // A new list shows its first entry, as a combo box does whose first items are added to an empty list.
    if (m_comboBox->count() > 0) m_comboBox->setCurrentIndex(0);
}

void AnimationToolBar::setCurrentTimeStepIndex(int index)
{
    if (m_comboBox->count() >= 2) m_comboBox->setCurrentIndex(index);
}

void AnimationToolBar::slotSetCurrentTimeStepIndex(int index)
{
    SXSignalBlocker blocker(m_comboBox);
    setCurrentTimeStepIndex(index);
}

void AnimationToolBar::setEnableOnlyPlayActions(bool onlyPlay)
{
    for (QAction* action : allActions())
    {
        if (action != m_play && action != m_playBackwards) action->setEnabled(!onlyPlay);
    }
}

void AnimationToolBar::setPlayChecks(bool playChecked, bool playBackwardsChecked)
{
    SXSignalBlocker blocker(m_play);
    blocker.block(m_playBackwards);
    m_play->setChecked(playChecked);
    m_playBackwards->setChecked(playBackwardsChecked);
}

void AnimationToolBar::slotPlayForwardToggled()
{
    setPlayChecks(true, false);
    setEnableOnlyPlayActions(false);
}

void AnimationToolBar::slotPlayBackwardToggled()
{
    setPlayChecks(false, true);
    setEnableOnlyPlayActions(false);
}

void AnimationToolBar::slotClearButtons()
{
    setPlayChecks(false, false);
}

void AnimationToolBar::slotAnimationButtonClicked()
{
    setPlayChecks(false, false);
}

void AnimationToolBar::slotFromStartModeToggled(bool on)
{
    if (!on) return;
    SXSignalBlocker blocker(m_repeatFwdBwd);
    m_repeatFwdBwd->setChecked(false);
}

void AnimationToolBar::slotFwdBwdModeToggled(bool on)
{
    if (!on) return;
    SXSignalBlocker blocker(m_repeatFromStart);
    m_repeatFromStart->setChecked(false);
}

QAction* AnimationToolBar::skipToStartAction() const { return m_skipToStart; }
QAction* AnimationToolBar::stepBackwardAction() const { return m_stepBackward; }
QAction* AnimationToolBar::playBackwardsAction() const { return m_playBackwards; }
QAction* AnimationToolBar::pauseAction() const { return m_pause; }
QAction* AnimationToolBar::playAction() const { return m_play; }
QAction* AnimationToolBar::stepForwardAction() const { return m_stepForward; }
QAction* AnimationToolBar::skipToEndAction() const { return m_skipToEnd; }
QAction* AnimationToolBar::repeatFromStartAction() const { return m_repeatFromStart; }
QAction* AnimationToolBar::repeatFwdBwdAction() const { return m_repeatFwdBwd; }
QSlider* AnimationToolBar::speedSlider() const { return m_slider; }
QComboBox* AnimationToolBar::frameComboBox() const { return m_comboBox; }

} // namespace apx
