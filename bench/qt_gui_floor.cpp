// The floor of any program that uses QImage: loading Qt GUI and its libraries, then
// nothing. bench/cli-peers.sh times it beside tessary-cli.
#include <QImage>

int main() {
    return QImage(1, 1, QImage::Format_ARGB32).isNull() ? 1 : 0;
}
