/*
 * Drives the viewer's preferences dialog and its two about boxes through their real widgets and
 * checks what they report or show. Values go in through the dialogs' setters, the tests then act
 * on child controls found by object name, and results are read back through getters, labels or
 * hidden flags. The object names are therefore part of what is tested: renaming a control in a
 * form breaks these lookups. Each test makes sure the viewer application exists before it builds a
 * widget, because Qt widgets and pixmaps need one.
 */
#include "SXAboutBox.h"
#include "SXOrvaneAboutBox.h"
#include "SXPreferencesDlg.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <array>
#include <vector>

namespace {

// The nine preferences in the order of the getters.
struct PreferenceValues
{
    // Slots 0 to 3 are software OpenGL, multisampling, vertex buffer objects and part rendering;
    // setPreferences and preferences must agree on this order.
    std::array<bool, 4> graphics;
    cmx::View::TransparencyMode mode;
    // Slots 0 to 3 are automatic rotation point, picking panel, zoom navigation and compact case
    // list.
    std::array<bool, 4> viewer;

    bool operator==(const PreferenceValues& other) const
    {
        return graphics == other.graphics && mode == other.mode && viewer == other.viewer;
    }
};

// Goes through the public setters and leaves the controls alone, so a test can tell the values a
// dialog starts with from the edits made later by clicks.
void setPreferences(SXPreferencesDlg& dialog, const PreferenceValues& values)
{
    dialog.setUseSoftwareOpenGL(values.graphics[0]);
    dialog.setUseMultisampling(values.graphics[1]);
    dialog.setUseVertexBufferObjects(values.graphics[2]);
    dialog.setOptimizePartRendering(values.graphics[3]);
    dialog.setTransparencyMode(values.mode);
    dialog.setUseAutomaticRotationPoint(values.viewer[0]);
    dialog.setShowPickingPanelWhenPicking(values.viewer[1]);
    dialog.setUseZoomNavigation(values.viewer[2]);
    dialog.setUseCompactCaseList(values.viewer[3]);
}

// The counterpart of setPreferences, reading through the getters. The nested braces fill the
// struct in member order, so reordering its members or these calls would compare the wrong
// preferences with each other.
PreferenceValues preferences(const SXPreferencesDlg& dialog)
{
    return {{dialog.useSoftwareOpenGL(), dialog.useMultisampling(), dialog.useVertexBufferObjects(),
             dialog.optimizePartRendering()},
            dialog.transparencyMode(),
            {dialog.useAutomaticRotationPoint(), dialog.showPickingPanelWhenPicking(), dialog.useZoomNavigation(),
             dialog.useCompactCaseList()}};
}

// Object names as findChild needs them, the four of the graphics group first. A test that clicks
// the whole list inverts all eight booleans of a PreferenceValues.
const char* const PREFERENCE_CHECK_BOXES[] = {
    "m_swOpenGLChkBox",       "m_multiSampleCheckBox",      "m_vertexBufferCheckBox",
    "m_optimizePartRenderingCheckBox", "m_autoRotationCheckBox", "m_showPickingPanelCheckBox",
    "m_zoomNavigationCheckBox", "m_compactCaseCheckBox",
};

// Neither lookup is checked for null: the dialog must have a button box of this name holding the
// requested standard button. The click runs the connected slots before it returns, so callers can
// check the outcome at once.
void clickPreferencesButton(SXPreferencesDlg& dialog, QDialogButtonBox::StandardButton which)
{
    dialog.findChild<QDialogButtonBox*>("m_okCancelButtonBox")->button(which)->click();
}

TEST(DialogsTest, PreferencesFormHasTheNamedControlsAndTheNineModes)
{
    viewer_test::ensureViewerApplication();
    SXPreferencesDlg dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), "SXPreferencesDlgUIBase");
    EXPECT_EQ(dialog.windowTitle(), "Preferences");
    const auto* graphics = dialog.findChild<QGroupBox*>("groupBox");
    const auto* viewer = dialog.findChild<QGroupBox*>("groupBox_2");
    ASSERT_NE(graphics, nullptr);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(graphics->title(), "Graphics");
    EXPECT_EQ(viewer->title(), "Viewer setup");
    for (const char* name : PREFERENCE_CHECK_BOXES)
    {
        EXPECT_NE(dialog.findChild<QCheckBox*>(name), nullptr) << name;
    }
    // The first four belong to the graphics group, the others to the viewer group.
    EXPECT_EQ(graphics->findChildren<QCheckBox*>().size(), 4);
    // findChildren also searches nested children, so the two counts of four fail if a box is added
    // to either group or moved to the other one.
    EXPECT_EQ(viewer->findChildren<QCheckBox*>().size(), 4);
    EXPECT_NE(dialog.findChild<QDialogButtonBox*>("m_okCancelButtonBox"), nullptr);

    const auto* modes = graphics->findChild<QComboBox*>("m_transparencyModeComboBox");
    ASSERT_NE(modes, nullptr);
    const QStringList expected = {"Auto",
                                  "Depth Peeling (3 passes)",
                                  "Depth Peeling (5 passes)",
                                  "Depth Peeling (10 passes)",
                                  "Dual Depth Peeling (3 passes)",
                                  "Dual Depth Peeling (6 passes)",
                                  "Dual Depth Peeling (10 passes)",
                                  "Weighted Average",
                                  "Simple"};
    // An assertion that ends the test, since the loop below indexes the expected list by the combo
    // box's count and would run past its end if the box had more entries.
    ASSERT_EQ(modes->count(), expected.size());
    for (int i = 0; i < modes->count(); ++i)
    {
        EXPECT_EQ(modes->itemText(i), expected[i]) << i;
    }
}

