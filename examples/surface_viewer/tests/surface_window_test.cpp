// SPDX-License-Identifier: MIT

// The surface viewer's window on Qt's offscreen platform, driven as a user drives it: typing into
// the formula field and pressing Enter, the grid's spin box, the check boxes, File > Export.

#include "surface_window.h"

#include <gtest/gtest.h>
#include <sceneview/scene/depth_cue.h>
#include <sceneview/widget/scene_content.h>
#include <sceneview/widget/scene_widget.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace sceneview;

namespace {

class SurfaceWindowTest : public testing::Test {
  protected:
    SurfaceWindowTest() {
        window.resize(640, 480);
        window.show();
        QApplication::processEvents();
    }

    template <typename T>
    T* Child(const char* name) {
        T* child = window.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    // Types `text` into the formula field, as a user would, and presses Enter.
    void Type(const QString& text) {
        QLineEdit* field = Child<QLineEdit>("formula");
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Pastes `text` into the formula field and presses Enter.
    void Paste(const QString& text) {
        QLineEdit* field = Child<QLineEdit>("formula");
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    QString Error() { return Child<QLabel>("formulaError")->text(); }
    const GridSurface& Surface() { return window.Scene()->Content().surfaces.at(0); }
    QImage Picture() { return window.Scene()->grab().toImage(); }

    SurfaceWindow window;
};

TEST_F(SurfaceWindowTest, StartsWithTheWave) {
    EXPECT_EQ(Child<QComboBox>("surfaceChoice")->currentText(), "Wave");
    EXPECT_EQ(Child<QLineEdit>("formula")->text(), window.ShownFormula());
    EXPECT_EQ(Error(), "");
    ASSERT_EQ(window.Scene()->Content().surfaces.size(), 1u);
    EXPECT_EQ(Surface().columns, Child<QSpinBox>("gridSize")->value());
    EXPECT_TRUE(Surface().IsValid());
}

// A good formula replaces the surface: its heights are the formula's at the grid's points.
TEST_F(SurfaceWindowTest, GoodFormulaChangesTheSurface) {
    const QImage before = Picture();
    Type("x * y - 0.5");
    EXPECT_EQ(Error(), "");
    EXPECT_EQ(window.ShownFormula(), "x * y - 0.5");
    EXPECT_EQ(Child<QComboBox>("surfaceChoice")->currentText(), "Your own");
    const GridSurface& s = Surface();
    ASSERT_TRUE(s.IsValid());
    for (int row : {0, s.rows / 3, s.rows - 1}) {
        for (int column : {0, s.columns / 2, s.columns - 1}) {
            const Point4 p = s.Vertex(column, row);
            EXPECT_EQ(p.z, float(double(p.x) * double(p.y) - 0.5)) << column << ", " << row;
        }
    }
    EXPECT_NE(Picture(), before);
}

// A bad formula leaves the surface and the picture as they were and says why in the window.
TEST_F(SurfaceWindowTest, BadFormulaKeepsTheLastGoodSurface) {
    struct Case {
        QString text;
        QString message;
        // Where the field's cursor is put: at the error, or left at the end.
        int cursor;
    };
    const Case cases[] = {
        {"", "empty formula", 0},
        {"(x + 1", "unbalanced '(' at 1", 0},
        {"z = x + )", "unbalanced ')' at 9", 8},
        {"z = foo + 1", "unknown name 'foo' at 5", 4},
        {"1 / x", "the formula is not finite at x=0, y=-1", 5},
        {"sqrt(x - y)", "the formula is not finite at x=-1, y=-0.95", 11},
    };
    Type("x^2 - y^2");
    const std::vector<float> heights = Surface().heights;
    const QImage picture = Picture();
    for (const Case& c : cases) {
        Type(c.text);
        EXPECT_EQ(Error(), c.message) << c.text.toStdString();
        EXPECT_EQ(Child<QLineEdit>("formula")->cursorPosition(), c.cursor) << c.text.toStdString();
        EXPECT_EQ(window.ShownFormula(), "x^2 - y^2");
        EXPECT_EQ(Surface().heights, heights) << c.text.toStdString();
        EXPECT_EQ(Picture(), picture) << c.text.toStdString();
    }
    // Ten thousand characters, pasted: refused by their length, at once.
    Paste(QString(10000, '('));
    EXPECT_EQ(Error(), "the formula is too long: 10000 characters, at most 2000");
    EXPECT_EQ(Surface().heights, heights);
    EXPECT_EQ(Picture(), picture);
    // The next good formula clears the message.
    Type("x");
    EXPECT_EQ(Error(), "");
}

// The grid size samples the surface shown again; where the new grid meets a point the formula
// is not finite at, the surface stays at the old size.
TEST_F(SurfaceWindowTest, GridSizeResamplesTheShownSurface) {
    QSpinBox* grid = Child<QSpinBox>("gridSize");
    grid->setValue(40);
    Type("1 / x");
    ASSERT_EQ(Error(), "");
    EXPECT_EQ(Surface().columns, 40);
    EXPECT_EQ(Surface().rows, 40);
    grid->setValue(41);
    EXPECT_EQ(Error(), "the formula is not finite at x=0, y=-1");
    EXPECT_EQ(Surface().columns, 40);
    grid->setValue(12);
    EXPECT_EQ(Error(), "");
    EXPECT_EQ(Surface().columns, 12);
    EXPECT_EQ(Surface().rows, 12);
}

TEST_F(SurfaceWindowTest, ReadySurfacesFillTheField) {
    QComboBox* choice = Child<QComboBox>("surfaceChoice");
    // Down the list by keyboard, up to "Your own".
    QStringList shown{window.ShownFormula()};
    for (int i = 1; i < choice->count() - 1; ++i) {
        QTest::keyClick(choice, Qt::Key_Down);
        ASSERT_EQ(choice->currentIndex(), i);
        EXPECT_EQ(Error(), "") << choice->itemText(i).toStdString();
        EXPECT_EQ(window.ShownFormula(), Child<QLineEdit>("formula")->text());
        EXPECT_FALSE(shown.contains(window.ShownFormula()));
        shown.append(window.ShownFormula());
    }
    const QString saddle = "x^2 - y^2";
    Type("x");
    ASSERT_EQ(choice->currentText(), "Your own");
    Type(saddle);
    EXPECT_EQ(choice->currentText(), "Saddle");
}

TEST_F(SurfaceWindowTest, CheckBoxesSetTheSceneOptions) {
    SceneWidget* scene = window.Scene();
    QCheckBox* box = Child<QCheckBox>("box");
    QCheckBox* axes = Child<QCheckBox>("axes");
    QCheckBox* coordinates = Child<QCheckBox>("coordinates");
    QCheckBox* hidden = Child<QCheckBox>("hiddenLines");
    QCheckBox* depth = Child<QCheckBox>("depthCue");
    const auto matches = [&] {
        const BoxOptions& b = scene->Content().box;
        return b.visible == box->isChecked() && b.axes == axes->isChecked() &&
               b.coordinates == coordinates->isChecked() &&
               scene->HiddenLineRemoval() == hidden->isChecked() &&
               (scene->DepthCueFar() < 1.0f) == depth->isChecked();
    };
    EXPECT_TRUE(matches());
    for (QCheckBox* b : {coordinates, axes, hidden, depth, box}) {
        const QImage before = Picture();
        b->click();
        EXPECT_TRUE(matches()) << b->objectName().toStdString();
        EXPECT_NE(Picture(), before) << b->objectName().toStdString();
    }
    EXPECT_FALSE(axes->isEnabled());
    EXPECT_FALSE(coordinates->isEnabled());
    // The options outlast a new surface.
    Type("x + y");
    EXPECT_TRUE(matches());
}

TEST_F(SurfaceWindowTest, StatusBarReadsTheAngles) {
    SceneWidget* scene = window.Scene();
    QLabel* angles = Child<QLabel>("angles");
    scene->SetAngles(QVector3D(10.0f, -20.0f, 30.5f));
    EXPECT_EQ(angles->text(), "X 10.0°  Y -20.0°  Z 30.5°");
    // Turned by a key: the readout follows the widget's own angles.
    scene->setFocus();
    QTest::keyClick(scene, Qt::Key_Right);
    const QVector3D a = scene->Angles();
    EXPECT_NE(a, QVector3D(10.0f, -20.0f, 30.5f));
    EXPECT_EQ(angles->text(), QString("X %1°  Y %2°  Z %3°")
                                  .arg(double(a.x()), 0, 'f', 1)
                                  .arg(double(a.y()), 0, 'f', 1)
                                  .arg(double(a.z()), 0, 'f', 1));
}

TEST_F(SurfaceWindowTest, ExportWritesEachKind) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Kind {
        const char* file;
        QByteArray start;
    };
    const Kind kinds[] = {
        {"surface.png", "\x89PNG"}, {"surface.svg", "<?xml"}, {"surface.pdf", "%PDF"}};
    for (const Kind& k : kinds) {
        const QString path = dir.filePath(k.file);
        EXPECT_TRUE(window.Export(path)) << k.file;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << k.file;
        EXPECT_TRUE(file.read(k.start.size()) == k.start) << k.file;
        EXPECT_EQ(window.statusBar()->currentMessage(), "Wrote " + path);
    }
    const QImage png(dir.filePath("surface.png"));
    const QSize size = window.Scene()->size() * window.Scene()->devicePixelRatio();
    EXPECT_EQ(png.size(), size);
    const QString bmp = dir.filePath("surface.bmp");
    EXPECT_FALSE(window.Export(bmp));
    EXPECT_FALSE(QFile::exists(bmp));
    EXPECT_EQ(window.statusBar()->currentMessage(),
              "Could not write " + bmp + " (PNG, SVG or PDF)");
}

// Keyboard access: Tab reaches every control in the order they read, then the scene; each
// mnemonic letter is used once, and Alt with it reaches its control.
class SurfaceWindowKeys : public SurfaceWindowTest {
  protected:
    void SetUp() override {
        window.activateWindow();
        QApplication::processEvents();
        if (!window.isActiveWindow()) GTEST_SKIP() << "the platform makes no window active";
    }

    // The control that has the focus, not the line edit inside a spin box.
    static QString Focused() {
        QWidget* w = QApplication::focusWidget();
        if (w == nullptr) return "nothing";
        if (w->objectName().startsWith("qt_")) w = w->parentWidget();
        return w->objectName();
    }
};

TEST_F(SurfaceWindowKeys, TabGoesThroughTheControlsThenTheScene) {
    const QStringList order = {"surfaceChoice", "formula", "show",         "gridSize",
                               "box",           "axes",    "coordinates",  "hiddenLines",
                               "depthCue",      "scene",   "surfaceChoice"};
    Child<QWidget>("surfaceChoice")->setFocus();
    QStringList reached{Focused()};
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.append(Focused());
    }
    EXPECT_EQ(reached, order);
}

TEST_F(SurfaceWindowKeys, AltAndALetterReachEachControl) {
    const char* const names[] = {"surfaceChoice", "formula",  "gridSize",
                                 "hiddenLines",   "depthCue", "coordinates"};
    const Qt::Key keys[] = {Qt::Key_S, Qt::Key_Z, Qt::Key_G, Qt::Key_L, Qt::Key_D, Qt::Key_C};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        Child<QWidget>("scene")->setFocus();
        auto* check = window.findChild<QCheckBox*>(names[i]);
        const bool before = check != nullptr && check->isChecked();
        QTest::keyClick(&window, keys[i], Qt::AltModifier);
        EXPECT_EQ(Focused(), names[i]);
        // A check box's letter toggles it too, once its click has been shown.
        if (check != nullptr) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return check->isChecked() != before; })) << names[i];
        }
    }
    EXPECT_EQ(window.Scene()->HiddenLineRemoval(), Child<QCheckBox>("hiddenLines")->isChecked());
}

TEST_F(SurfaceWindowTest, EachMnemonicIsUsedOnce) {
    std::map<QChar, QString> letters;
    const auto use = [&](const QString& text) {
        const qsizetype at = text.indexOf('&');
        ASSERT_GE(at, 0) << text.toStdString() << " has no mnemonic";
        const QChar letter = text.at(at + 1).toLower();
        EXPECT_FALSE(letters.contains(letter))
            << text.toStdString() << " and " << letters[letter].toStdString();
        letters[letter] = text;
    };
    for (QAction* menu : window.menuBar()->actions()) use(menu->text());
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (!b->text().isEmpty()) use(b->text());
    }
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->buddy() != nullptr) use(label->text());
    }
}

}  // namespace
