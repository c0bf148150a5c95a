/*
 * Turns a settings file's bytes into Settings. readIni splits the text into entries, each with its
 * group, key, value and line, and readSettings walks them in file order: [centre] entries go to
 * readCentre, a [store] folder to readFolder, and a [store] server is parsed here with
 * parseServerUri. The first fault met ends the walk and is returned with its line, and a fault
 * from readIni itself is passed on unchanged. Only after every entry is read does it check that
 * server and folder were not both given, since either may come first in the file.
 */
#include "core/SettingsFile.h"

namespace core {
namespace {

const QString kStoreGroup = QStringLiteral("store");
const QString kServerKey = QStringLiteral("server");
const QString kFolderKey = QStringLiteral("folder");
const QString kCentreGroup = QStringLiteral("centre");
const QString kNameKey = QStringLiteral("name");

// The folder of the database file: an absolute path, taken as it is written.
Expected<void, IniFault> readFolder(const IniEntry& entry, Settings* settings) {
    // Any value not starting with "/" is refused, so a relative path never reaches the store. An
    // empty value has no first character, so it gets its own message pointing to an example.
    if (!entry.value.startsWith(QLatin1Char('/')))
        return Unexpected(IniFault{entry.line, entry.value.isEmpty()
                                                   ? QStringLiteral("the folder is empty: give the "
                                                                    "folder of the database file, "
                                                                    "such as "
                                                                    "/var/lib/quil-data-entry")
                                                   : QStringLiteral("the folder must be an "
                                                                    "absolute path, starting with "
                                                                    "/")});
    // A second folder line replaces the first, and folderLine follows it, so the clash message
    // names the line that was kept.
    settings->folder = entry.value;
    settings->folderLine = entry.line;
    return {};
}

// The centre's name, as the reports head their pages with it. A name too long for a heading is
// refused rather than cut, so that no report shows a name the examiner did not write.
Expected<void, IniFault> readCentre(const IniEntry& entry, Settings* settings) {
    // [centre] takes only "name"; any other key fails with that key quoted, so that a misspelt key
    // is never passed over.
    if (entry.key != kNameKey)
        return Unexpected(IniFault{
            entry.line, QStringLiteral("unknown key \"%1\" in [centre]: it knows only \"name\"")
                            .arg(entry.key)});
    if (entry.value.isEmpty())
        return Unexpected(IniFault{entry.line, QStringLiteral("the centre's name is empty: give "
                                                              "a name, or remove the line for "
                                                              "the default")});
    // size() counts UTF-16 units, so a character outside the basic plane counts as two towards the
    // limit of kMaxCentreName.
    if (entry.value.size() > kMaxCentreName)
        return Unexpected(
            IniFault{entry.line, QStringLiteral("the centre's name has %1 characters: at most "
                                                "%2 are taken")
                                     .arg(entry.value.size())
                                     .arg(kMaxCentreName)});
    // A later name line replaces an earlier one; without any, the default from Settings stays.
    settings->centre = entry.value;
    return {};
}

} // namespace

Expected<Settings, IniFault> readSettings(const QByteArray& bytes) {
    const Expected<QList<IniEntry>, IniFault> entries = readIni(bytes);
    // A fault from readIni carries its own line and reason and is returned as it is.
    if (!entries)
        return Unexpected(entries.error());
    Settings settings;
    for (const IniEntry& entry : *entries) {
        // [centre] is handled first, so that the group check below only has to separate [store]
        // from everything else.
        if (entry.group == kCentreGroup) {
            if (const Expected<void, IniFault> read = readCentre(entry, &settings); !read)
                return Unexpected(read.error());
            continue;
        }
        // From here on the entry is known to be in [store].
        if (entry.group != kStoreGroup)
            return Unexpected(
                IniFault{entry.line, QStringLiteral("unknown group [%1]: the settings know "
                                                    "only [store] and [centre]")
                                         .arg(entry.group)});
        // continue skips the server handling below, which assumes every remaining key is "server".
        if (entry.key == kFolderKey) {
            if (const Expected<void, IniFault> read = readFolder(entry, &settings); !read)
                return Unexpected(read.error());
            continue;
        }
        if (entry.key != kServerKey)
            return Unexpected(
                IniFault{entry.line, QStringLiteral("unknown key \"%1\" in [store]: it "
                                                    "knows only \"server\" and \"folder\"")
                                         .arg(entry.key)});
        // Checked before parsing so that an empty value gets a message offering the fallback of
        // removing the line, rather than a parse failure.
        if (entry.value.isEmpty())
            return Unexpected(
                IniFault{entry.line, QStringLiteral("the server is empty: give a URI such as "
                                                    "postgresql://agent@db.example:5432/quil, or "
                                                    "remove the line to store into the file beside "
                                                    "the program")});
        const Expected<ServerUri> server = parseServerUri(entry.value);
        if (!server)
            return Unexpected(
                IniFault{entry.line, QStringLiteral("the server's URI: ") + server.error()});
        // A second server line replaces the first, and serverLine moves with it.
        settings.server = *server;
        settings.serverLine = entry.line;
    }
    // Two stores named at once: whichever were taken, the other's seats would miss the results.
    if (settings.server && !settings.folder.isEmpty())
        return Unexpected(
            IniFault{qMax(settings.serverLine, settings.folderLine),
                     QStringLiteral("[store] names both a server (line %1) and a folder "
                                    "(line %2): give one")
                         .arg(settings.serverLine)
                         .arg(settings.folderLine)});
    // With no entries at all, this is Settings' defaults: no server, an empty folder and the
    // default centre name.
    return settings;
}

} // namespace core