// What the user changes in the dialog counts only when accepted: OK gives the controls' new values, Cancel
// the values the dialog was opened with.
TEST(DialogsTest, PreferencesEditedInTheDialogCountOnlyWhenAccepted)
{
    viewer_test::ensureViewerApplication();
    // The two sets are complements of each other, so each check box is tried once starting checked
    // and once starting unchecked. Neither starts in the Simple mode, so choosing it below is a
    // real change in both.
    const std::vector<PreferenceValues> valueSets = {
        {{true, false, true, false}, cmx::View::TRANSPARENCY_PEELING_6, {false, true, false, true}},
        {{false, true, false, true}, cmx::View::TRANSPARENCY_AUTO, {true, false, true, false}},
    };
    for (const PreferenceValues& values : valueSets)
    {
        // Works out beforehand what the clicks should lead to: every boolean inverted and the mode
        // set to Simple. For the first set the graphics values true, false, true, false become
        // false, true, false, true.
        PreferenceValues edited = values;
        for (bool& value : edited.graphics) value = !value;
        for (bool& value : edited.viewer) value = !value;
        edited.mode = cmx::View::TRANSPARENCY_SIMPLE;
        for (const QDialogButtonBox::StandardButton button : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel})
        {
            // A fresh dialog for each button, so that neither the result nor the edits of the OK
            // round can reach the Cancel round.
            SXPreferencesDlg dialog(nullptr);
            setPreferences(dialog, values);
            dialog.show();
            for (const char* name : PREFERENCE_CHECK_BOXES)
            {
                // A click toggles the box, so this yields the inverted values only if the setters
                // had already brought the controls to the starting values.
                dialog.findChild<QCheckBox*>(name)->click();
            }
            auto* modes = dialog.findChild<QComboBox*>("m_transparencyModeComboBox");
            // findText gives -1 for an unknown text, which would clear the selection; the entry's
            // wording must match the form's.
            modes->setCurrentIndex(modes->findText("Simple"));
            clickPreferencesButton(dialog, button);
            const bool ok = button == QDialogButtonBox::Ok;
            EXPECT_EQ(dialog.result(), ok ? QDialog::Accepted : QDialog::Rejected);
            EXPECT_TRUE(preferences(dialog) == (ok ? edited : values)) << (ok ? "accepted" : "cancelled");
        }
    }
}

