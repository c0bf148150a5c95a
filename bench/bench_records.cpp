// How long the results window and the admin window take to open over a small and a huge
// results table, and how long the main window takes to store a result row while the admin
// window holds its grids open. Prints figures; never fails on timing.
//
//   quil-bench-records [rows of the big table, default 1000000] [server]
//
// With server, the table lies on a PostgreSQL server that the benchmark starts for itself
// (as the tests do), and the program stores into it as a training room's seat: a result goes
// through the seat's outbox and is counted as stored once the server has it.
#include "BenchSeams.h"
#include "app/frmEntry.h"
#include "core/IdleSelector.h"
#include "exam/ResultRecord.h"
#include "records/DataGrid.h"
#include "records/frmAdm.h"
#include "records/frmRemarks.h"
#include "store/GridModel.h"
#include "store/Schema.h"
#include "store/ServerStore.h"
#include "support/PgServer.h"
#include "support/SeatRows.h"
#include "support/ServerConnection.h"
#include "ui/Counter.h"
#include "ui/EndProgram.h"
#include "ui/MessageBox.h"
#include "ui/Windows.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The sizes take turns, a few repeats each, so that a machine that grows busier or quieter during
// the run weighs on every size alike.
constexpr int kRounds = 3;
constexpr int kRepeatsPerRound = 7;

double median(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[ms.size() / 2];
}

// Times step only, adding each time to samples; after (untimed) tidies up behind it.
template <class Step, class After>
void measure(int repeats, std::vector<double>* samples, Step step, After after) {
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        samples->push_back(double(timer.nsecsElapsed()) / 1e6);
        after();
    }
}

void closeAndRelease(QWidget* window) {
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The table on a server: a database of its own for each size, made by quil-dbinit's code.
bool fillServer(quiltest::PgServer& server, int rows, QString* uri) {
    QString error;
    const QString database = server.createDatabase(&error);
    if (database.isEmpty()) {
        std::fprintf(stderr, "cannot create the database: %s\n", qPrintable(error));
        return false;
    }
    *uri = server.uri(database);
    if (!quiltest::makeSeatTables(*uri, QStringLiteral("admin"), &error)) {
        std::fprintf(stderr, "cannot make the tables: %s\n", qPrintable(error));
        return false;
    }
    quiltest::ServerConnection db(*uri);
    if (!db.exec(QStringLiteral(
                     "INSERT INTO \"tblRem\" (\"Date\", \"Time\", \"Name\", \"Test\", \"Errors\", "
                     "\"Accuracy\", \"Keystroke\", \"RowId\") SELECT '12/10/2026', '1:52:44 PM', "
                     "'Agent ' || i, 'Numeric', '2', '91.7', '80', gen_random_uuid() FROM "
                     "generate_series(1, %1) i")
                     .arg(rows)) ||
        !db.exec(QStringLiteral("ANALYZE"))) {
        std::fprintf(stderr, "cannot fill the table: %s\n", qPrintable(db.error()));
        return false;
    }
    // What the table takes on the server's disk, its indexes included.
    const QList<QStringList> size =
        db.rows(QStringLiteral("SELECT pg_total_relation_size('\"tblRem\"') / 1048576.0"));
    std::printf("  tblRem on the server's disk: %.1f MB\n", size.value(0).value(0).toDouble());
    return true;
}

bool fillResults(const QString& path, int rows) {
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bench-fill");
        db.setDatabaseName(path);
        QSqlQuery query(db);
        ok = db.open() &&
             query.exec(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                            "WHERE i < %1) INSERT INTO tblRem (Date, Time, Name, Test, Errors, "
                            "Accuracy, Keystroke) SELECT '12/10/2026', '1:52:44 PM', 'Agent ' || "
                            "i, 'Numeric', '2', '91.7', '80' FROM n")
                            .arg(rows));
        if (!ok)
            std::fprintf(stderr, "cannot fill the table: %s\n",
                         qPrintable(query.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-fill"));
    return ok;
}

// Opened from the menu and drawn once.
void openResults(frmEntry* main) {
    main->result->trigger();
    Windows::find<frmRemarks>()->grab();
}

frmAdm* openAdminRecords(frmEntry* main) {
    main->amd->trigger();
    frmAdm* admin = Windows::find<frmAdm>();
    admin->Text1->setText(QStringLiteral("admin"));
    admin->Command1_Click();
    admin->grab();
    return admin;
}

// Every time taken over one table, by what was timed.
struct Figures {
    std::vector<double> results;
    std::vector<double> admin;
    std::vector<double> store;
    std::vector<double> deletion;
};

// One table, filled once: a file in its own folder, or a database on the server.
struct Table {
    int rows = 0;
    QTemporaryDir folder;
    QString uri;
};

bool fill(Table* table, quiltest::PgServer* server) {
    QString error;
    QElapsedTimer filling;
    filling.start();
    if (server) {
        if (!fillServer(*server, table->rows, &table->uri))
            return false;
    } else {
        const QString path = table->folder.filePath(QStringLiteral("dbTWRes.mdb"));
        if (const store::Expected<void> created =
                store::createDatabase(path, QStringLiteral("admin"));
            !created) {
            std::fprintf(stderr, "cannot create the database: %s\n",
                         qPrintable(created.error().text));
            return false;
        }
        if (!fillResults(path, table->rows))
            return false;
    }
    std::printf("tblRem with %d rows: stored in %.1f s\n", table->rows,
                double(filling.elapsed()) / 1000);
    return true;
}

// The program beside the table's file, or a seat of the table's server with an outbox of its own.
void use(const Table& table) {
    if (!table.uri.isEmpty())
        quiltest::useSeatServer(table.uri, table.folder.path());
    bench::useProgramFolder(table.folder.path());
}

// One turn over a table: a main window of its own, the windows opened, a row stored and deleted.
void turn(const Table& table, Figures* figures) {
    use(table);
    frmEntry* main = Windows::show<frmEntry>();
    main->Timer1->stop();
    const auto closeResults = [] { closeAndRelease(Windows::find<frmRemarks>()); };
    const auto closeAdmin = [] { closeAndRelease(Windows::find<frmAdm>()); };
    openResults(main); // warms the file cache and the fonts
    closeResults();
    measure(
        kRepeatsPerRound, &figures->results, [main] { openResults(main); }, closeResults);
    measure(
        kRepeatsPerRound, &figures->admin, [main] { openAdminRecords(main); }, closeAdmin);

    frmAdm* admin = openAdminRecords(main);
    const auto nothing = [] {};
    const exam::Result result{.date = main->Label22->text(),
                              .agent = main->Label21->text(),
                              .test = QStringLiteral("Numeric"),
                              .score = {97.1, 2, 72}};
    measure(
        kRepeatsPerRound, &figures->store,
        [main, &result] {
            if (!exam::summariseAndStore(
                    main, QStringLiteral("Numeric Test:"), result,
                    [main] { return main->Label24->text(); }, *main->adosearch))
                std::fprintf(stderr, "a result row was not stored\n");
        },
        nothing);
    auto* grid = qobject_cast<store::GridModel*>(admin->DataGrid1->model());
    measure(
        kRepeatsPerRound, &figures->deletion,
        [grid] {
            if (grid->deleteRows({0}) != store::GridModel::Deletion::Deleted)
                std::fprintf(stderr, "a row was not deleted\n");
        },
        nothing);
    delete admin;
    delete main;
    store::chooseServer(nullptr);
}

// Medians for the sizes, then the big table's median over the small table's and over the
// middle one's (which, like the big one, is bigger than one fetch of the grid).
void print(const char* what, const std::vector<double>& medians) {
    std::printf("%-40s", what);
    for (const double size : medians)
        std::printf(" %9.2f ms", size);
    const double big = medians.back();
    std::printf(" %7.1f x %7.1f x\n", big / std::max(medians.front(), 0.001),
                big / std::max(medians.at(1), 0.001));
}

QtMessageHandler standardHandler = nullptr;

// The offscreen platform cannot pass a window's fixed size on; it says so at every opening.
void quietSizeHints(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!text.contains(QLatin1String("propagateSizeHints")))
        standardHandler(type, context, text);
}

} // namespace

