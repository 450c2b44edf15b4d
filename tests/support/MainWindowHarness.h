#pragma once
// The real main window with scripted dialogs and a desktop that records what it was asked,
// plus real mouse events at exact view coordinates.
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtPointer.h"
#include "platform/qt/XdgFileTypeRegistry.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedServices.h"
#include "windows/MainWindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace tessary::test {

// The window with the real clipboard, pointer and file-type registry, unless a test puts
// a recording one in place before start.
struct MainWindowHarness {
    ScriptedDialogs dialogs;
    FakeDesktop desktop;
    QtClipboard clipboard;
    QtPointer systemPointer;
    PointerControl* pointer = &systemPointer;
    XdgFileTypeRegistry systemFileTypes;
    FileTypeRegistry* fileTypes = &systemFileTypes;
    std::unique_ptr<MainWindow> form;

    // Creates the window without starting it.
    MainWindow& create() {
        form = std::make_unique<MainWindow>(
            DesktopServices{dialogs, desktop, clipboard, *pointer, *fileTypes});
        return *form;
    }
    // Creates the window and runs its start-up with the given command line.
    MainWindow& start(const QString& commandLine = QString()) {
        create().Load(commandLine);
        return *form;
    }
    ~MainWindowHarness() {
        if (form) form->editor().markSaved(); // no closing question when the test ends
    }
};

// A control of a window by its design name (its objectName); the test run stops with the
// name when there is none, since every test after it would be meaningless.
template <class T = QWidget> T* named(const QObject& window, const QString& name) {
    T* found = window.findChild<T*>(name);
    if (!found) qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return found;
}
template <class T = QWidget> T* named(const QObject* window, const QString& name) {
    return named<T>(*window, name);
}

// The Edit menu's entry e (MnuEditOpts(e)).
inline QAction* editEntry(const QObject& window, int e) {
    return named<QAction>(window, QStringLiteral("MnuEditOpts(%1)").arg(e));
}

inline Qt::MouseButton qtButton(int button) {
    return button == 2 ? Qt::RightButton : button == 4 ? Qt::MiddleButton : Qt::LeftButton;
}
inline Qt::MouseButtons qtButtons(int buttons) {
    Qt::MouseButtons b;
    if (buttons & 1) b |= Qt::LeftButton;
    if (buttons & 2) b |= Qt::RightButton;
    if (buttons & 4) b |= Qt::MiddleButton;
    return b;
}

// A press, move or release delivered as a real mouse event; button numbers as the program
// counts them (1 left, 2 right, 4 middle; a move carries the set held).
inline void sendMouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button,
                      Qt::MouseButtons held) {
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
inline void press(QWidget* w, double x, double y, int button = 1) {
    sendMouse(w, QEvent::MouseButtonPress, {x, y}, qtButton(button), qtButton(button));
}
inline void move(QWidget* w, double x, double y, int held = 0) {
    sendMouse(w, QEvent::MouseMove, {x, y}, Qt::NoButton, qtButtons(held));
}
inline void release(QWidget* w, double x, double y, int button = 1) {
    sendMouse(w, QEvent::MouseButtonRelease, {x, y}, qtButton(button), Qt::NoButton);
}
// Press at the start, one move with the button held to the end, release there.
inline void drag(QWidget* w, QPointF from, QPointF to, int button = 1) {
    press(w, from.x(), from.y(), button);
    move(w, to.x(), to.y(), button);
    release(w, to.x(), to.y(), button);
}

} // namespace tessary::test

namespace tessary::test {

// Runs action on the next modal dialog of the given type once it is showing, from inside
// its own event loop; the action must close it.
template <class Dialog> void whenModal(std::function<void(Dialog&)> action) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [action, poll] {
        if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            d && d->isVisible()) {
            action(*d);
            *poll = nullptr; // break the cycle
            return;
        }
        QTimer::singleShot(5, *poll);
    };
    QTimer::singleShot(0, *poll);
}

} // namespace tessary::test
