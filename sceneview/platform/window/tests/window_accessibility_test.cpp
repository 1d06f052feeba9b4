// SPDX-License-Identifier: MIT

// What assistive tools see of a dialog and what their actions do: a check box's toggle action goes
// the way of a click, so the dialog hears BN_CLICKED once (and a plain check box is left to the
// program), while the program's own BM_SETCHECK still tells nobody; the dialog has the dialog
// role, hidden controls are not in its tree, and a window can be given a name of its own.

#include <gtest/gtest.h>
#include <sceneview/platform/window/tests/window_test_dialog.h>
#include <sceneview/platform/window/tests/window_test_support.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QStringList>
#include <string>
#include <vector>

namespace sceneview {

namespace {

using namespace window_test;

QAccessibleInterface* Accessible(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

// The names of the dialog's children as an assistive tool lists them.
QStringList ChildNames(QAccessibleInterface* dialog) {
    QStringList names;
    for (int i = 0; i < dialog->childCount(); ++i)
        names << dialog->child(i)->text(QAccessible::Name);
    return names;
}

struct ToggleCase {
    const char* name;
    int id;
    int toggles;
    std::vector<std::string> events;  // what reaches the dialog's message map
    bool checked;                     // the state afterwards
    friend void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.name; }
};

// The dialog of check boxes of every kind, shown.
class CheckBoxDialog : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dialog.Create());
        WidgetOf(&dialog)->show();
    }
    void TearDown() override { dialog.DestroyWindow(); }
    QWidget* Control(int id) { return WidgetOf(dialog.GetDlgItem(id)); }

    ScopedResources resources;
    TestDialog dialog{kChecksTemplate};
};

class AccessibleToggle : public CheckBoxDialog, public testing::WithParamInterface<ToggleCase> {};

TEST_P(AccessibleToggle, GoesTheWayOfAClickOnce) {
    const ToggleCase& c = GetParam();
    QAccessibleInterface* box = Accessible(Control(c.id));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->actionInterface(), nullptr);
    const QString toggle = QAccessibleActionInterface::toggleAction();
    for (int i = 0; i < c.toggles; ++i) box->actionInterface()->doAction(toggle);
    EXPECT_EQ(dialog.events, c.events);
    EXPECT_EQ(dialog.GetDlgItem(c.id)->SendMessage(BM_GETCHECK),
              c.checked ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(box->state().checked, c.checked);

    // The program's own change is still told to nobody.
    dialog.GetDlgItem(c.id)->SendMessage(BM_SETCHECK, c.checked ? BST_UNCHECKED : BST_CHECKED);
    EXPECT_EQ(dialog.events, c.events);
}

INSTANTIATE_TEST_SUITE_P(
    CheckBoxes, AccessibleToggle,
    testing::Values(ToggleCase{"AutomaticOnce", kBoxCheck, 1, {"box:1"}, true},
                    ToggleCase{"AutomaticTwice", kBoxCheck, 2, {"box:1", "box:0"}, false},
                    // The program sets a plain box's state on BN_CLICKED: once, not twice.
                    ToggleCase{"PlainOnce", kManualCheck, 1, {"manual:1"}, true},
                    ToggleCase{"PlainTwice", kManualCheck, 2, {"manual:1", "manual:0"}, false},
                    ToggleCase{"Disabled", kDisabledCheck, 1, {}, false}),
    [](const testing::TestParamInfo<ToggleCase>& info) { return std::string(info.param.name); });

TEST_F(CheckBoxDialog, ClicksStillNotifyOnce) {
    // The click path itself, as before: one notification each, whatever sets the state inside.
    QTest::mouseClick(Control(kManualCheck), Qt::LeftButton);
    dialog.GetDlgItem(kBoxCheck)->SendMessage(BM_CLICK);
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"manual:1", "box:1"}));
}

TEST_F(DialogTest, TheTreeShowsADialogOfItsShownControls) {
    QAccessibleInterface* tree = Accessible(widget);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->role(), QAccessible::Dialog);
    EXPECT_EQ(tree->text(QAccessible::Name), QStringLiteral("Test dialog"));

    const QStringList names = ChildNames(tree);
    for (const char* shown : {"Close", "Apply", "Placeholder", "Bounding box", "Axes", "Locked"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(shown))) << shown;
    // The hidden, disabled Cancel button and the hidden push button are not there to reach.
    EXPECT_FALSE(names.contains(QStringLiteral("Cancel"))) << names.join(", ").toStdString();
    EXPECT_FALSE(names.contains(QStringLiteral("Hidden"))) << names.join(", ").toStdString();
    for (int i = 0; i < tree->childCount(); ++i) {
        QAccessibleInterface* child = tree->child(i);
        EXPECT_FALSE(child->state().invisible) << child->text(QAccessible::Name).toStdString();
        EXPECT_EQ(tree->indexOfChild(child), i);
        EXPECT_EQ(child->parent(), tree);
    }
    EXPECT_EQ(tree->indexOfChild(Accessible(Control(kCancelButton))), -1);

    // A control shown later joins the tree, and leaves it when hidden again.
    dialog.GetDlgItem(kHiddenButton)->ShowWindow(SW_SHOW);
    EXPECT_TRUE(ChildNames(tree).contains(QStringLiteral("Hidden")));
    dialog.GetDlgItem(kHiddenButton)->ShowWindow(SW_HIDE);
    EXPECT_FALSE(ChildNames(tree).contains(QStringLiteral("Hidden")));
}

TEST_F(DialogTest, AWindowNamedForAssistiveToolsKeepsItsText) {
    Window* area = dialog.GetDlgItem(kPlaceholder);
    QAccessibleInterface* face = Accessible(Control(kPlaceholder));
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Placeholder"));
    area->SetAccessibleName("Drawing");
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Drawing"));
    EXPECT_EQ(area->GetWindowText(), "Placeholder");
    area->SetAccessibleName("");
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Placeholder"));
}

}  // namespace

}  // namespace sceneview
