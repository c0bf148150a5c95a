// The Tests window's files: records imported from a CSV file after a preview, exported to one,
// and the check that a test's records fit its form.
#include "records/frmTests.h"

#include "core/ConnectionString.h"
#include "platform/ChosenFile.h"
#include "platform/ProgramFolder.h"
#include "platform/RegularFile.h"
#include "records/frmTestImport.h"
#include "ui/FileChooser.h"
#include "ui/MessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QTableWidget>

namespace {

const QString kTitle = QStringLiteral("Quil's Data Entry");
// Far above a pool of the most records, fields and characters a form allows, and still a size
// the program can hold while it judges the file.
constexpr qsizetype kMostCsvBytes = qsizetype(256) << 20;

// A name a file may take: a test's name without the characters file systems refuse.
QString fileNameOf(const QString& name) {
    QString file = name;
    for (QChar& c : file)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('-');
    return file + QStringLiteral(".csv");
}

QStringList captionsOf(const QList<core::FormField>& form) {
    QStringList captions;
    for (const core::FormField& field : form)
        captions << field.caption;
    return captions;
}

} // namespace

// The file is read with the user's own rights, judged once it is open (a regular file of a size
// the program can hold), before the preview shows it.
void frmTests::importCsv() {
    const QString path = ui::chooseOpenFile(QStringLiteral("Import CSV"), QDir::homePath(), this);
    if (path.isEmpty())
        return;
    QByteArray bytes;
    QString error;
    switch (platform::readRegularFile(path, kMostCsvBytes, &bytes, &error)) {
    case platform::FileRead::Read:
        break;
    case platform::FileRead::Missing:
        return fail(QStringLiteral("The records were not imported."),
                    QStringLiteral("there is no file %1").arg(path));
    case platform::FileRead::Refused:
        return fail(QStringLiteral("The records were not imported."),
                    QStringLiteral("%1 cannot be read: %2").arg(path, error));
    }
    const QString fileName = QFileInfo(path).fileName();
    std::optional<QString> chosen;
    if (const std::optional<core::TestDefinition> test = chosenTest())
        chosen = test->name;
    auto store = [this, fileName](const std::optional<core::TestDefinition>& into,
                                  const core::ImportedPool& pool, const records::Told& told) {
        storeImport(into, pool, fileName, told);
    };
    auto* preview = new frmTestImport(bytes, fileName, tests, chosen, store, this);
    preview->open();
}

// Into a test kept: its records replaced, its content imported from now on. Into a new test:
// the editor opens with the form the file suggests, and stores the records with the test.
void frmTests::storeImport(const std::optional<core::TestDefinition>& into,
                           const core::ImportedPool& pool, const QString& fileName,
                           const records::Told& told) {
    if (!into) {
        core::TestDefinition test;
        test.name = QFileInfo(fileName).completeBaseName().left(core::kMaxNameLength);
        test.fields = core::suggestedForm(pool);
        test.content = core::Content::Imported;
        openEditor(QStringLiteral("New Test from %1").arg(fileName), test, {},
                   int(pool.records.size()), pool.records);
        return told({});
    }
    core::TestDefinition test = *into;
    test.content = core::Content::Imported;
    // The preview judged the records by this test's form.
    storeTest(records::Saving{*into, test, test.name, pool.records, true}, 0, told);
}

// Written whole beside the file chosen and renamed over it, never over the database.
void frmTests::exportCsv() {
    const std::optional<core::TestDefinition> test = chosenTest();
    if (!test)
        return;
    if (test->content == core::Content::Generated)
        return ui::messageBox(ui::Icon::Information,
                              QStringLiteral("\"%1\" makes its numbers at each draw: it has no "
                                             "records to export.")
                                  .arg(test->name),
                              kTitle, this);
    const core::Expected<records::PoolRecords> rows =
        shelf.poolRecords(test->name, 0, core::kMaxPoolRecords);
    if (!rows)
        return fail(QStringLiteral("The records of \"%1\" could not be read.").arg(test->name),
                    rows.error());
    const QString path = ui::chooseSaveFile(QStringLiteral("Export CSV"),
                                            QDir::home().filePath(fileNameOf(test->name)), this);
    if (path.isEmpty())
        return;
    platform::ChosenFile file(path, core::connectionStringA(platform::dataFolder()).databaseFile);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("The records were not exported."),
                    QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
    const QByteArray bytes = core::poolCsv(captionsOf(test->fields), rows.value());
    if (file.write(bytes) != bytes.size() || !file.commit())
        return fail(QStringLiteral("The records were not exported; %1 is as it was.").arg(path),
                    file.errorString());
    ui::messageBox(ui::Icon::Information,
                   QStringLiteral("%1 records of \"%2\" were written to %3.")
                       .arg(rows->size())
                       .arg(test->name, path),
                   kTitle, this);
}
