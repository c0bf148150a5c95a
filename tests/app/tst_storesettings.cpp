// Where the settings file is looked for, which one wins, and what start-up makes of it.
#include "app/StoreChoice.h"
#include "settings/SettingsLookup.h"
#include "support/Seams.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// Chooses what put leaves at a place: nothing, a valid file, a file with a misspelled key, a
// folder where the file belongs, or a named pipe.
enum class Holds { Nothing, Good, Broken, Folder, Fifo };

// Three folders standing for the program's, the user's and the system's.
struct Places {
    // The QTemporaryDir removes all three folders and their contents when a Places goes out of
    // scope.
    QTemporaryDir dir;
    QStringList folders;

    Places() {
        // The order program, user, system is the search order passed to lookUpSettings, and
        // file(0), file(1) and file(2) follow it.
        for (const char* name : {"program", "user", "system"}) {
            folders << dir.filePath(QLatin1String(name));
            QDir().mkpath(folders.last());
        }
    }

    QString file(int place) const {
        return QDir(folders.at(place)).filePath(core::kSettingsFileName);
    }

    void put(int place, Holds holds) const {
        const QString path = file(place);
        // Folder and Fifo create their node and return, Nothing returns at once, and only Good and
        // Broken go on to write a file.
        if (holds == Holds::Folder)
            QDir().mkpath(path);
        if (holds == Holds::Fifo)
            ::mkfifo(QFile::encodeName(path).constData(), 0600);
        if (holds != Holds::Good && holds != Holds::Broken)
            return;
        QFile text(path);
        // A failed open is recorded as a failure but only returns from put, so firstFoundWins
        // carries on after it.
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(holds == Holds::Good
                       ? QByteArray("[store]\nserver = postgresql://seat@db/quil" +
                                    QByteArray::number(place) + "\n")
                       : QByteArray("[store]\n\nsever = postgresql://seat@db/quil\n"));
    }
};

} // namespace

class StoreSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void firstFoundWins_data();
    void firstFoundWins();
    void foldersFollowTheEnvironment();
    void raisedIdsLeaveTheCallersFoldersOut();
    void aBrokenFileEndsTheStartWithOneBox();
    void noFileStartsWithTheFileBesideTheProgram();
    void aFolderInTheSettingsHoldsTheDatabase();
};

void StoreSettingsTest::firstFoundWins_data() {
    QTest::addColumn<Holds>("program");
    QTest::addColumn<Holds>("user");
    QTest::addColumn<Holds>("system");
    // A winner of -1 means no file was found, and the lookup path must then be an empty QString.
    QTest::addColumn<int>("winner"); // -1: none
    QTest::addColumn<QString>("outcome");

    QTest::newRow("none") << Holds::Nothing << Holds::Nothing << Holds::Nothing << -1 << "";
    QTest::newRow("the system's alone")
        << Holds::Nothing << Holds::Nothing << Holds::Good << 2 << "postgresql://seat@db/quil2";
    QTest::newRow("the user's before the system's")
        << Holds::Nothing << Holds::Good << Holds::Good << 1 << "postgresql://seat@db/quil1";
    QTest::newRow("the program folder's before all")
        << Holds::Good << Holds::Good << Holds::Good << 0 << "postgresql://seat@db/quil0";
    // In this row and the two after it, the search must stop at the first place holding anything
    // and report its fault, not skip ahead to a later good file.
    QTest::newRow("a broken file is not passed over")
        << Holds::Nothing << Holds::Broken << Holds::Good << 1 << "line 3: unknown key \"sever\"";
    QTest::newRow("a folder in the file's place is not passed over")
        << Holds::Folder << Holds::Good << Holds::Nothing << 0
        << "line 0: it cannot be read: it is a directory";
    // Opening a FIFO for reading blocks until a writer appears, so this row checks that the lookup
    // refuses it by its kind.
    QTest::newRow("a FIFO is refused without waiting")
        << Holds::Nothing << Holds::Fifo << Holds::Good << 1
        << "line 0: it cannot be read: it is a FIFO";
}

void StoreSettingsTest::firstFoundWins() {
    QFETCH(Holds, program);
    QFETCH(Holds, user);
    QFETCH(Holds, system);
    QFETCH(int, winner);
    QFETCH(QString, outcome);
    const Places places;
    places.put(0, program);
    places.put(1, user);
    places.put(2, system);

    const settings::SettingsLookup lookup = settings::lookUpSettings(places.folders);
    QCOMPARE(lookup.path, winner < 0 ? QString() : places.file(winner));
    // Folds the lookup into one string: the server's display text when the settings name a server,
    // or "line N: reason" for a fault. startsWith lets the expected text be only the start of a
    // longer reason.
    const QString found =
        lookup.settings
            ? (lookup.settings->server ? core::displayText(*lookup.settings->server) : QString())
            : QStringLiteral("line %1: %2").arg(lookup.fault.line).arg(lookup.fault.reason);
    QVERIFY2(found.startsWith(outcome), qPrintable(found));
}

