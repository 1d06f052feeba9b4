// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// SceneWidget: a Qt widget that shows a SceneContent through a SceneView, drawn by the
/// library's own raster on the processor, and turned and zoomed with the mouse, the wheel, a
/// touchpad and the keyboard.
///
/// It draws only when something changed: input that moves the view, new content, a setter, or
/// a call to QWidget::update (for a paint hook whose drawing changed). Idle, it draws nothing
/// and runs no timer. Each frame is drawn into one buffer at the widget's device pixels (its
/// size times the device pixel ratio, so lines stay one pixel wide on a high-density screen) and
/// shown with one copy.
///
/// | input | what it does |
/// |---|---|
/// | left-button drag | turns the scene, 180 degrees across the whole width or height
/// (MouseRotator) | | right button | turns it back to no rotation, as MouseRotator does | | wheel,
/// touchpad scroll or pinch | zooms in or out about the point under the cursor, a step a notch | |
/// arrow keys | turn the scene 5 degrees a press, as a drag of that angle would; with Shift 15 | |
/// `+` and `-` | zoom a step about the middle | | Home | the home view: the one it started with, or
/// the one SetHomeView gave | | `1`, `3`, `7` (also with Ctrl) | the front, side and top views | |
/// Ctrl+C, Ctrl+V | copy the view as text (view_text.h), paste one; a bad text changes nothing |
///
/// The views take z as up: the front view looks along +y, the side view along -x and the top
/// view down -z, with x to the right in the front and top views.
///
/// Text (labels, corner coordinates, the readout) is drawn in the widget's font. The drawing
/// layer has one font for every context (SetDefaultFont), which the widget sets to its own font
/// at the pixel ratio it draws at.

#include <sceneview/platform/draw/win_types.h>
#include <sceneview/widget/scene_content.h>
#include <sceneview/widget/view_text.h>

#include <QPointF>
#include <QString>
#include <QVector3D>
#include <QWidget>
#include <cstdint>
#include <memory>

namespace sceneview {

/// The standard views of the `1`, `3` and `7` keys.
enum class StandardView {
    Front,  ///< looking along +y, z up, x to the right
    Side,   ///< looking along -x, z up, y to the right
    Top,    ///< looking down -z, x to the right, y up
};

/// The angles of a standard view, as SceneView::SetRotation takes them.
ViewState StandardViewAngles(StandardView view);

/// A QWidget showing a scene, as the file describes.
class SceneWidget : public QWidget {
    Q_OBJECT
    /// The rotation about X, Y and Z in degrees.
    Q_PROPERTY(QVector3D angles READ Angles WRITE SetAngles NOTIFY AnglesChanged)
    /// The zoom in steps from the fitted picture (ViewState::zoomSteps).
    Q_PROPERTY(int zoomSteps READ ZoomSteps WRITE SetZoomSteps NOTIFY ZoomChanged)
    /// Whether the angles (and the zoom) are written in the bottom-left corner.
    Q_PROPERTY(bool readoutVisible READ ReadoutVisible WRITE SetReadoutVisible)
    /// Whether the axes keep their lengths' ratios, or are each stretched to the box's size.
    Q_PROPERTY(bool keepProportions READ KeepProportions WRITE SetKeepProportions)
    /// Whether surfaces hide what lies behind them (SetHiddenLineRemoval).
    Q_PROPERTY(bool hiddenLineRemoval READ HiddenLineRemoval WRITE SetHiddenLineRemoval)
    /// The fraction of its colour the farthest line keeps (SetDepthCueFar).
    Q_PROPERTY(float depthCueFar READ DepthCueFar WRITE SetDepthCueFar)

  public:
    /// An empty scene (the box from -1 to 1) in the home view; takes the focus by Tab or a click.
    explicit SceneWidget(QWidget* parent = nullptr);
    ~SceneWidget() override;

    /// Shows `content`, framing its bounds afresh; the view's angles and zoom are kept.
    void SetContent(SceneContent content);
    /// What is shown.
    const SceneContent& Content() const;
    /// Changes only which parts of the bounding box are drawn.
    void SetBoxOptions(const BoxOptions& box);

    /// The rotation about X, Y and Z, degrees.
    QVector3D Angles() const;
    /// Sets the rotation; each angle is brought into (-360, 360). Non-finite values are refused.
    void SetAngles(const QVector3D& degrees);
    /// The zoom in steps.
    int ZoomSteps() const;
    /// Zooms to `steps` (clamped to the limits) about the picture's middle, unshifted.
    void SetZoomSteps(int steps);
    /// The angles and the zoom.
    ViewState View() const;
    /// Shows the angles and the zoom of `view`, centred; false (and nothing changed) for an
    /// angle that is not finite or a zoom beyond the limits.
    bool SetView(const ViewState& view);
    /// The view Home returns to.
    ViewState HomeView() const;
    /// Makes `view` the home view and shows it; false, and nothing changed, as for SetView.
    bool SetHomeView(const ViewState& view);
    /// Shows the home view, centred (the Home key).
    void ResetView();
    /// Turns to a standard view, keeping the zoom (the `1`, `3` and `7` keys).
    void ShowStandardView(StandardView view);
    /// Turns the scene as a drag of that many degrees across and down would (the arrow keys).
    void TurnBy(float acrossDegrees, float downDegrees);
    /// Zooms by `steps` about the picture's middle (the `+` and `-` keys).
    void ZoomBy(int steps);

