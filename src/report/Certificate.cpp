/*
 * Builds certificates of passing results from the store and writes them out as one-page PDFs. Both
 * readers fetch the store's seal secret first, then walk the passing results through
 * store::readPassingResults with a callback. certificateOf turns a row into a Certificate: it
 * computes the net speed from the stored texts and seals the row's key and texts under the secret
 * into its code. latestCertificate keeps the last row the walk yields within the filter's period,
 * while certificateWithCode stops at the first row whose recomputed code matches. paintCertificate
 * lays out the page, and writeCertificate paints it through a PDF writer onto the chosen file,
 * committing only once the writer is gone.
 */
#include "report/Certificate.h"

#include "core/ResultSeal.h"
#include "core/Speed.h"
#include "platform/ChosenFile.h"
#include "platform/DateText.h"
#include "report/Report.h"
#include "report/ReportPainter.h"
#include "report/ShownText.h"
#include "store/SealTable.h"
#include "store/SealedResults.h"

#include <QPdfWriter>

namespace report {
namespace {

// The code is computed here from the secret, the row's key and all its texts as read now; it is
// never read from the store.
Certificate certificateOf(const store::SealedResult& row, const QByteArray& secret) {
    const auto text = [&row](const QString& column) { return row.text(column); };
    Certificate made;
    made.centre = centreName();
    made.key = row.key;
    made.agent = text(QStringLiteral("Name"));
    made.test = text(QStringLiteral("Test"));
    made.date = text(QStringLiteral("Date"));
    made.time = text(QStringLiteral("Time"));
    made.accuracy = text(QStringLiteral("Accuracy"));
    made.passKph = text(store::kPassKphColumn);
    made.passAccuracy = text(store::kPassAccuracyColumn);
    // The net speed is optional; when speedOf gives none, netText prints "not kept" in its place.
    made.netKph = core::speedOf(text(QStringLiteral("Keystroke")),
                                text(store::kNetKeystrokesColumn), text(store::kMillisecondsColumn))
                      .net;
    made.code = core::sealCode(core::resultSeal(secret, row.key, row.texts));
    return made;
}

QString netText(const Certificate& c) {
    return c.netKph ? QString::number(*c.netKph) : QStringLiteral("not kept");
}

// Only the marks that are set are named: a stored pass KPH of 1000 with no pass accuracy gives
// "net KPH at least 1000", and neither set gives "none set".
QString marksText(const Certificate& c) {
    QStringList marks;
    if (!c.passKph.isEmpty())
        marks << QStringLiteral("net KPH at least %1").arg(isolated(c.passKph));
    if (!c.passAccuracy.isEmpty())
        marks << QStringLiteral("accuracy at least %1 %").arg(isolated(c.passAccuracy));
    return marks.isEmpty() ? QStringLiteral("none set") : marks.join(QStringLiteral(", "));
}

} // namespace

QString certificateLine(const Certificate& c) {
    return QStringLiteral("%1, %2, %3 %4, accuracy %5 %, net KPH %6")
        .arg(controlsShown(c.agent), controlsShown(c.test), controlsShown(c.date),
             controlsShown(c.time), controlsShown(c.accuracy), netText(c));
}

core::Expected<std::optional<Certificate>> latestCertificate(store::Access& access,
                                                             const Filter& filter) {
    // Without the secret no code can be made, so the reader fails before any row is read.
    const store::Expected<QByteArray> secret = store::readSealSecret(access);
    if (!secret)
        return core::Unexpected(secret.error().text);
    std::optional<store::SealedResult> latest;
    platform::DateTextReader dates;
    const store::Expected<void> read = store::readPassingResults(
        access, {filter.agent, filter.test, {}, false}, [&](const store::SealedResult& row) {
            const std::optional<QDate> day = dates.date(row.text(QStringLiteral("Date")));
            // With a period set, a row whose Date cannot be read is skipped, and so is one before
            // from or after to; both ends are inclusive. Returning true keeps the walk going
            // either way.
            if (filter.hasPeriod() &&
                (!day || (filter.from && *day < *filter.from) || (filter.to && *day > *filter.to)))
                return true;
            // Each accepted row overwrites the one before, so the result is the last row the walk
            // yields.
            latest = row;
            return true;
        });
    if (!read)
        return core::Unexpected(read.error().text);
    // No row qualified: that is a success with no certificate, not an error.
    if (!latest)
        return std::optional<Certificate>();
    return std::optional<Certificate>(certificateOf(*latest, *secret));
}

core::Expected<std::optional<Certificate>> certificateWithCode(store::Access& access,
                                                               const QString& code) {
    const store::Expected<QByteArray> secret = store::readSealSecret(access);
    if (!secret)
        return core::Unexpected(secret.error().text);
    std::optional<Certificate> found;
    const store::Expected<void> read =
        store::readPassingResults(access, {}, [&](const store::SealedResult& row) {
            // The code is rebuilt for every row until one matches, so a search reads and seals
            // rows one by one.
            const Certificate made = certificateOf(row, *secret);
            // The made code goes through readSealCode to take the same form as the caller's code;
            // a made code that does not read back never matches.
            const core::Expected<QString, QString> madeCode = core::readSealCode(made.code);
            if (madeCode && core::sameCode(*madeCode, code))
                found = made;
            // Returning false as soon as something is found ends the walk at the first match.
            return !found;
        });
    if (!read)
        return core::Unexpected(read.error().text);
    return found;
}

void paintCertificate(QPagedPaintDevice& device, const Certificate& c) {
    // Each call below places its text under the one before, so the order of the calls is the order
    // on the page.
    ReportPainter page(device);
    page.title(isolated(c.centre));
    page.gap(6);
    page.line(QStringLiteral("Certificate"), 22, true);
    page.gap(4);
    page.line(QStringLiteral("This certifies that"), 11);
    page.line(isolated(c.agent), 18, true);
    page.line(QStringLiteral("passed the test"), 11);
    page.line(isolated(c.test), 16, true);
    page.gap(6);
    page.line(QStringLiteral("Date: %1 %2").arg(isolated(c.date), isolated(c.time)), 11);
    page.line(QStringLiteral("Accuracy: %1 %").arg(isolated(c.accuracy)), 11);
    page.line(QStringLiteral("Net KPH: %1").arg(netText(c)), 11);
    page.line(QStringLiteral("Judged by the marks: %1").arg(marksText(c)), 11);
    page.gap(4);
    page.signature(QStringLiteral("Examiner's signature"));
    page.gap(10);
    page.line(QStringLiteral("Verification code"), 10, true);
    page.line(c.code, 16, true);
    page.paragraph(QStringLiteral("Anyone with the centre's store can check that this result is "
                                  "stored unchanged with the command"),
                   9);
    // On a line of its own: a wrapped code would break at one of its dashes.
    page.line(QStringLiteral("quil-report --verify %1").arg(c.code), 10);
}

bool writeCertificate(platform::ChosenFile& file, const Certificate& certificate, QString* error) {
    const QString path = file.path();
    // A file the caller has already opened is written as it is; only a closed one is opened here.
    if (!file.isOpen() && !file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    {
        // The writer lives in its own block, so it and all painting on it are finished before the
        // file is committed.
        QPdfWriter pdf(&file);
        pdf.setTitle(QStringLiteral("Certificate, ") + controlsShown(certificate.agent));
        pdf.setCreator(QStringLiteral("Quil's Data Entry"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(20, 20, 20, 15), QPageLayout::Millimeter);
        pdf.setResolution(600);
        paintCertificate(pdf, certificate);
    }
    // Commit puts the written file in place only now that the page is whole; on failure the reason
    // comes from the file.
    if (!file.commit()) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace report
