// SPDX-License-Identifier: MIT

#include <sceneview/platform/window/native/accessible_dialog.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QList>
#include <QWidget>

namespace sceneview {

namespace {

class AccessibleDialog final : public QAccessibleWidget {
  public:
    explicit AccessibleDialog(QWidget* dialog) : QAccessibleWidget(dialog, QAccessible::Dialog) {}

    int childCount() const override { return int(ShownChildren().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> shown = ShownChildren();
        if (index < 0 || index >= shown.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(shown[index]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        return int(ShownChildren().indexOf(qobject_cast<QWidget*>(child->object())));
    }

  private:
    // The child controls not hidden, in the order Qt keeps them (the template's).
    QList<QWidget*> ShownChildren() const {
        QList<QWidget*> shown;
        for (QObject* object : widget()->children()) {
            auto* control = qobject_cast<QWidget*>(object);
            if (control != nullptr && !control->isWindow() && !control->isHidden())
                shown.append(control);
        }
        return shown;
    }
};

}  // namespace

void MakeAccessibleDialog(QWidget* dialog) {
    // The cache owns the interface and deletes it with the widget; Qt asks the cache first.
    QAccessible::registerAccessibleInterface(new AccessibleDialog(dialog));
}

}  // namespace sceneview
