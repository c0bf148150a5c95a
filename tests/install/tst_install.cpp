// The install rules: the tree that `cmake --install` puts under a DESTDIR, as a package holds
// it, checked file by file, validated, and the installed program started from it.
#include "support/ToolRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// Install paths and the cmake to run come from the environment; an unset variable gives an empty
// string.
QString setting(const char* name) {
    return qEnvironmentVariable(name);
}

using quiltest::ToolRun;

// The installed tools and the validators, given two minutes each.
ToolRun run(const QString& program, const QStringList& arguments,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    return quiltest::runTool(program, arguments, environment, 120000);
}

const QString kPackage = QStringLiteral("quil-data-entry");
const QString kDesktopFile = QStringLiteral("quil-data-entry.desktop");
const QString kMetainfo = QStringLiteral("org.quil.DataEntry.metainfo.xml");

} // namespace

// Slots run in the order declared. initTestCase installs once into destdir, and
// findsTheMovieInTheShareFolder needs the database that startsWithADatabaseOfTheInstalledTool left
// in scratch.
class InstallTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void installsEveryFileAndNothingElse();
    void menuEntryAndMetainfoAreValid();
    void manPagesCoverEveryOption();
    void startsWithADatabaseOfTheInstalledTool();
    void aMissingDatabaseNamesThePlaceAndTheCommand_data();
    void aMissingDatabaseNamesThePlaceAndTheCommand();
    void findsTheMovieInTheShareFolder();

private:
    // An installed file's path in the tree: the full install path under DESTDIR.
    QString installed(const QString& fullPath) const { return destdir.path() + fullPath; }
    // Example: QUIL_BINDIR /usr/bin and name quil-dbinit give destdir's path followed by
    // /usr/bin/quil-dbinit.
    QString bin(const QString& name) const {
        return installed(setting("QUIL_BINDIR") + QLatin1Char('/') + name);
    }
    QString share(const QString& below) const {
        return installed(setting("QUIL_DATADIR") + QLatin1Char('/') + below);
    }
    // Offscreen, with settings of the test's own only: the user's in settingsHome.
    QProcessEnvironment environment() const {
        // XDG_CONFIG_HOME points at scratch/home, where settingsFolder writes
        // quil-data-entry/quil-data-entry.conf. XDG_CONFIG_DIRS points the system settings search
        // into scratch too.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), scratch.filePath(QStringLiteral("system")));
        return env;
    }
    // The user's settings name folder as the database's (empty: no settings file).
    void settingsFolder(const QString& folder) const;
    // Starts the installed program without a screen and ends it 3 s later: whether it was still
    // running then (it found what it needs), and what it said meanwhile.
    bool runsOn(QString* said) const;

    // The install tree, under which every installed path is repeated in full; it is removed with
    // the test object.
    QTemporaryDir destdir;
    // Holds the user's settings (home) and the data folders the cases make.
    QTemporaryDir scratch;
};

bool InstallTest::runsOn(QString* said) const {
    QProcess program;
    program.setProcessEnvironment(environment());
    program.start(bin(QStringLiteral("quil-data-entry")), {QStringLiteral("--answer-boxes")});
    if (!program.waitForStarted()) {
        *said = program.errorString();
        return false;
    }
    // waitForFinished gives false when the 3 s pass with the program still running, which is the
    // success case. An early end, by crash or not, counts as failure.
    const bool running = !program.waitForFinished(3000);
    // Killed and reaped either way, so no program outlives the case.
    program.kill();
    program.waitForFinished();
    *said = QString::fromLocal8Bit(program.readAllStandardError());
    return running;
}

