/*
 * Writes tool messages as lines in the locale's encoding and returns the exit code for each kind
 * of message.
 */
#include "common/ToolOutput.h"

namespace tools {

void print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

int failure(const QString& tool, const QString& message) {
    print(stderr, tool + QStringLiteral(": ") + message);
    return kFailed;
}

int usageError(const QString& tool, const QString& message) {
    print(stderr, tool + QStringLiteral(": ") + message);
    // The second line points to the tool's own --help.
    print(stderr, QStringLiteral("Try '%1 --help' for more information.").arg(tool));
    return kUsage;
}

} // namespace tools
