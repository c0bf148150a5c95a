// The seat's outbox in the user's home: its folders made or opened one by one below the home,
// none of them, nor the file, ever through a link, and the refusal told in the row's error.
#include "store/Outbox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kBelowHome = QStringLiteral(".local/share/quil-data-entry/outbox.sqlite");

mode_t modeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

class OutboxTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keepsTheRowInFoldersOfTheUsersOwn();
    void followsNoLinkOnTheWay_data();
    void followsNoLinkOnTheWay();

private:
    QString home() const { return root->filePath(QStringLiteral("home")); }

    std::unique_ptr<QTemporaryDir> root;
    QByteArray homeBefore;
};

void OutboxTest::init() {
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid() && QDir().mkpath(home()));
    homeBefore = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home()));
}

void OutboxTest::cleanup() {
    qputenv("HOME", homeBefore);
    root.reset();
}

void OutboxTest::keepsTheRowInFoldersOfTheUsersOwn() {
    const QString path = QDir(home()).filePath(kBelowHome);
    store::Outbox outbox(path, QStringLiteral("postgresql://seat@db/room"));
    const store::Expected<QString> id =
        outbox.put(QStringLiteral("tblSystem"), {QStringLiteral("LastAgent")},
                   {QStringLiteral("Ana M. Reyes")});
    QVERIFY2(id, qPrintable(id.error_or(store::Failure{}).text));
    QCOMPARE(outbox.waiting().value_or(-1), 1);
    for (const QString& folder : {QStringLiteral(".local"), QStringLiteral(".local/share"),
                                  QStringLiteral(".local/share/quil-data-entry")})
        QCOMPARE(modeOf(QDir(home()).filePath(folder)), mode_t(0700));
    QCOMPARE(modeOf(path), mode_t(0600));
}

void OutboxTest::followsNoLinkOnTheWay_data() {
    QTest::addColumn<QString>("at");   // below the home
    QTest::addColumn<QString>("kind"); // "link" (to a folder elsewhere) or "file"
    QTest::addColumn<QString>("says");
    const QString link = QStringLiteral(
        " is a symbolic link, which Quil's Data Entry does not follow here: make it a folder "
        "of your own");
    QTest::newRow("the home's .local") << ".local"
                                       << "link" << link;
    QTest::newRow(".local/share") << ".local/share"
                                  << "link" << link;
    QTest::newRow("the outbox's folder") << ".local/share/quil-data-entry"
                                         << "link" << link;
    QTest::newRow("the outbox itself")
        << kBelowHome << "link"
        << " is a symbolic link, which Quil's Data Entry does not follow: the outbox must be "
           "a file of its own there";
    QTest::newRow("a file in a folder's place") << ".local/share"
                                                << "file"
                                                << " is not a folder";
}

// Nothing is made where the link leads, and the row's error names what was refused.
void OutboxTest::followsNoLinkOnTheWay() {
    QFETCH(QString, at);
    QFETCH(QString, kind);
    QFETCH(QString, says);
    const QString elsewhere = root->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    const QString place = QDir(home()).filePath(at);
    QVERIFY(QDir().mkpath(QFileInfo(place).path()));
    if (kind == QLatin1String("link"))
        QCOMPARE(::symlink(QFile::encodeName(elsewhere).constData(),
                           QFile::encodeName(place).constData()),
                 0);
    else
        QVERIFY(QFile(place).open(QIODevice::WriteOnly));

    const QString path = QDir(home()).filePath(kBelowHome);
    store::Outbox outbox(path, QStringLiteral("postgresql://seat@db/room"));
    const store::Expected<QString> id =
        outbox.put(QStringLiteral("tblSystem"), {QStringLiteral("LastAgent")},
                   {QStringLiteral("Ana M. Reyes")});
    QVERIFY(!id);
    const QString error = id.error().text;
    QVERIFY2(
        error.startsWith(QStringLiteral("the row could not be kept on this seat (%1): ").arg(path)),
        qPrintable(error));
    QVERIFY2(error.endsWith(place + says), qPrintable(error));
    QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

QTEST_GUILESS_MAIN(OutboxTest)
#include "tst_outbox.moc"
