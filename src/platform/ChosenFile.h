#pragma once

#include "platform/Descriptor.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>

namespace platform {

struct ChosenPlace;

// A file that the user chose (a save dialog's answer, a tool's argument), written whole or not
// at all, with the user's own rights, and never the database: a device for text or a
// QPdfWriter. open() resolves the path by opening it and judges what it opened (see
// resolveChosen): the database, a name of its side files or, with raised ids, anything in its
// folder is refused, whatever chain of links leads there. The bytes go to a new file beside
// the target, made in the target's opened folder; commit() syncs it and renames it over the
// target, keeping an existing file's permission bits; cancelWriting(), a failed write or the
// end of the object removes it and leaves the target as it was. Every name is taken relative
// to the opened folder: a link swapped in after the judgement leads nowhere else.
class ChosenFile final : public QIODevice {
public:
    enum class Existing { Replace, Keep };

    // databaseFile: the database no chosen file may be (empty: none). Keep refuses a file that
    // exists, at open() and again at commit().
    ChosenFile(QString path, QString databaseFile, Existing existing = Existing::Replace);
    ~ChosenFile() override;

    // Only for writing. False with errorString() the reason ("it is the database file itself").
    bool open(OpenMode mode) override;
    bool commit();
    void cancelWriting();
    // Without commit(), the same as cancelWriting().
    void close() override;

    // After open() failed: only because Keep was asked and a file is there.
    bool keptExisting() const { return keptAsItIs; }
    QString path() const { return chosen; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool flushPending();
    bool failWith(const QString& reason);
    void removeTemporary();

    const QString chosen;
    const QString databaseFile;
    const Existing existing;
    std::unique_ptr<ChosenPlace> place;
    Descriptor temporary;
    QByteArray temporaryName;
    QByteArray pending;
    bool failed = false;
    bool keptAsItIs = false;
};

} // namespace platform
