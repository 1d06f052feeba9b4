/*
 * Binds a Window object to a dialog's control unless it is bound already.
 */
#include "platform/window/data_exchange.h"

#include "platform/window/dialog.h"

void DDX_Control(DataExchange* dx, int id, Window& control) {
    if (dx == nullptr || dx->dialog == nullptr || control.IsWindow()) return;
    dx->dialog->BindControl(id, control);
}
