// SPDX-License-Identifier: MIT

#include "surface_window.h"

#include <sceneview/scene/depth_cue.h>
#include <sceneview/widget/scene_content.h>
#include <sceneview/widget/scene_widget.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>
#include <iterator>
#include <utility>

#include "formula.h"
#include "surface_sampling.h"

using namespace sceneview;

namespace {

// Builds the viewer's window and connects the formula field, the grid size and the check boxes to
// one scene widget. Ready surfaces, Enter, the Show button and a grid change all lead to
// ShowFormula, which parses the text, samples it and hands the surface to the scene. When either
// step fails, the scene keeps the surface it had and the reason appears under the field. The check
// boxes take a separate path through OptionsChanged, which does not sample again. The scene must
// exist before the controls and menus are built, and the controls before the first OptionsChanged
// and ChooseSurface.
struct ReadySurface {
    const char* name;
    const char* formula;
};

// The order here is the order of the combo box, so an index into this table is also an item index
// there.
constexpr ReadySurface kReadySurfaces[] = {
    {"Wave", "sin(2 * pi * x) * cos(pi * y) / 2"},
    {"Saddle", "x^2 - y^2"},
    {"Ripple", "sinc(3 * pi * hypot(x, y))"},
};
// One past the last ready surface: with three entries it is 3, the index of the "Your own" item
// that BuildControls adds after them.
constexpr int kOwnFormula = int(std::size(kReadySurfaces));

// Has to lie between kMinGridSize and kMaxGridSize, or the spin box clamps it.
constexpr int kStartGridSize = 41;
constexpr COLORREF kSurfaceColour = RGB(90, 200, 255);
// Looking down on the surface from above its near edge, turned to see it corner on.
constexpr ViewState kStartView{60.0f, 180.0f, -35.0f, 0};
constexpr const char* kErrorStyle = "color: #c00000;";

// Only describes the keys; this window binds none of them, so a change to the scene's keys needs a
// change here. The message box recognises the tags and shows the text as rich text.
const char* const kKeys =
    "<p>With the scene focused (Tab or a click):</p>"
    "<table>"
    "<tr><td>drag, left button&nbsp;&nbsp;</td><td>turn</td></tr>"
    "<tr><td>right button</td><td>turn back</td></tr>"
    "<tr><td>arrow keys</td><td>turn 5 degrees (Shift: 15)</td></tr>"
    "<tr><td>wheel, + and -</td><td>zoom</td></tr>"
    "<tr><td>Home</td><td>the first view</td></tr>"
    "<tr><td>1, 3, 7</td><td>front, side and top views</td></tr>"
    "<tr><td>Ctrl+C, Ctrl+V</td><td>copy and paste the view as text</td></tr>"
    "</table>";

}  // namespace

SurfaceWindow::SurfaceWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(tr("Surface Viewer"));
    scene_ = new SceneWidget;
    scene_->setObjectName("scene");
    scene_->setAccessibleName(tr("Surface"));
    scene_->SetHomeView(kStartView);
    // A surface over the square from -1 to 1 keeps its true heights, not stretched to a cube.
    scene_->SetKeepProportions(true);

    // The window takes ownership of the returned widget and, through it, of the controls and the
    // scene, so nothing is deleted by hand.
    setCentralWidget(BuildControls());
    BuildMenus();

    angles_ = new QLabel;
    angles_->setObjectName("angles");
    angles_->setAccessibleName(tr("View angles"));
    // A permanent widget stays visible while showMessage puts temporary text in the status bar.
    statusBar()->addPermanentWidget(angles_);
    connect(scene_, &SceneWidget::AnglesChanged, this, &SurfaceWindow::ShowAngles);
    // The signal is connected after the home view was set, so the label needs this first call to
    // show the starting angles.
    ShowAngles(scene_->Angles());

    // The check boxes got their starting states before their signals were connected, so the scene
    // has not been told of them yet.
    OptionsChanged();
    ChooseSurface(0);
    statusBar()->showMessage(
        tr("x and y run from -1 to 1. Drag to turn the surface; Help > Keys "
           "lists the keys."));
}

