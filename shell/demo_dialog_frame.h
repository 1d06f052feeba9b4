// SPDX-License-Identifier: MIT

#pragma once

// What both programs' main dialogs share around their scenes: the about entry of the window menu,
// the icons, painting while minimised, and the frame tick. A program's DemoDialog derives from
// DemoDialogFrame<DemoDialog> and supplies its own `icon`, `view`, SetupScene and DrawFrame, so
// that it keeps its members in its own order.

#include <sceneview/platform/draw/buffered_dc.h>
#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/resource/icon.h>
#include <sceneview/platform/resource/resources.h>
#include <sceneview/platform/window/data_exchange.h>
#include <sceneview/platform/window/dialog.h>
#include <sceneview/platform/window/input.h>
#include <sceneview/platform/window/menu.h>
#include <sceneview/platform/window/message_map.h>
#include <sceneview/platform/window/messages.h>
#include <sceneview/platform/window/paint_dc.h>
#include <sceneview/scene/scene_view.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/about_dialog.h"
#include "shell/shell_ids.h"

// What every frame starts with.
inline constexpr sceneview::COLORREF kFrameBackground = sceneview::RGB(0, 0, 0);
inline constexpr sceneview::COLORREF kHintColour = sceneview::RGB(255, 255, 0);
inline constexpr std::string_view kHint = "Drag mouse to rotate...";
inline constexpr sceneview::Point kHintPosition{1, 1};
// How often the tick looks whether a drawing area nobody could see is back on the screen: seldom
// enough that a minimised program is all but idle, soon enough that it moves again at once.
inline constexpr sceneview::UINT kUnseenPeriodMs = 200;

// What assistive tools call the drawing area, whose template text is only a placeholder's.
inline constexpr const char* kDrawingAreaName = "Scene";
// How far one press of Ctrl with an arrow key turns the scene, degrees, as a drag of that angle.
inline constexpr float kKeyTurnDegrees = 5.0f;
// What the pointer resting on the drawing area shows: the hint drawn in it says less.
inline constexpr const char* kDrawingAreaToolTip =
    "Drag to turn the scene; Ctrl+arrow keys turn it 5 degrees, Ctrl+0 turns it back; the right "
    "button turns it back too";

template <class DemoDialog>
class DemoDialogFrame : public sceneview::Dialog {
  public:
    // The common map: system commands, painting, the drag icon and the frame tick.
    const sceneview::MessageMap* GetMessageMap() const override {
        static constexpr sceneview::MessageMapEntry kEntries[] = {
            sceneview::OnSysCommandEntry<&DemoDialogFrame::OnSysCommand>(),
            sceneview::OnPaintEntry<&DemoDialogFrame::OnPaint>(),
            sceneview::OnQueryDragIconEntry<&DemoDialogFrame::OnQueryDragIcon>(),
            sceneview::OnTimerEntry<&DemoDialogFrame::OnTimer>(),
            sceneview::OnMessageEntry<&DemoDialogFrame::OnKeyDown>(sceneview::WM_KEYDOWN),
        };
        static const sceneview::MessageMap map{Dialog::GetThisMessageMap(), kEntries};
        return &map;
    }

    // Opens the about box for commands 16 to 31; everything else is the platform's.
    void OnSysCommand(sceneview::UINT id, sceneview::LPARAM) {
        if ((id & sceneview::SYSTEM_COMMAND_MASK) == IDM_ABOUTBOX) {
            AboutDialog about;
            about.DoModal();
        } else {
            Default();
        }
    }

    // Draws the icon centred while minimised; the platform paints the dialog otherwise.
    void OnPaint() {
        if (!IsIconic()) {
            Default();
            return;
        }
        sceneview::PaintDC dc(this);
        SendMessage(sceneview::WM_ICONERASEBKGND,
                    reinterpret_cast<sceneview::WPARAM>(dc.outputHandle), 0);
        const int iconWidth = sceneview::GetSystemMetrics(sceneview::SM_CXICON);
        const int iconHeight = sceneview::GetSystemMetrics(sceneview::SM_CYICON);
        sceneview::Rect rect;
        GetClientRect(&rect);
        const int x = (rect.Width() - iconWidth + 1) / 2;
        const int y = (rect.Height() - iconHeight + 1) / 2;
        sceneview::DrawIcon(&dc, x, y, Self().icon);
    }

    // Ctrl with an arrow key turns the scene as a drag of kKeyTurnDegrees that way would, Ctrl+0
    // turns it back as the right button does; every other key is the controls'. The next tick
    // draws the turn, and a drag goes on from it.
    sceneview::LRESULT OnKeyDown(sceneview::WPARAM key, sceneview::LPARAM) {
        const auto down = [](int virtualKey) {
            return (std::uint16_t(sceneview::GetKeyState(virtualKey)) & sceneview::kKeyDownBit) !=
                   0;
        };
        if (!down(sceneview::VK_CONTROL) || down(sceneview::VK_SHIFT) || down(sceneview::VK_MENU))
            return Default();
        sceneview::SceneView& view = Self().view;
        switch (key) {
            case sceneview::VK_LEFT:
                view.TurnBy(-kKeyTurnDegrees, 0.0f);
                return 0;
            case sceneview::VK_RIGHT:
                view.TurnBy(kKeyTurnDegrees, 0.0f);
                return 0;
            case sceneview::VK_UP:
                view.TurnBy(0.0f, -kKeyTurnDegrees);
                return 0;
            case sceneview::VK_DOWN:
                view.TurnBy(0.0f, kKeyTurnDegrees);
                return 0;
            case '0':
                view.ResetRotation();
                return 0;
            default:
                return Default();
        }
    }

