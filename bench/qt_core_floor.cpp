// The floor of a program that loads Qt Core alone, as tessary-cli does: the dynamic loader's
// work for QtCore and its libraries, an application object, then nothing. bench/cli-peers.sh
// times it beside tessary-cli to show what the command line's start-up is made of.
#include <QCoreApplication>
#include <QString>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return QCoreApplication::arguments().isEmpty() ? 1 : 0;
}