    /// The view as text, `view AX AY AZ ZOOM` (FormatViewText).
    QString ViewText() const;
    /// Shows the view a text names (ParseViewText); false, and nothing changed, for a bad text.
    bool SetViewText(const QString& text);
    /// Puts ViewText on the clipboard (Ctrl+C).
    void CopyView() const;
    /// Shows the view the clipboard's text names (Ctrl+V); false, and nothing changed, when it
    /// names none.
    bool PasteView();

    /// The corner readout; off at first.
    ///@{
    bool ReadoutVisible() const;
    void SetReadoutVisible(bool visible);
    ///@}
    /// The colour behind the scene; black at first.
    ///@{
    COLORREF Background() const;
    void SetBackground(COLORREF colour);
    ///@}
    /// Whether the axes keep their proportions; off at first, so the box is drawn as a cube.
    ///@{
    bool KeepProportions() const;
    void SetKeepProportions(bool keep);
    ///@}

    /// Hidden-line removal (HiddenLines): the surfaces hide the lines behind them, their own
    /// far edges, the line strips and the marked points with their labels; the box, its axes and
    /// its texts are never hidden. Off at first.
    ///@{
    bool HiddenLineRemoval() const;
    void SetHiddenLineRemoval(bool on);
    ///@}
    /// Depth cueing (DepthCue): the surfaces' and line strips' lines fade with depth, full colour
    /// at the nearest corner of the box and this fraction of it (0 to 1) at the farthest. 1, the
    /// first value, fades nothing; DepthCue::kDefaultFarFraction is a good start.
    ///@{
    float DepthCueFar() const;
    void SetDepthCueFar(float fraction);
    ///@}

    /// Where a point of the scene lies in the widget, in its logical pixels.
    QPointF MapToWidget(const Point4& world) const;
    /// Writes the view on screen to a file at `scale` times the widget's size: PNG, or SVG or
    /// PDF (lines and text as vectors on a page of that many units) by the path's suffix. Scale
    /// equal to the device pixel ratio gives a PNG of the screen's own pixels. The picture is
    /// drawn afresh at that size, with one-pixel lines and text at the scaled font size, hidden
    /// lines and depth cueing as on screen, without the focus frame and the readout. False for
    /// another suffix, a scale that is not above 0, a picture larger than Bitmap::kMaxPixels, or
    /// a file that cannot be written.
    bool SaveImage(const QString& path, double scale = 1.0) const;
    /// How many frames have been drawn for the screen; it stands still while nothing changes.
    std::uint64_t RenderCount() const;

    /// 400 by 300 pixels.
    QSize sizeHint() const override;
    /// 64 by 48 pixels.
    QSize minimumSizeHint() const override;

  Q_SIGNALS:
    /// The rotation changed, by input or a setter.
    void AnglesChanged(const QVector3D& degrees);
    /// The zoom changed, by input or a setter.
    void ZoomChanged(int steps);

  protected:
    /// Draws the frame and shows it.
    void paintEvent(QPaintEvent* event) override;
    /// Frames the view for the new size.
    void resizeEvent(QResizeEvent* event) override;
    /// Starts a drag or turns the scene back.
    void mousePressEvent(QMouseEvent* event) override;
    /// Advances a drag.
    void mouseMoveEvent(QMouseEvent* event) override;
    /// Ends a drag.
    void mouseReleaseEvent(QMouseEvent* event) override;
    /// Zooms about the cursor.
    void wheelEvent(QWheelEvent* event) override;
    /// The keys of the table above.
    void keyPressEvent(QKeyEvent* event) override;
    /// Shows the focus frame.
    void focusInEvent(QFocusEvent* event) override;
    /// Hides the focus frame.
    void focusOutEvent(QFocusEvent* event) override;
    /// Redraws for a new font or palette.
    void changeEvent(QEvent* event) override;
    /// Zooms for a touchpad's pinch.
    bool event(QEvent* event) override;

  private:
    struct State;
    struct Look;
    std::unique_ptr<State> state_;

    // What the picture looks like now: angles, zoom and shift.
    Look CurrentLook() const;
    // After a turn or zoom: when the picture changed from `before`, the view framed again, a
    // frame asked for and the signals sent.
    void ViewChanged(const Look& before);
    // Frames the view for the present device size when it was framed for another.
    void EnsureFramed() const;
    // One pointer reading for the rotator.
    void Poll(const QPointF& position, Qt::MouseButtons buttons);
    // Zooms by `steps` about a point in logical pixels.
    void ZoomAt(int steps, const QPointF& position);
};

}  // namespace sceneview