void InstallTest::initTestCase() {
    QVERIFY(destdir.isValid() && scratch.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // DESTDIR makes cmake put each file at destdir plus its full install path, so nothing lands in
    // the real system folders.
    env.insert(QStringLiteral("DESTDIR"), destdir.path());
    const ToolRun install =
        run(setting("QUIL_CMAKE"), {QStringLiteral("--install"), setting("QUIL_BUILD_DIR")}, env);
    QVERIFY2(install.exitCode == 0, qPrintable(install.all()));
}

void InstallTest::installsEveryFileAndNothingElse() {
    const QString bindir = setting("QUIL_BINDIR");
    const QString datadir = setting("QUIL_DATADIR");
    const QString man1 = setting("QUIL_MANDIR") + QStringLiteral("/man1/");
    const QString hicolor = datadir + QStringLiteral("/icons/hicolor/");
    QStringList expected{
        bindir + QStringLiteral("/quil-data-entry"),
        bindir + QStringLiteral("/quil-dbinit"),
        bindir + QStringLiteral("/quil-report"),
        bindir + QStringLiteral("/quil-tests"),
        datadir + QStringLiteral("/quil-data-entry/quil.swf"),
        datadir + QStringLiteral("/applications/") + kDesktopFile,
        datadir + QStringLiteral("/metainfo/") + kMetainfo,
        hicolor + QStringLiteral("scalable/apps/quil-data-entry.svg"),
        man1 + QStringLiteral("quil-data-entry.1.gz"),
        man1 + QStringLiteral("quil-dbinit.1.gz"),
        man1 + QStringLiteral("quil-report.1.gz"),
        man1 + QStringLiteral("quil-tests.1.gz"),
        datadir + QStringLiteral("/doc/quil-data-entry/copyright"),
        datadir + QStringLiteral("/doc/quil-data-entry/changelog.gz"),
    };
    // One PNG per size is added below, making 18 expected files with the 14 above.
    const QList<int> sizes{48, 64, 128, 256};
    for (const int size : sizes)
        expected << hicolor + QStringLiteral("%1x%1/apps/quil-data-entry.png").arg(size);
    // Both lists are sorted, so the walk's order does not matter. Any extra or missing file fails
    // the compare.
    expected.sort();

    QStringList found;
    // Hidden and system files are walked too, so a stray dot file counts as extra.
    QDirIterator files(destdir.path(), QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        found << files.next().mid(destdir.path().size());
    found.sort();
    QCOMPARE(found, expected);

    for (const QString& program : {QStringLiteral("quil-data-entry"), QStringLiteral("quil-dbinit"),
                                   QStringLiteral("quil-report"), QStringLiteral("quil-tests")})
        QVERIFY2(QFileInfo(bin(program)).isExecutable(), qPrintable(program));
    for (const int size : sizes) {
        // Example: the icon in the 48x48 folder must load as 48 by 48 with an alpha channel.
        const QImage icon(
            installed(hicolor + QStringLiteral("%1x%1/apps/quil-data-entry.png").arg(size)));
        QCOMPARE(icon.size(), QSize(size, size));
        QVERIFY(icon.hasAlphaChannel());
    }
}

// What a desktop and a software centre read: both validated, and each naming the others'
// installed names.
void InstallTest::menuEntryAndMetainfoAreValid() {
    const QString desktop = share(QStringLiteral("applications/") + kDesktopFile);
    const QString metainfo = share(QStringLiteral("metainfo/") + kMetainfo);
    const ToolRun entry = run(QStringLiteral("desktop-file-validate"), {desktop});
    // The output must also be empty, so a warning printed alongside a zero exit code fails the
    // case.
    QVERIFY2(entry.exitCode == 0 && entry.out.isEmpty(), qPrintable(entry.all()));
    const ToolRun appstream =
        run(QStringLiteral("appstreamcli"),
            {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
    QVERIFY2(appstream.exitCode == 0, qPrintable(appstream.all()));

    QFile entryFile(desktop);
    QVERIFY(entryFile.open(QIODevice::ReadOnly));
    const QString entryText = QString::fromUtf8(entryFile.readAll());
    // Takes the command up to the first whitespace: Exec=quil-data-entry %F gives quil-data-entry.
    // That must be an executable in the installed bindir, so Exec has to name the bare program.
    const QString exec =
        QRegularExpression(QStringLiteral("^Exec=(\\S+)"), QRegularExpression::MultilineOption)
            .match(entryText)
            .captured(1);
    // Anchored at both ends, so an Icon value with a space or trailing text captures nothing and
    // the svg check below fails.
    const QString icon =
        QRegularExpression(QStringLiteral("^Icon=(\\S+)$"), QRegularExpression::MultilineOption)
            .match(entryText)
            .captured(1);
    QVERIFY2(QFileInfo(bin(exec)).isExecutable(), qPrintable(exec));
    QVERIFY2(
        QFileInfo::exists(share(QStringLiteral("icons/hicolor/scalable/apps/%1.svg").arg(icon))),
        qPrintable(icon));

    QFile metainfoFile(metainfo);
    QVERIFY(metainfoFile.open(QIODevice::ReadOnly));
    const QString metainfoText = QString::fromUtf8(metainfoFile.readAll());
    // The metainfo must name the desktop file by its installed name.
    QVERIFY2(
        metainfoText.contains(
            QStringLiteral("<launchable type=\"desktop-id\">%1</launchable>").arg(kDesktopFile)),
        qPrintable(metainfoText));
    QVERIFY2(metainfoText.contains(QLatin1String("<screenshot type=\"default\">")),
             qPrintable(metainfoText));
}

// Written by hand: each page must keep up with its program's options.
void InstallTest::manPagesCoverEveryOption() {
    // Decompresses an installed page to text. If gzip fails it gives an empty string, which then
    // fails the .TH check.
    const auto page = [this](const QString& name) {
        ToolRun text = run(
            QStringLiteral("gzip"),
            {QStringLiteral("-dc"), installed(setting("QUIL_MANDIR") + QStringLiteral("/man1/") +
                                              name + QStringLiteral(".1.gz"))});
        // roff writes hyphens as \-, so --answer-boxes appears as \-\-answer\-boxes until this
        // replacement.
        return text.exitCode == 0 ? text.out.replace(QLatin1String("\\-"), QLatin1String("-"))
                                  : QString();
    };
    const QString program = page(QStringLiteral("quil-data-entry"));
    QVERIFY2(program.startsWith(QLatin1String(".TH QUIL-DATA-ENTRY 1")),
             qPrintable(program.left(80)));
    QVERIFY2(program.contains(QLatin1String("--answer-boxes")), qPrintable(program));

    // The other three pages are checked against each tool's own --help: every option it prints
    // must appear in the page.
    for (const QString& tool : {QStringLiteral("quil-dbinit"), QStringLiteral("quil-report"),
                                QStringLiteral("quil-tests")}) {
        const QString text = page(tool);
        QVERIFY2(text.startsWith(QStringLiteral(".TH %1 1").arg(tool.toUpper())),
                 qPrintable(text.left(80)));
        const ToolRun help = run(bin(tool), {QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        // Matches two dashes and a lower-case word of at least two characters, such as
        // --admin-password. A single-letter option is not matched.
        const QRegularExpression option(QStringLiteral("--[a-z][a-z-]+"));
        QStringList options;
        for (const QRegularExpressionMatch& match : option.globalMatch(help.out))
            options << match.captured();
        // At least five options are required, so a help text that printed nearly nothing cannot
        // pass by having little to compare.
        QVERIFY2(options.size() >= 5, qPrintable(help.out));
        for (const QString& name : std::as_const(options))
            QVERIFY2(text.contains(name), qPrintable(tool + QLatin1Char(' ') + name));
    }
}

// Removes any earlier settings first, so each call leaves exactly one folder named, or no settings
// file at all.
void InstallTest::settingsFolder(const QString& folder) const {
    const QString settings = scratch.filePath(QStringLiteral("home/quil-data-entry"));
    QDir(settings).removeRecursively();
    if (folder.isEmpty())
        return;
    QVERIFY(QDir().mkpath(settings));
    QFile file(QDir(settings).filePath(QStringLiteral("quil-data-entry.conf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[store]\nfolder = " + QFile::encodeName(folder) + '\n');
}

// The installed tool, given no folder, makes the file where the installed program looks.
void InstallTest::startsWithADatabaseOfTheInstalledTool() {
    const QString data = scratch.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(data));
    settingsFolder(data);
    // Given no folder, the tool must take the one the settings name. Its output must name the file
    // it created there.
    const ToolRun dbinit =
        run(bin(QStringLiteral("quil-dbinit")),
            {QStringLiteral("--admin-password"), QStringLiteral("installed")}, environment());
    QVERIFY2(dbinit.exitCode == 0, qPrintable(dbinit.all()));
    QVERIFY2(
        dbinit.out.contains(QStringLiteral("Created ") + data + QStringLiteral("/dbTWRes.mdb")),
        qPrintable(dbinit.all()));

    // Running after its load: the database was found and accepted.
    QString said;
    QVERIFY2(runsOn(&said), qPrintable(said));
}

void InstallTest::aMissingDatabaseNamesThePlaceAndTheCommand_data() {
    // Runs the case twice: once with settings naming an empty scratch folder, and once with no
    // settings, so the installed data folder fixed at configure time applies.
    QTest::addColumn<bool>("withSettings");
    QTest::newRow("the folder the settings name") << true;
    QTest::newRow("the installed data folder") << false;
}

void InstallTest::aMissingDatabaseNamesThePlaceAndTheCommand() {
    QFETCH(bool, withSettings);
    const QString folder =
        withSettings ? scratch.filePath(QStringLiteral("empty")) : setting("QUIL_DATA_FOLDER");
    const QString file = folder + QStringLiteral("/dbTWRes.mdb");
    // A database already installed on this machine would be found, so the missing case cannot be
    // made without touching the system.
    if (!withSettings && QFileInfo::exists(file))
        QSKIP("this machine has an installed database in the data folder");
    // With settings, the folder must exist but hold no database.
    QVERIFY(!withSettings || QDir().mkpath(folder));
    settingsFolder(withSettings ? folder : QString());

    const ToolRun program = run(bin(QStringLiteral("quil-data-entry")),
                                {QStringLiteral("--answer-boxes")}, environment());
    // Example: with settings, the error holds Database: followed by scratch's empty/dbTWRes.mdb,
    // then Create it with: and the installed quil-dbinit's path followed by the folder, each
    // ending a line.
    QCOMPARE(program.exitCode, 1);
    QVERIFY2(program.err.contains(QStringLiteral("Database: ") + file + QLatin1Char('\n')),
             qPrintable(program.err));
    QVERIFY2(program.err.contains(QStringLiteral("Create it with:\n") +
                                  bin(QStringLiteral("quil-dbinit")) + QLatin1Char(' ') + folder +
                                  QLatin1Char('\n')),
             qPrintable(program.err));
}

// A FIFO in the movie's place in the share folder: the program reports that it cannot play it,
// which shows where it looked, and runs on.
void InstallTest::findsTheMovieInTheShareFolder() {
    const QString data = scratch.filePath(QStringLiteral("data"));
    QVERIFY(QFileInfo::exists(data + QStringLiteral("/dbTWRes.mdb")));
    settingsFolder(data);
    const QString movie = share(QStringLiteral("quil-data-entry/quil.swf"));
    // The real movie is moved aside and a FIFO readable only by its owner is put in its place.
    QVERIFY(QFile::rename(movie, movie + QStringLiteral(".kept")));
    QCOMPARE(::mkfifo(QFile::encodeName(movie).constData(), 0600), 0);

    QString said;
    const bool running = runsOn(&said);
    // Restored before the verdict, so a failing check does not leave the FIFO in the tree.
    QFile::remove(movie);
    QFile::rename(movie + QStringLiteral(".kept"), movie);
    QVERIFY2(running && said.contains(movie + QStringLiteral(" cannot be played: it is a FIFO")),
             qPrintable(said));
}

QTEST_MAIN(InstallTest)
#include "tst_install.moc"
