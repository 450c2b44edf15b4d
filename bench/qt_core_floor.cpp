// The floor of a program that loads Qt Core alone: the dynamic loader's work for QtCore and
// its libraries, an application object, then nothing. tessary-cli loads no Qt library;
// bench/cli-peers.sh times this beside it to show what Qt Core alone would cost its start-up.
#include <QCoreApplication>
#include <QString>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return QCoreApplication::arguments().isEmpty() ? 1 : 0;
}
