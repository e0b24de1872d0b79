#pragma once
// Keyboard conventions shared by the dialog controls: Enter moves to the next control as Tab does,
// Esc cancels the dialog that owns the control (also from inside a tab page, which is a plain
// widget and never a dialog of its own).
#include <QDialog>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace ui {

// The nearest ancestor of w that is a QDialog (w itself excluded); null when none.
QDialog* nearestDialog(const QWidget* w);

// True for Return and the keypad's Enter.
bool isEnterKey(const QKeyEvent* e);

// Enter as Tab: moves the focus on from w (back with Shift) and returns true when e is an Enter
// key press; returns false for any other event.
bool enterAsTab(QWidget* w, const QKeyEvent* e);

// Esc as Cancel: runs the cancel handler (reject) of the nearest ancestor dialog at once. Returns
// false when w sits in no dialog.
bool cancelDialog(const QWidget* w);

// Event filter that gives Enter as Tab to widgets of any class (check boxes, radio buttons, plain
// combo boxes) that do not carry it themselves. One instance can serve many widgets.
class EnterAsTabFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Installs the filter on w; the filter is owned by w.
    static void install(QWidget* w);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace ui