// One click on OK emits accepted twice. At the first signal the getters still give the old values,
// at the second the new ones, so a listener that reads the getters has the user's choice only
// after the second call.
TEST(DialogsTest, PreferencesAnnounceAcceptanceTwiceTheSecondTimeWithTheNewValues)
{
    viewer_test::ensureViewerApplication();
    SXPreferencesDlg dialog(nullptr);
    setPreferences(dialog, {{false, false, false, false}, cmx::View::TRANSPARENCY_WEIGHTED_AVERAGE,
                            {false, false, false, false}});
    auto* modes = dialog.findChild<QComboBox*>("m_transparencyModeComboBox");
    EXPECT_EQ(modes->currentText(), "Weighted Average");

    std::vector<std::pair<cmx::View::TransparencyMode, bool>> announced;
    // The getters are read inside the slot, at the moment of each signal; reading them after the
    // click would show only the final values and hide the difference between the two.
    QObject::connect(&dialog, &QDialog::accepted,
                     [&]() { announced.emplace_back(dialog.transparencyMode(), dialog.useCompactCaseList()); });
    dialog.show();
    modes->setCurrentIndex(modes->findText("Simple"));
    dialog.findChild<QCheckBox*>("m_compactCaseCheckBox")->click();
    clickPreferencesButton(dialog, QDialogButtonBox::Ok);

    ASSERT_EQ(announced.size(), 2u);
    EXPECT_EQ(announced[0].first, cmx::View::TRANSPARENCY_WEIGHTED_AVERAGE);
    EXPECT_FALSE(announced[0].second);
    EXPECT_EQ(announced[1].first, cmx::View::TRANSPARENCY_SIMPLE);
    EXPECT_TRUE(announced[1].second);
    // Ties the enumerator to its place in the combo box: Simple is the ninth entry, index 8
    // counted from zero.
    EXPECT_EQ(static_cast<int>(dialog.transparencyMode()), 8);
}

// The two text lines come from static functions of the class and reach the labels only through the
// setters, so both the composed text and its path to the label are checked.
TEST(DialogsTest, AboutDialogShowsProductAndComponentVersions)
{
    viewer_test::ensureViewerApplication();
    SXOrvaneAboutBox dialog(nullptr);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(dialog.objectName(), "SXOrvaneAboutBox_base");

    dialog.setApplicationName(SXOrvaneAboutBox::productLine());
    dialog.setOrvaneComponentsVersion(SXOrvaneAboutBox::componentsVersionLine());
    EXPECT_EQ(dialog.findChild<QLabel*>("productLabel")->text(), "Orvane 3D Viewer 1.6-0-429ea163");
    const QString componentLine = dialog.findChild<QLabel*>("versionLabel")->text();
    // Only the end of the line is fixed; whatever precedes the line break may change without
    // failing the test.
    EXPECT_TRUE(componentLine.endsWith("\nVersion: 3.6.0")) << componentLine.toStdString();
    EXPECT_FALSE(dialog.findChild<QLabel*>("label")->pixmap(Qt::ReturnByValue).isNull());
}

// exec blocks in its own event loop, so the answer has to be arranged before each call. The same
// dialog object is run twice, which also shows that it can be opened again after being closed.
TEST(DialogsTest, AboutDialogClosesOnEscapeAsOnOk)
{
    viewer_test::ensureViewerApplication();
    SXOrvaneAboutBox dialog(nullptr);
    viewer_test::answerNextModalDialog([](QDialog* shown) { QTest::keyClick(shown, Qt::Key_Escape); });
    dialog.exec();
    EXPECT_FALSE(dialog.isVisible());

    viewer_test::answerNextModalDialog(
        [](QDialog* shown) { shown->findChild<QPushButton*>("pushButton")->click(); });
    dialog.exec();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(DialogsTest, VendorAboutBoxKeepsTheLogoGapOnlyWithAVendorLogoOrCopyright)
{
    viewer_test::ensureViewerApplication();
    QPixmap logo(20, 10);
    logo.fill(Qt::red);
    const struct
    {
        bool logo;
        bool copyright;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases)
    {
        SXAboutBox box(nullptr);
        box.setApplicationName("Beam Viewer");
        box.setVendorLogo(c.logo ? logo : QPixmap());
        box.setApplicationCopyright(c.copyright ? "Copyright the vendor" : "");
        box.show();
        const auto* gap = box.findChild<QLabel*>("m_pLogoSpacerLabel");
        const bool kept = c.logo || c.copyright;
        // isHidden tells the label's own state, whereas isVisible would also depend on its parents
        // being shown.
        EXPECT_EQ(gap->isHidden(), !kept) << c.logo << c.copyright;
        if (kept)
        {
            // The kept label has no text; it serves purely as space.
            EXPECT_TRUE(gap->text().isEmpty());
        }
        EXPECT_EQ(box.findChild<QLabel*>("m_pOEMLogo")->isHidden(), !c.logo);
        EXPECT_EQ(box.findChild<QLabel*>("m_pOEMCopyrightLabel")->isHidden(), !c.copyright);
        EXPECT_EQ(box.windowTitle(), "About Beam Viewer");
    }
}

} // namespace
