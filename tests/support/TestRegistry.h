#pragma once
// Registers a QtTest class with the folder's test executable:
//   class SurfaceTest : public QObject { Q_OBJECT ... };
//   TESSARY_TEST(SurfaceTest)
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace tessary::test {

using TestFactory = std::function<std::unique_ptr<QObject>()>;
std::vector<std::pair<const char*, TestFactory>>& registry();

struct Registration {
    Registration(const char* name, TestFactory factory) {
        registry().emplace_back(name, std::move(factory));
    }
};

} // namespace tessary::test

#define TESSARY_TEST(Class)                                                                        \
    static const tessary::test::Registration registration_##Class(                                 \
        #Class, [] { return std::unique_ptr<QObject>(new Class); });
