#include "store/TestLibrary.h"

#include "store/Access.h"

// Not written yet.

namespace store {

struct TestLibrary::Place {
    QString filePath;
    std::shared_ptr<Access> access;
};

TestLibrary::TestLibrary(const QString& filePath) : place(std::make_unique<Place>()) {
    place->filePath = filePath;
}
TestLibrary::TestLibrary(std::shared_ptr<Access> access) : place(std::make_unique<Place>()) {
    place->access = std::move(access);
}
TestLibrary::~TestLibrary() = default;
void TestLibrary::useServerAccess(std::shared_ptr<Access> access) {
    place->access = std::move(access);
}
Expected<QList<core::TestDefinition>> TestLibrary::list() {
    return QList<core::TestDefinition>();
}
Expected<core::TestDefinition> TestLibrary::definition(const QString& name) {
    return refused(QStringLiteral("there is no test named %1").arg(name));
}
Expected<void> TestLibrary::save(const core::TestDefinition&, const std::optional<PoolRows>&,
                                 const QString&) {
    return refused(QStringLiteral("not written yet"));
}
Expected<void> TestLibrary::remove(const QString&) {
    return refused(QStringLiteral("not written yet"));
}
Expected<int> TestLibrary::poolSize(const QString&) {
    return 0;
}
Expected<PoolRows> TestLibrary::poolRecords(const QString&, int, int) {
    return PoolRows();
}
Expected<QStringList> TestLibrary::drawRecord(const QString&, const QString&) {
    return refused(QStringLiteral("not written yet"));
}
Expected<int> TestLibrary::attemptsOn(const QString&, const QString&, const QString&) {
    return 0;
}

} // namespace store
