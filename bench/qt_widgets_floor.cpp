// The floor of any Qt Widgets program: one window shown, nothing else. bench/startup.sh
// times its start-up beside the program's.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(200, 100);
    window.show();
    return app.exec();
}
