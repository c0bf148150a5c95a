// The program's message boxes as they show: never narrower than a window manager's title bar
// needs for their titles, their texts and buttons as given. Run at the system's scale and at 2.
#include "ui/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>

namespace {

// What a title bar holds besides the title: the window's icon and three buttons, each as wide
// as the title's line is high with a little padding, and a line's height at each end; the
// title in the system's title font, bold as window managers mostly draw it.
int titleBarNeeds(const QString& title) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + 4 * (metrics.height() + 6) + 2 * metrics.height();
}

struct Shown {
    int width = 0;
    QString text;
    QStringList buttons;
    bool labelFits = false;
};

// The box as it shows, then answered.
Shown whileShown(const std::function<void()>& open) {
    Shown shown;
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown.width = box->width();
        shown.text = box->text();
        for (QAbstractButton* button : box->buttons())
            shown.buttons << button->text();
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        shown.labelFits = label && label->height() >= label->heightForWidth(label->width());
        box->reject();
    });
    open();
    return shown;
}

} // namespace

class MessageBoxTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void neverNarrowerThanItsTitle_data();
    void neverNarrowerThanItsTitle();
};

void MessageBoxTest::initTestCase() {
    ui::Dialogs::replaceWith(nullptr);
}

void MessageBoxTest::neverNarrowerThanItsTitle_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("question");
    QTest::newRow("a test's summary") << "Quil's Data Entry"
                                      << "Finish!\r\n\r\nDate: 12/10/2026\r\nAgent: Al B. Co\r\n"
                                         "Test: Numeric\r\nErrors: 0\r\nAccuracy: 100\r\n"
                                         "KeyStroke: 80"
                                      << false;
    QTest::newRow("a short text") << "Quil's Data Entry"
                                  << "Ok" << false;
    QTest::newRow("the agents' windows") << "TORLENWORKS"
                                         << "New Agent Added! Good Luck!" << false;
    QTest::newRow("the admin refusal") << "Close"
                                       << "Incorrect Admin Password" << false;
    QTest::newRow("a question") << "Quil's Data Entry"
                                << "The result could not be stored." << true;
    QTest::newRow("a title longer than the screen")
        << QStringLiteral("Quil's Data Entry ").repeated(20) << "Ok" << false;
}

void MessageBoxTest::neverNarrowerThanItsTitle() {
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, question);
    ui::Dialogs& dialogs = ui::Dialogs::real();
    const Shown shown = whileShown([&] {
        if (question)
            dialogs.retryOrCancel(ui::Icon::Exclamation, text, title, nullptr);
        else
            dialogs.message(ui::Icon::Information, text, title, nullptr);
    });
    const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
    const int needed = std::min(titleBarNeeds(title), screen);
    QVERIFY2(shown.width >= needed,
             qPrintable(QStringLiteral("%1 < %2").arg(shown.width).arg(needed)));
    QVERIFY(shown.width <= screen);
    QCOMPARE(shown.text, text);
    QVERIFY(shown.labelFits);
    QCOMPARE(shown.buttons.size(), question ? 2 : 1);
}

QTEST_MAIN(MessageBoxTest)
#include "tst_messagebox.moc"
