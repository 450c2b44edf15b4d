// Runs every registered test class of the executable; "-class Name" runs one, and a name
// that no class of this executable has is an error. Other arguments go to QtTest (a test
// function name, -v2, ...).
#include "support/Fixtures.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QTest>
#include <cstdio>

namespace tessary::test {
std::vector<std::pair<const char*, TestFactory>>& registry() {
    static std::vector<std::pair<const char*, TestFactory>> r;
    return r;
}
} // namespace tessary::test

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tessary::test::isolateUserFiles();
    QStringList args = app.arguments();
    QString only;
    if (int i = args.indexOf("-class"); i >= 0) {
        if (i + 1 >= args.size()) {
            std::fprintf(stderr, "-class needs the name of a test class\n");
            return 2;
        }
        only = args.at(i + 1);
        args.remove(i, 2);
    }
    QStringList known;
    for (auto& [name, factory] : tessary::test::registry())
        known << QLatin1String(name);
    if (!only.isEmpty() && !known.contains(only)) {
        std::fprintf(stderr, "no test class %s in this executable; it has %s\n", qPrintable(only),
                     qPrintable(known.join(", ")));
        return 2;
    }
    int failures = 0;
    for (auto& [name, factory] : tessary::test::registry()) {
        if (!only.isEmpty() && only != QLatin1String(name)) continue;
        auto object = factory();
        failures += QTest::qExec(object.get(), args);
    }
    return failures == 0 ? 0 : 1;
}
