// A program that writes one chosen file as the program does, for the tests that install it
// with raised ids.
//   chosen_writer DATABASE FILE
// Exits 0 when FILE was written, 1 with the reason on stderr when it was refused.
#include "platform/ChosenFile.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fputs("usage: chosen_writer DATABASE FILE\n", stderr);
        return 2;
    }
    platform::ChosenFile file(args[2], args[1]);
    if (!file.open(QIODevice::WriteOnly) || file.write("written by chosen_writer\n") < 0 ||
        !file.commit()) {
        std::fprintf(stderr, "%s\n", qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
