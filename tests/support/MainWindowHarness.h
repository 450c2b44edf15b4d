#pragma once
// The real main window with scripted dialogs and a desktop that records what it was asked,
// plus real mouse events at exact view coordinates.
#include "windows/MainWindow.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace tessary::test {

class FakeDesktop : public Desktop {
  public:
    QStringList openedUrls;
    QSize screen{1280, 1024};
    int depth = 24;
    QImage icon; // what fileTypeIcon gives
    QStringList iconRequests;
    QImage namedIcon; // what themeIcon gives
    QStringList namedIconRequests;

    void openUrl(const QString& address) override { openedUrls << address; }
    QImage fileTypeIcon(const QString& path) override {
        iconRequests << path;
        return icon;
    }
    QImage themeIcon(const QString& nameOrPath) override {
        namedIconRequests << nameOrPath;
        return namedIcon;
    }
    QSize screenSize() override { return screen; }
    int screenDepth() override { return depth; }
};

struct MainWindowHarness {
    ScriptedDialogs dialogs;
    FakeDesktop desktop;
    std::unique_ptr<MainWindow> form;

    // Creates the window and runs its start-up with the given command line.
    MainWindow& start(const QString& commandLine = QString()) {
        form = std::make_unique<MainWindow>(dialogs, desktop);
        form->Load(commandLine);
        return *form;
    }
    ~MainWindowHarness() {
        if (form) form->editor.doc.ImageModified = false; // no closing question when the test ends
    }
};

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