    // The icon shown while the minimised dialog is dragged.
    sceneview::HICON OnQueryDragIcon() { return Self().icon; }

    // Draws the next frame onto `printer`, a printing context, instead of the drawing area, in
    // the drawing area's client coordinates: the snapshot tool's vector pictures.
    void PrintFrame(sceneview::DrawingContext* printer) {
        printTarget_ = printer;
        Self().DrawFrame();
        printTarget_ = nullptr;
    }

    // One frame: stop the tick, poll the mouse, draw, start the tick again, so frames are the
    // period plus the drawing time apart and never pile up. While nobody can see the drawing
    // area (the dialog hidden, minimised or unmapped) the tick only looks, now and then, whether
    // it is back: no poll, no frame, and the scene stays where it was. The poll and the frame
    // share one context of the drawing area: opening one costs a wait for the X server.
    void OnTimer(sceneview::UINT id) {
        if (id == FRAME_TIMER) {
            KillTimer(FRAME_TIMER);
            const TickResult result = TickFrame();
            // No drawing area: the animation stops for good.
            if (result != TickResult::NoArea)
                SetTimer(FRAME_TIMER,
                         result == TickResult::Drawn ? FRAME_PERIOD_MS : kUnseenPeriodMs, nullptr);
        }
        Default();
    }

    enum class TickResult { Drawn, Unseen, NoArea };

    // The tick's frame without its timer: the poll and the frame on one context of the drawing
    // area, when it can be seen. The frame benchmark runs frames through it.
    TickResult TickFrame() {
        sceneview::Window* placeholder = GetDlgItem(IDC_PLACEHOLDER);
        if (placeholder == nullptr) return TickResult::NoArea;
        sceneview::DrawingContext* dc = placeholder->GetDC();
        sceneview::Rect visible;
        const bool seen = dc != nullptr && dc->GetClipBox(&visible) != sceneview::NULLREGION;
        if (seen) {
            Self().view.TrackMouse(dc);
            tickTarget_ = dc;
            Self().DrawFrame();
            tickTarget_ = nullptr;
        }
        placeholder->ReleaseDC(dc);
        return seen ? TickResult::Drawn : TickResult::Unseen;
    }

    // How many frames have been drawn onto the drawing area, for tests.
    unsigned FramesDrawn() const { return framesDrawn_; }

  protected:
    explicit DemoDialogFrame(sceneview::Window* parent)
        : sceneview::Dialog(IDD_MAIN_DIALOG, parent) {}

    // Opens the frame both programs draw: a BufferedDC over the placeholder's client area,
    // filled black, with the yellow hint at (1, 1); then `drawScene` draws on it, and closing
    // it shows the frame in one copy (or, under PrintFrame, it draws straight onto the printing
    // context). Nothing is drawn when there is no placeholder or context.
    template <class DrawScene>
    void DrawOnPlaceholder(DrawScene&& drawScene) {
        sceneview::Window* placeholder = GetDlgItem(IDC_PLACEHOLDER);
        if (placeholder == nullptr) return;
        sceneview::Rect rect;
        placeholder->GetClientRect(&rect);
        // The tick's own context when it draws; the drawing area's released here otherwise.
        sceneview::DrawingContext* const opened =
            printTarget_ == nullptr && tickTarget_ == nullptr ? placeholder->GetDC() : nullptr;
        sceneview::DrawingContext* target = printTarget_ != nullptr  ? printTarget_
                                            : tickTarget_ != nullptr ? tickTarget_
                                                                     : opened;
        if (target == nullptr) return;
        if (target != printTarget_) ++framesDrawn_;
        {
            sceneview::BufferedDC dc(target, &rect);
            dc.FillSolidRect(rect.left, rect.top, rect.Width(), rect.Height(), kFrameBackground);
            dc.SetTextColor(kHintColour);
            dc.SetBkMode(sceneview::OPAQUE);
            dc.TextOut(kHintPosition.x, kHintPosition.y, kHint.data(), int(kHint.size()));
            drawScene(dc);
        }
        if (opened != nullptr) placeholder->ReleaseDC(opened);
    }

    // Adds the about entry, sets the icons, lets the program set up its controls and its scene.
    sceneview::BOOL OnInitDialog() override {
        Dialog::OnInitDialog();
        if (sceneview::Menu* systemMenu = GetSystemMenu(FALSE)) {
            const std::string about = sceneview::LoadString(IDS_ABOUTBOX);
            if (!about.empty()) {
                systemMenu->AppendMenu(sceneview::MF_SEPARATOR);
                systemMenu->AppendMenu(sceneview::MF_STRING, IDM_ABOUTBOX, about);
            }
        }
        SendMessage(sceneview::WM_SETICON, sceneview::ICON_BIG,
                    reinterpret_cast<sceneview::LPARAM>(Self().icon));
        SendMessage(sceneview::WM_SETICON, sceneview::ICON_SMALL,
                    reinterpret_cast<sceneview::LPARAM>(Self().icon));
        if (sceneview::Window* area = GetDlgItem(IDC_PLACEHOLDER)) {
            area->SetAccessibleName(kDrawingAreaName);
            area->SetToolTip(kDrawingAreaToolTip);
        }
        if constexpr (requires(DemoDialog & d) { d.SetupCheckBoxes(); }) Self().SetupCheckBoxes();
        Self().SetupScene();
        return TRUE;
    }

  private:
    DemoDialog& Self() { return static_cast<DemoDialog&>(*this); }

    sceneview::DrawingContext* printTarget_ =
        nullptr;  // where PrintFrame draws; null: the drawing area
    // The frame tick's context of the drawing area while its frame is drawn; null otherwise.
    sceneview::DrawingContext* tickTarget_ = nullptr;
    unsigned framesDrawn_ = 0;
};
