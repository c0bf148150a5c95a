// Where the database is looked for, and the command that makes it there.
#include "core/ConnectionString.h"
#include "core/DatabasePlace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Data-driven checks of core::databaseFolder, which picks the database folder from three
// candidates, and core::creationCommand, which gives the shell command that creates the database
// there.
class DatabasePlaceTest : public QObject {
    Q_OBJECT
private slots:
    void databaseFolder_data();
    void databaseFolder();
    void creationCommand_data();
    void creationCommand();
};

// "program", "settings" and "installed" stand for three folders of a temporary tree.
void DatabasePlaceTest::databaseFolder_data() {
    QTest::addColumn<QString>("beside"); // what lies in the program folder as dbTWRes.mdb
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("installed");
    // chosen names the folder expected back; an empty column is passed as a null QString, meaning
    // that candidate is not given.
    QTest::addColumn<QString>("chosen");

    // With nothing beside the program and no other folder given, the answer is still the program
    // folder, so the result is not empty here.
    QTest::newRow("a build: nothing set") << ""
                                          << ""
                                          << ""
                                          << "program";
    QTest::newRow("a build with its file") << "file"
                                           << ""
                                           << ""
                                           << "program";
    QTest::newRow("installed") << ""
                               << ""
                               << "installed"
                               << "installed";
    // A folder named by the settings outranks the installed one when nothing lies beside the
    // program.
    QTest::newRow("installed, the settings name a folder") << ""
                                                           << "settings"
                                                           << "installed"
                                                           << "settings";
    QTest::newRow("a build, the settings name a folder") << ""
                                                         << "settings"
                                                         << ""
                                                         << "settings";
    QTest::newRow("the file beside the program wins over the settings") << "file"
                                                                        << "settings"
                                                                        << "installed"
                                                                        << "program";
    // Whatever stands there is the database: the start-up check says what is wrong with it.
    QTest::newRow("a broken link beside the program") << "dangling link"
                                                      << "settings"
                                                      << "installed"
                                                      << "program";
    // A directory standing at the file's path counts as well as a file, so the program folder wins
    // over the installed one.
    QTest::newRow("a folder in the file's place") << "folder"
                                                  << ""
                                                  << "installed"
                                                  << "program";
}

void DatabasePlaceTest::databaseFolder() {
    QFETCH(QString, beside);
    QFETCH(QString, settings);
    QFETCH(QString, installed);
    QFETCH(QString, chosen);
    // Each row gets a fresh temporary tree, removed when dir goes out of scope.
    QTemporaryDir dir;
    // Maps a name to a path in the tree, e.g. "settings" to <tree>/settings, and an empty name to
    // a null QString.
    const auto place = [&](const QString& name) {
        return name.isEmpty() ? QString() : dir.filePath(name);
    };
    // Only the program folder is created; the settings and installed folders never exist on disk,
    // yet rows expect them chosen, so their existence is not what decides.
    QVERIFY(QDir().mkpath(place(QStringLiteral("program"))));
    // The name comes from core::kDatabaseFileName, so the file sits exactly where core looks for
    // it.
    const QString file = QDir(place(QStringLiteral("program"))).filePath(core::kDatabaseFileName);
    if (beside == QLatin1String("file"))
        QVERIFY(QFile(file).open(QIODevice::WriteOnly));
    // The link points at a "gone" entry that is never made: the link itself exists but leads
    // nowhere.
    if (beside == QLatin1String("dangling link"))
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), file));
    if (beside == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(file));

    // Paths are compared as exact strings, so databaseFolder must hand back the path it was given,
    // not a cleaned or resolved one.
    QCOMPARE(
        core::databaseFolder(place(QStringLiteral("program")), place(settings), place(installed)),
        place(chosen));
}

// words is the folder as a POSIX shell must read it: unchanged when plain, otherwise in single
// quotes, with a quote inside closed, escaped and reopened as '\''; $HOME stays inside the quotes,
// so the shell does not expand it.
void DatabasePlaceTest::creationCommand_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("words");
    QTest::newRow("plain") << "/var/lib/quil-data-entry"
                           << "/var/lib/quil-data-entry";
    QTest::newRow("a blank") << "/srv/quil data"
                             << "'/srv/quil data'";
    QTest::newRow("a quote and a dollar") << "/srv/it's $HOME"
                                          << "'/srv/it'\\''s $HOME'";
}

// The first check runs with no tool in the program folder and expects the bare name; the second
// makes one and expects its full path.
void DatabasePlaceTest::creationCommand() {
    QFETCH(QString, folder);
    QFETCH(QString, words);
    QTemporaryDir dir;
    // Without the tool beside the program, by its name; with it, by its path.
    QCOMPARE(core::creationCommand(dir.path(), folder), "quil-dbinit " + words);
    const QString tool = dir.filePath(QStringLiteral("quil-dbinit"));
    QFile file(tool);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The tool is an empty file, given owner read, write and execute permission before the second
    // check.
    QVERIFY(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(core::creationCommand(dir.path(), folder), tool + " " + words);
}

QTEST_GUILESS_MAIN(DatabasePlaceTest)
#include "tst_databaseplace.moc"
