// SPDX-License-Identifier: MIT

#pragma once

// A dialog made from a template of the installed resources: modal (DoModal) or modeless
// (Create). Its map sends the OK and Cancel commands to OnOK and OnCancel.

#include <sceneview/platform/window/window.h>

#include <memory>

namespace sceneview {

class DataExchange;
struct DialogTemplate;

class Dialog : public Window {
  public:
    // A dialog of template `templateId`; `parent` is the window it stays above (null: the
    // running modal dialog or the application's main window).
    explicit Dialog(UINT templateId, Window* parent = nullptr);
    ~Dialog() override;

    // Creates the window, runs it modally and returns the code given to EndDialog; -1 when the
    // window could not be made or the modal loop ended without EndDialog.
    virtual int DoModal();
    // Creates the window without a modal loop, shown when the template says WS_VISIBLE.
    BOOL Create(Window* parent = nullptr);
    // Ends the dialog with `result`: its timers stop at once and the modal loop returns.
    void EndDialog(int result);

    // Called once the controls exist: binds the members of DoDataExchange. TRUE: the platform
    // gives the focus to the first tab stop.
    virtual BOOL OnInitDialog();
    // The OK command: ends the dialog with IDOK.
    virtual void OnOK();
    // The Cancel command: ends the dialog with IDCANCEL.
    virtual void OnCancel();
    // Runs DoDataExchange: FALSE fills the controls, TRUE reads them.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    // Turns a rectangle in this dialog's units into pixels.
    void MapDialogRect(Rect* rect) const;

    // The map with the OK and Cancel commands and WM_INITDIALOG.
    const MessageMap* GetMessageMap() const override;
    // The map of this class, for derived maps to fall back to.
    static const MessageMap* GetThisMessageMap();

    // Binds a member object to control `id` (DDX_Control).
    void BindControl(int id, Window& control);

  protected:
    // Names the members bound to controls (DDX_Control); binds nothing here.
    virtual void DoDataExchange(DataExchange* dx);

  private:
    struct State;
    BOOL CreateFromTemplate(const DialogTemplate& dialogTemplate, Window* parent);
    LRESULT HandleInitDialog(WPARAM, LPARAM);

    UINT templateId_;
    Window* parentWindow_;
    std::unique_ptr<State> state_;
};

// Makes `control` stand for the dialog's control `id` and receive its messages, unless it stands
// for a window already. A missing control leaves `control` standing for nothing.
void DDX_Control(DataExchange* dx, int id, Window& control);

}  // namespace sceneview