QWidget* SurfaceWindow::BuildControls() {
    surfaceChoice_ = new QComboBox;
    surfaceChoice_->setObjectName("surfaceChoice");
    for (const ReadySurface& s : kReadySurfaces) surfaceChoice_->addItem(tr(s.name));
    surfaceChoice_->addItem(tr("Your own"));
    // activated is emitted only for a choice by the user, so the setCurrentIndex calls in
    // ChooseSurface and FormulaEdited do not come back here.
    connect(surfaceChoice_, &QComboBox::activated, this, &SurfaceWindow::ChooseSurface);

    formulaField_ = new QLineEdit;
    formulaField_->setObjectName("formula");
    formulaField_->setAccessibleName(tr("Formula"));
    formulaField_->setAccessibleDescription(
        tr("z as a function of x and y, both from -1 to 1; Enter shows it"));
    formulaField_->setToolTip(
        tr("Numbers, x, y, pi, e, + - * / ^, parentheses and sin cos tan asin acos atan atan2 "
           "sqrt abs exp log log10 pow min max floor ceil hypot sinc"));
    connect(formulaField_, &QLineEdit::returnPressed, this,
            [this] { ShowFormula(formulaField_->text()); });
    // textEdited ignores setText, so filling in a ready formula does not trigger it. Typing only
    // updates the combo box; the surface waits for Enter or the button.
    connect(formulaField_, &QLineEdit::textEdited, this, &SurfaceWindow::FormulaEdited);

    // The shortcut letter is W because S belongs to the Surface label. Letters must stay distinct
    // across the controls and the menu bar's F, V and H.
    auto* show = new QPushButton(tr("Sho&w"));
    show->setObjectName("show");
    connect(show, &QPushButton::clicked, this, [this] { ShowFormula(formulaField_->text()); });

    formulaError_ = new QLabel;
    formulaError_->setObjectName("formulaError");
    formulaError_->setAccessibleName(tr("Formula error"));
    formulaError_->setStyleSheet(kErrorStyle);
    formulaError_->setWordWrap(true);
    formulaError_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    gridSize_ = new QSpinBox;
    gridSize_->setObjectName("gridSize");
    // The range goes first because a new spin box stops at 99 and would clamp a larger start
    // value.
    gridSize_->setRange(kMinGridSize, kMaxGridSize);
    gridSize_->setValue(kStartGridSize);
    gridSize_->setAccessibleName(tr("Grid size"));
    gridSize_->setToolTip(tr("Points along each side of the grid"));
    connect(gridSize_, &QSpinBox::valueChanged, this, &SurfaceWindow::GridSizeChanged);

    const auto check = [this](const QString& text, const char* name, bool on) {
        auto* box = new QCheckBox(text);
        box->setObjectName(name);
        box->setChecked(on);
        // Connected after setChecked: OptionsChanged reads all five boxes, and the later ones do
        // not exist while the first is being made.
        connect(box, &QCheckBox::toggled, this, &SurfaceWindow::OptionsChanged);
        return box;
    };
    box_ = check(tr("&Box"), "box", true);
    axes_ = check(tr("A&xes"), "axes", true);
    coordinates_ = check(tr("&Coordinates"), "coordinates", false);
    hiddenLines_ = check(tr("Hidden &lines"), "hiddenLines", true);
    depthCue_ = check(tr("&Depth cue"), "depthCue", true);

    auto* surfaceLabel = new QLabel(tr("&Surface:"));
    surfaceLabel->setBuddy(surfaceChoice_);
    auto* formulaLabel = new QLabel(tr("&z ="));
    formulaLabel->setBuddy(formulaField_);
    auto* formulaRow = new QHBoxLayout;
    formulaRow->addWidget(surfaceLabel);
    formulaRow->addWidget(surfaceChoice_);
    formulaRow->addSpacing(formulaRow->spacing() * 2);
    formulaRow->addWidget(formulaLabel);
    formulaRow->addWidget(formulaField_, 1);
    formulaRow->addWidget(show);

    auto* grid = new QFormLayout;
    grid->addRow(tr("&Grid:"), gridSize_);
    auto* shown = new QGroupBox(tr("Show"));
    auto* shownLayout = new QVBoxLayout(shown);
    for (QCheckBox* b : {box_, axes_, coordinates_, hiddenLines_, depthCue_}) {
        shownLayout->addWidget(b);
    }
    auto* options = new QVBoxLayout;
    options->addLayout(grid);
    options->addWidget(shown);
    options->addStretch(1);

    auto* sceneRow = new QHBoxLayout;
    sceneRow->addWidget(scene_, 1);
    sceneRow->addLayout(options);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(formulaRow);
    layout->addWidget(formulaError_);
    layout->addLayout(sceneRow, 1);

    // Along the window as it reads: the formula, then the options, then the scene.
    QWidget* order[] = {surfaceChoice_, formulaField_, show,         gridSize_, box_,
                        axes_,          coordinates_,  hiddenLines_, depthCue_, scene_};
    // Links neighbours, so ten widgets need nine calls. It runs after the layouts have placed them
    // under one parent, since setTabOrder needs both widgets in the same window.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
    return central;
}

void SurfaceWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* exportAction =
        file->addAction(tr("&Export..."), this, &SurfaceWindow::ExportWithDialog);
    exportAction->setObjectName("export");
    exportAction->setShortcut(QKeySequence(tr("Ctrl+E")));
    file->addSeparator();
    QAction* quit = file->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);

    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->addAction(tr("&First view"), scene_, &SceneWidget::ResetView);
    view->addAction(tr("F&ront"), this, [this] { scene_->ShowStandardView(StandardView::Front); });
    view->addAction(tr("&Side"), this, [this] { scene_->ShowStandardView(StandardView::Side); });
    view->addAction(tr("&Top"), this, [this] { scene_->ShowStandardView(StandardView::Top); });

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("&Keys"), this, &SurfaceWindow::ShowKeys);
}

// Returns whether the formula is now shown. On failure neither the scene's content nor
// shownFormula_ changes.
bool SurfaceWindow::ShowFormula(const QString& formula) {
    const QByteArray text = formula.toUtf8();
    const ParsedFormula parsed = ParseFormula(std::string_view(text.constData(), text.size()));
    // Empty if parsing succeeded; a sampling error then replaces it below.
    std::string error = parsed.error.message;
    if (parsed.formula) {
        SampledSurface sampled = SampleFormula(*parsed.formula, gridSize_->value());
        if (sampled.surface) {
            sampled.surface->colour = kSurfaceColour;
            SceneContent content;
            content.surfaces.push_back(std::move(*sampled.surface));
            // A new SceneContent does not know the current box settings, so they are carried over
            // to keep the scene in step with the check boxes.
            content.box = scene_->Content().box;
            scene_->SetContent(std::move(content));
            // Remembered only on success, so GridSizeChanged has a formula that is known to parse.
            shownFormula_ = formula;
            formulaError_->clear();
            return true;
        }
        error = sampled.error;
    }
    formulaError_->setText(QString::fromStdString(error));
    // Every character before an error's place is one the formula takes, all of them ASCII, so
    // the place counts the field's characters too.
    if (parsed.error.position > 0) {
        // Positions count from 1 and the cursor from 0: "x + * y" fails at 5, which puts the
        // cursor at 4, just before the *. Errors with position 0, sampling errors among them,
        // leave the cursor alone.
        formulaField_->setCursorPosition(int(parsed.error.position) - 1);
    }
    return false;
}

