#include "ui/Dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>
#include <utility>

namespace ui {
namespace {

QMessageBox::Icon qtIcon(Icon icon) {
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

QWidget* ownerOr(QWidget* parent) {
    return parent ? parent : QApplication::activeWindow();
}

// The kinds of file the program suggests, by their extensions.
QString kindOfFile(const QString& suffix) {
    static const std::pair<QLatin1String, QLatin1String> kinds[] = {
        {QLatin1String("csv"), QLatin1String("CSV files")},
        {QLatin1String("pdf"), QLatin1String("PDF files")},
        {QLatin1String("txt"), QLatin1String("Text files")}};
    for (const auto& [extension, kind] : kinds)
        if (suffix.compare(extension, Qt::CaseInsensitive) == 0)
            return QStringLiteral("%1 (*.%2)").arg(kind, extension);
    return {};
}

// The width a window manager's title bar needs for title: the title in the system's title
// font, bold as most draw it, and beside it the window's icon and its three buttons, each about
// as wide as the bar is high, with a margin at each end.
int titleBarWidth(const QString& title) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    constexpr int kIconAndButtons = 4;
    constexpr int kPadding = 6;
    return metrics.horizontalAdvance(title) + kIconAndButtons * (metrics.height() + kPadding) +
           2 * metrics.height();
}

// Qt sizes a message box to its text, and to its title only in a face and with room of its
// own: a short text left the title cut short by the window manager. The box is widened to its
// title bar (within its screen), its text and buttons left as they are.
class TitledMessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent* event) override {
        const bool handled = QMessageBox::event(event);
        // The box sets its own fixed size on these.
        if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest ||
            event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            fitTitle();
        return handled;
    }

private:
    void fitTitle() {
        if (!isVisible() || !layout())
            return;
        int wanted = titleBarWidth(windowTitle());
        if (const QScreen* shown = screen())
            wanted = std::min(wanted, shown->availableGeometry().width());
        if (width() >= wanted)
            return;
        QLayout* grid = layout();
        grid->activate();
        const int height = grid->hasHeightForWidth() ? grid->totalHeightForWidth(wanted)
                                                     : grid->totalMinimumSize().height();
        setFixedSize(wanted, height);
    }
};

class ModalDialogs final : public Dialogs {
public:
    void message(Icon icon, const QString& text, const QString& title, QWidget* parent) override {
        TitledMessageBox box(qtIcon(icon), title, text, QMessageBox::Ok, ownerOr(parent));
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        box.exec();
    }

    Answer retryOrCancel(Icon icon, const QString& text, const QString& title,
                         QWidget* parent) override {
        TitledMessageBox box(qtIcon(icon), title, text, QMessageBox::Retry | QMessageBox::Cancel,
                             ownerOr(parent));
        box.setDefaultButton(QMessageBox::Retry);
        box.setEscapeButton(QMessageBox::Cancel);
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        return box.exec() == QMessageBox::Retry ? Answer::Retry : Answer::Cancel;
    }

    Answer yesOrNo(Icon icon, const QString& text, const QString& title, QWidget* parent) override {
        TitledMessageBox box(qtIcon(icon), title, text, QMessageBox::Yes | QMessageBox::No,
                             ownerOr(parent));
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }

    QString chooseSaveFile(const QString& title, const QString& suggestedPath,
                           QWidget* parent) override {
        // What QFileDialog::getSaveFileName shows, kept above the main window: the suggested
        // file's kind first, and the extension it adds to a name typed without one.
        const QString suffix = QFileInfo(suggestedPath).suffix();
        QStringList filters{QStringLiteral("All files (*)")};
        if (const QString kind = kindOfFile(suffix); !kind.isEmpty())
            filters.prepend(kind);
        QFileDialog dialog(ownerOr(parent), title, suggestedPath);
        dialog.setNameFilters(filters);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(suffix);
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return dialog.selectedFiles().value(0);
    }

    QString chooseOpenFile(const QString& title, const QString& folder, QWidget* parent) override {
        QFileDialog dialog(ownerOr(parent), title, folder);
        dialog.setNameFilters({kindOfFile(QStringLiteral("csv")), QStringLiteral("All files (*)")});
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return dialog.selectedFiles().value(0);
    }
};

QString iconName(Icon icon) {
    switch (icon) {
    case Icon::Information:
        return QStringLiteral("information");
    case Icon::Exclamation:
        return QStringLiteral("exclamation");
    case Icon::Critical:
        return QStringLiteral("critical");
    }
    return {};
}

} // namespace

Dialogs& Dialogs::real() {
    static ModalDialogs dialogs;
    return dialogs;
}

void AnsweredDialogs::message(Icon icon, const QString& text, const QString& title, QWidget*) {
    write(iconName(icon) + QStringLiteral(" box"), title, text, QStringLiteral("OK"));
}

Answer AnsweredDialogs::retryOrCancel(Icon icon, const QString& text, const QString& title,
                                      QWidget*) {
    write(iconName(icon) + QStringLiteral(" question"), title, text, QStringLiteral("Cancel"));
    return Answer::Cancel;
}

Answer AnsweredDialogs::yesOrNo(Icon icon, const QString& text, const QString& title, QWidget*) {
    write(iconName(icon) + QStringLiteral(" question"), title, text, QStringLiteral("No"));
    return Answer::No;
}

QString AnsweredDialogs::chooseSaveFile(const QString& title, const QString& suggestedPath,
                                        QWidget*) {
    const QString chosen = std::exchange(saveAnswer, QString());
    write(QStringLiteral("save dialog"), title, suggestedPath,
          chosen.isEmpty() ? QStringLiteral("no file") : chosen);
    return chosen;
}

QString AnsweredDialogs::chooseOpenFile(const QString& title, const QString& folder, QWidget*) {
    write(QStringLiteral("open dialog"), title, folder, QStringLiteral("no file"));
    return {};
}

void AnsweredDialogs::write(const QString& kind, const QString& title, const QString& text,
                            const QString& answer) {
    QString body = text;
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    body.replace(QLatin1Char('\n'), QLatin1String("\n    "));
    const QString block = QStringLiteral("quil-data-entry: %1 \"%2\", answered %3:\n    %4\n")
                              .arg(kind, title, answer, body);
    const QByteArray bytes = block.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
    std::fflush(out);
}

} // namespace ui