int main(int argc, char* argv[]) {
    standardHandler = qInstallMessageHandler(quietSizeHints);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int big = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    const bool onServer = argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("server");
    std::unique_ptr<quiltest::PgServer> server;
    if (onServer) {
        server = std::make_unique<quiltest::PgServer>();
        if (!server->isUp()) {
            std::fprintf(stderr, "no server: %s\n", qPrintable(server->error()));
            return 1;
        }
        std::printf("on a PostgreSQL server of the benchmark's own, as a training room's seat\n");
    }
    constexpr int kSmall = 100;
    bench::AnsweringDialogs dialogs([](ui::Icon, const QString& text) {
        if (!text.startsWith(QLatin1String("Numeric Test:")))
            std::fprintf(stderr, "box: %s\n", qPrintable(text));
    });
    bench::ReportedEnd end;
    ui::Dialogs::replaceWith(&dialogs);
    ui::ProgramEnd::replaceWith(&end);

    const std::vector<int> sizes{kSmall, 10000, big};
    std::vector<std::unique_ptr<Table>> tables;
    for (const int rows : sizes) {
        tables.push_back(std::make_unique<Table>());
        tables.back()->rows = rows;
        if (!fill(tables.back().get(), server.get()))
            return 1;
    }
    std::vector<Figures> figures(sizes.size());
    for (int round = 0; round < kRounds; ++round) {
        for (size_t i = 0; i < tables.size(); ++i)
            turn(*tables[i], &figures[i]);
    }

    std::printf("\nmedian of %d runs, in ms %15s %12s %12s %9s %9s\n", kRounds * kRepeatsPerRound,
                "100 rows", "10000 rows", qPrintable(QStringLiteral("%1 rows").arg(big)), "big/100",
                "big/10000");
    const auto row = [&figures](const char* what, std::vector<double> Figures::*samples) {
        std::vector<double> medians;
        for (const Figures& size : figures)
            medians.push_back(median(size.*samples));
        print(what, medians);
    };
    row("open the results window", &Figures::results);
    row("open the admin window (records stage)", &Figures::admin);
    row("store a result row, admin window open", &Figures::store);
    row("delete a row in the admin results grid", &Figures::deletion);
    return 0;
}