void SurfaceWindow::ChooseSurface(int index) {
    // "Your own" ends here: the text and the surface stay as they are, and the user can start
    // typing. The check also keeps the table lookup below in range.
    if (index < 0 || index >= kOwnFormula) {
        formulaField_->setFocus();
        return;
    }
    surfaceChoice_->setCurrentIndex(index);
    formulaField_->setText(kReadySurfaces[index].formula);
    ShowFormula(formulaField_->text());
}

void SurfaceWindow::FormulaEdited(const QString& text) {
    int choice = kOwnFormula;
    for (int i = 0; i < kOwnFormula; ++i) {
        // The match is exact, so "x^2-y^2" without the spaces counts as the user's own formula,
        // not as Saddle.
        if (text == kReadySurfaces[i].formula) choice = i;
    }
    surfaceChoice_->setCurrentIndex(choice);
}

void SurfaceWindow::GridSizeChanged() {
    // Samples the last formula shown, not the field's text, so a half-typed edit is neither drawn
    // nor reported. If the new grid hits a point where the formula is not finite, the old surface
    // stays at its old grid size and the error appears.
    if (!shownFormula_.isEmpty()) ShowFormula(shownFormula_);
}

void SurfaceWindow::OptionsChanged() {
    // The axes and the corner coordinates belong to the box.
    axes_->setEnabled(box_->isChecked());
    coordinates_->setEnabled(box_->isChecked());
    // A disabled check box keeps its state, so switching the box off and on again brings back the
    // earlier choice of axes and coordinates.
    scene_->SetBoxOptions(
        BoxOptions{box_->isChecked(), axes_->isChecked(), coordinates_->isChecked()});
    scene_->SetHiddenLineRemoval(hiddenLines_->isChecked());
    // Switching the cue off means passing a far fraction of 1.0; there is no separate flag.
    scene_->SetDepthCueFar(depthCue_->isChecked() ? DepthCue::kDefaultFarFraction : 1.0f);
}

void SurfaceWindow::ShowAngles(const QVector3D& degrees) {
    angles_->setText(tr("X %1°  Y %2°  Z %3°")
                         .arg(double(degrees.x()), 0, 'f', 1)
                         .arg(double(degrees.y()), 0, 'f', 1)
                         .arg(double(degrees.z()), 0, 'f', 1));
}

bool SurfaceWindow::Export(const QString& path) {
    // PNGs at the screen's own pixels; vector pages at the widget's size.
    const bool png = QFileInfo(path).suffix().compare("png", Qt::CaseInsensitive) == 0;
    // On a screen with a pixel ratio of 2, a PNG is saved at scale 2 and an SVG or PDF at 1.
    const double scale = png ? scene_->devicePixelRatioF() : 1.0;
    if (scene_->SaveImage(path, scale)) {
        statusBar()->showMessage(tr("Wrote %1").arg(path));
        return true;
    }
    statusBar()->showMessage(tr("Could not write %1 (PNG, SVG or PDF)").arg(path));
    return false;
}

void SurfaceWindow::ExportWithDialog() {
    const QString png = tr("PNG image (*.png)");
    const QString svg = tr("SVG drawing (*.svg)");
    const QString pdf = tr("PDF document (*.pdf)");
    QString filter = png;
    // filter goes in as the preselected type and comes back as the one the user picked.
    QString path = QFileDialog::getSaveFileName(this, tr("Export"), "surface.png",
                                                png + ";;" + svg + ";;" + pdf, &filter);
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) {
        // Only a name without a suffix gets one: "wave" under the SVG filter becomes "wave.svg",
        // while "wave.pdf" stays a PDF whatever the filter.
        path += filter == svg ? ".svg" : filter == pdf ? ".pdf" : ".png";
    }
    // The result can be ignored because Export reports success or failure in the status bar.
    Export(path);
}

void SurfaceWindow::ShowKeys() {
    QMessageBox::information(this, tr("Keys"), tr(kKeys));
}
