#pragma once

// A passing result's certificate: one page that names the centre, the agent, the test, the
// result and the marks it was judged by, with a code that anyone holding the store's secret
// can check against the stored row (core/ResultSeal.h).
#include "core/Expected.h"
#include "report/ReportRows.h"
#include "store/Access.h"

#include <QString>
#include <optional>

class QPagedPaintDevice;
namespace platform {
class ChosenFile;
}

namespace report {

// What a certificate shows: the stored texts as they stand, the net speed computed from them,
// and the code.
struct Certificate {
    QString centre;
    qint64 key = 0;
    QString agent, test, date, time, accuracy, passKph, passAccuracy;
    std::optional<qint64> netKph;
    QString code;
};

// The one line that says which result a certificate is of, for a window or standard output.
QString certificateLine(const Certificate& certificate);

// The latest passing result (by key) of the filter's agent in its test, within its period,
// with its code under the store's secret; none when there is none. Fails, saying why, when the
// store cannot be read or holds no secret.
core::Expected<std::optional<Certificate>> latestCertificate(store::Access& access,
                                                             const Filter& filter);

// The passing result whose code is code (as core::readSealCode gives it), stored unchanged;
// none when no result has it. Fails, saying why, when the store cannot be read or holds no
// secret.
core::Expected<std::optional<Certificate>> certificateWithCode(store::Access& access,
                                                               const QString& code);

// Paints the certificate's page onto device.
void paintCertificate(QPagedPaintDevice& device, const Certificate& certificate);

// Writes the certificate to the chosen file (opened here unless it is) as a one-page PDF (A4
// upright), replacing the file only once it is whole. False with *error.
bool writeCertificate(platform::ChosenFile& file, const Certificate& certificate, QString* error);

} // namespace report
