// SPDX-License-Identifier: MIT

#pragma once

// The surface viewer's main window: a SceneWidget showing the surface z = f(x, y) of one of a
// few ready formulas or of one the user types, with the grid size, the box's parts, hidden lines
// and depth cueing to choose, the view's angles in the status bar and File > Export.

#include <QMainWindow>
#include <QString>
#include <QVector3D>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace sceneview {
class SceneWidget;
}

class SurfaceWindow : public QMainWindow {
    Q_OBJECT

  public:
    explicit SurfaceWindow(QWidget* parent = nullptr);

    // Shows the surface of `formula` at the grid size chosen and returns true; for a text that
    // is not a formula, or a formula not finite somewhere on the grid, says why under the
    // formula field and keeps the surface shown before.
    bool ShowFormula(const QString& formula);
    // The formula of the surface shown.
    QString ShownFormula() const { return shownFormula_; }
    // Writes the view to `path`: PNG, SVG or PDF by its suffix. Says in the status bar what it
    // wrote or that it could not.
    bool Export(const QString& path);

    sceneview::SceneWidget* Scene() const { return scene_; }

  private:
    // Sets the formula field to a ready surface and shows it.
    void ChooseSurface(int index);
    // Marks the choice of surface as one's own when the field no longer holds a ready one.
    void FormulaEdited(const QString& text);
    // The surface shown, sampled again at the new size.
    void GridSizeChanged();
    // The box's parts, hidden lines and depth cueing as the check boxes say.
    void OptionsChanged();
    void ShowAngles(const QVector3D& degrees);
    // Asks for a file and exports to it.
    void ExportWithDialog();
    void ShowKeys();

    void BuildMenus();
    QWidget* BuildControls();

    sceneview::SceneWidget* scene_ = nullptr;
    QComboBox* surfaceChoice_ = nullptr;
    QLineEdit* formulaField_ = nullptr;
    QLabel* formulaError_ = nullptr;
    QSpinBox* gridSize_ = nullptr;
    QCheckBox* box_ = nullptr;
    QCheckBox* axes_ = nullptr;
    QCheckBox* coordinates_ = nullptr;
    QCheckBox* hiddenLines_ = nullptr;
    QCheckBox* depthCue_ = nullptr;
    QLabel* angles_ = nullptr;
    QString shownFormula_;
};