void StoreSettingsTest::foldersFollowTheEnvironment() {
    quiltest::Seams seams;
    // HOME is read first because the expected user folder, with no XDG variables set, is built
    // from it.
    const QByteArray home = qgetenv("HOME");
    qputenv("XDG_CONFIG_HOME", "/srv/seat/config");
    qputenv("XDG_CONFIG_DIRS", "/srv/room:/etc/site");
    // With ids not raised, the seams folder comes first, then the XDG_CONFIG_HOME folder, then one
    // folder per colon-separated entry of XDG_CONFIG_DIRS, each with the program's subfolder.
    // Unset variables fall back to HOME's .config and /etc/xdg.
    const QStringList given = settings::settingsFolders(false);
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CONFIG_DIRS");
    const QStringList defaults = settings::settingsFolders(false);

    QCOMPARE(given, (QStringList{seams.folder(), "/srv/seat/config/quil-data-entry",
                                 "/srv/room/quil-data-entry", "/etc/site/quil-data-entry"}));
    QCOMPARE(defaults,
             (QStringList{seams.folder(), QString::fromLocal8Bit(home) + "/.config/quil-data-entry",
                          "/etc/xdg/quil-data-entry"}));
}

// With raised ids, the caller's XDG variables are ignored, leaving only the seams folder and the
// fixed system folder.
void StoreSettingsTest::raisedIdsLeaveTheCallersFoldersOut() {
    quiltest::Seams seams;
    qputenv("XDG_CONFIG_HOME", "/home/caller/config");
    qputenv("XDG_CONFIG_DIRS", "/home/caller/system");
    const QStringList folders = settings::settingsFolders(true);
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CONFIG_DIRS");
    QCOMPARE(folders, (QStringList{seams.folder(), "/etc/xdg/quil-data-entry"}));
}

void StoreSettingsTest::aBrokenFileEndsTheStartWithOneBox() {
    quiltest::Seams seams;
    const Places places;
    places.put(1, Holds::Broken);
    // A broken file makes chooseStore return false, record end code 1, and show exactly one
    // critical box naming the file, the line and the allowed keys.
    QVERIFY(!app::chooseStore(places.folders));
    QCOMPARE(seams.endCodes, QList<int>{1});
    QCOMPARE(seams.boxes.size(), 1);
    QCOMPARE(seams.boxes.first().icon, ui::Icon::Critical);
    QCOMPARE(seams.boxes.first().title, QStringLiteral("Quil's Data Entry"));
    QCOMPARE(seams.boxes.first().text,
             "The settings file could not be used, so Quil's Data Entry must end.\n\n"
             "Settings file: " +
                 places.file(1) +
                 "\nLine 3: unknown key \"sever\" in [store]: it knows only \"server\" and "
                 "\"folder\"");
}

void StoreSettingsTest::noFileStartsWithTheFileBesideTheProgram() {
    quiltest::Seams seams;
    const Places places;
    // With no settings file in any place, start-up succeeds with no box and no end code, and the
    // data folder is the seams folder.
    QVERIFY(app::chooseStore(places.folders));
    QVERIFY(seams.boxes.isEmpty());
    QVERIFY(seams.endCodes.isEmpty());
    QCOMPARE(platform::dataFolder(), seams.folder());
}

// The windows open the file in the folder that start-up chose.
void StoreSettingsTest::aFolderInTheSettingsHoldsTheDatabase() {
    quiltest::Seams seams;
    const Places places;
    const QString folder = places.dir.filePath(QStringLiteral("results"));
    QFile text(places.file(2));
    QVERIFY(text.open(QIODevice::WriteOnly));
    // Only the system place holds a file, so it wins and its folder setting becomes the data
    // folder.
    text.write("[store]\nfolder = " + folder.toUtf8() + "\n");
    text.close();
    QVERIFY(app::chooseStore(places.folders));
    QVERIFY(seams.boxes.isEmpty());
    QCOMPARE(platform::dataFolder(), folder);

    // A file beside the program is the database whatever the settings say.
    seams.createDatabase();
    // Once a database file exists in the seams folder, the same settings no longer move the data
    // folder away from it.
    QVERIFY(app::chooseStore(places.folders));
    QCOMPARE(platform::dataFolder(), seams.folder());
}

QTEST_MAIN(StoreSettingsTest)
#include "tst_storesettings.moc"
