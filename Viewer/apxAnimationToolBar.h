#pragma once

#include <QPointer>
#include <QToolBar>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QSlider;

namespace apx {

class AnimationToolBarTimeSteps;
class FrameAnimationControl;

// Tool bar driving one FrameAnimationControl: play backwards and forwards, pause, step, skip to the ends,
// the two repeat modes, a speed slider between the slow and the fast frame rate, and a combo box of frame
// numbers or state names. Set the slow and fast rates before connecting a control.
class AnimationToolBar : public QToolBar
{
    Q_OBJECT
public:
    // Object name "AnimationToolBar".
    explicit AnimationToolBar(QWidget* parent = nullptr);
    // The title is also the object name.
    AnimationToolBar(const QString& title, QWidget* parent = nullptr);
    ~AnimationToolBar() override;

    // Moves the tool bar to the control (null disconnects it); the slider shows the control's timeout.
    void connectAnimationControl(FrameAnimationControl* control);
    // Adds the seven play actions, from skip to start to skip to end.
    void addActionsToMenu(QMenu* menu);
    void setSlowFrameRate(float framesPerSecond);
    void setFastFrameRate(float framesPerSecond);
    // Positions the slider for the rate, without its signals.
    void setFrameRate(double framesPerSecond);
    // The combo box lists the texts and is enabled when there is at least one.
    void setTimeStepStrings(const QStringList& texts);
    // The combo box lists count names, each made by nameOf when the combo box shows it (the row's text; a name
    // list of many states holds no text per entry), and is enabled when there is at least one. longest is the
    // characters of the longest name, which the box is made wide enough for.
    void setTimeStepNames(int count, int longest, std::function<QString(int row)> nameOf);
    // Selects the item when the combo box holds at least two; the control then shows that frame, paused.
    void setCurrentTimeStepIndex(int index);
    // Enables only the two play actions (true) or every action (false).
    void setEnableOnlyPlayActions(bool onlyPlay);

    QAction* skipToStartAction() const;
    QAction* stepBackwardAction() const;
    QAction* playBackwardsAction() const;
    QAction* pauseAction() const;
    QAction* playAction() const;
    QAction* stepForwardAction() const;
    QAction* skipToEndAction() const;
    QAction* repeatFromStartAction() const;
    QAction* repeatFwdBwdAction() const;
    QSlider* speedSlider() const;
    QComboBox* frameComboBox() const;

public Q_SLOTS:
    // Follows the control's frame: selects the item, without the combo box's signals.
    void slotSetCurrentTimeStepIndex(int index);
    // The combo box lists 0 to frameCount - 1. The numbers are made when the combo box shows them: the list
    // holds no memory per frame, whatever the count; laying out the combo box reads every entry's width.
    void slotUpdateTimestepList(int frameCount);

private Q_SLOTS:
    void slotFrameRateSliderChanged(int value);
    void slotFromStartModeToggled(bool on);
    void slotFwdBwdModeToggled(bool on);
    void slotPlayForwardToggled();
    void slotPlayBackwardToggled();
    void slotAnimationButtonClicked();
    void slotClearButtons();

private:
    void buildContent();
    QAction* makeAction(const char* icon, const char* text, bool checkable);
    // Sets the play and play-backwards check marks without their signals.
    void setPlayChecks(bool playChecked, bool playBackwardsChecked);
    // Every action, in tool-bar order.
    QList<QAction*> allActions() const;
    // Selects the first entry of a list just handed to the combo box, when it has one; signals as they stand.
    void selectFirstTimeStep();
    // Widens the combo box to the longest entry of the list just handed to it.
    void fitTimeSteps();

    QAction* m_skipToStart = nullptr;
    QAction* m_stepBackward = nullptr;
    QAction* m_playBackwards = nullptr;
    QAction* m_pause = nullptr;
    QAction* m_play = nullptr;
    QAction* m_stepForward = nullptr;
    QAction* m_skipToEnd = nullptr;
    QAction* m_repeatFromStart = nullptr;
    QAction* m_repeatFwdBwd = nullptr;
    QLabel* m_slowLabel = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_fastLabel = nullptr;
    QComboBox* m_comboBox = nullptr;
    // The combo box's entries; a child of the combo box.
    AnimationToolBarTimeSteps* m_timeSteps = nullptr;
    float m_slowFrameRate = 1.0f;
    float m_fastFrameRate = 60.0f;
    QPointer<FrameAnimationControl> m_control;
};

} // namespace apx
