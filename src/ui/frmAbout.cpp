/*
 * Builds a fixed-size About window that closes itself. The constructor lays out a background
 * picture, a white rule and six white labels, then prepares a three-second timer without starting
 * it. Form_Load, which the opener must call once the window is shown, raises the window above
 * others and starts that timer. Timer1_Timer then stops the timer, closes the window and emits
 * timedOut. Because the window deletes itself on close, its pointer must not be kept once timedOut
 * has been handled.
 */
#include "ui/frmAbout.h"

#include "ui/Fonts.h"
#include "ui/PictureLabel.h"
#include "ui/Pictures.h"
#include "ui/Zoomed.h"
#include "ui/clsOnTop.h"

#include <QLabel>
#include <QTimer>

frmAbout::frmAbout(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setObjectName(QStringLiteral("frmAbout"));
    // Closing schedules the window's deletion through the event loop, so a closed About window
    // cannot be shown again.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About"));
    // Sizes use the units ui::place takes. The window is 4680 by 2295 of them, as tall as the
    // picture.
    ui::fixSize(*this, QSize(4680, 2295));
    createPicture();
    createLabels();

    // Only Form_Load starts the timer, so a window that never gets Form_Load stays open until it
    // is closed some other way.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, &frmAbout::Timer1_Timer);
}

void frmAbout::createPicture() {
    // The picture is wider than the window; its right part lies outside and is cut off.
    auto* picture = new ui::PictureLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    ui::place(*picture, QRect(0, 0, 8760, 2295));
    picture->setPicture(pictures::aboutBackground);
    Image1 = picture;

    Line1 = new QWidget(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    // One pixel high at 100 percent.
    ui::place(*Line1, QRect(120, 960, 4440, 15));
    Line1->setStyleSheet(QStringLiteral("background: white;"));
    Line1->setAttribute(Qt::WA_StyledBackground);
}

QLabel* frmAbout::whiteLabel(const char* name, QRect twips, const QString& caption) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(QLatin1String(name));
    ui::place(*label, twips);
    // Centred by default; Label5 replaces this alignment and the font after creation.
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ui::useFont(*label, tahoma(8.25));
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

void frmAbout::createLabels() {
    // The title is left-aligned and larger than the other labels, so its alignment and font are
    // set again after whiteLabel.
    Label5 = whiteLabel("Label5", QRect(360, 120, 4215, 855), QStringLiteral("Quil's Data Entry"));
    Label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::useFont(*Label5, palatino(24));
    // The other labels share one column, left 600 and width 3495, with tops at 720, 1080, 1320,
    // 1560 and 1800.
    Label6 = whiteLabel("Label6", QRect(600, 720, 3495, 375),
                        QStringLiteral("\u00A9 TORLENWORKS. All rights reserved."));
    Label1 = whiteLabel("Label1", QRect(600, 1080, 3495, 375),
                        QStringLiteral("Designed and developed by"));
    Label2 = whiteLabel("Label2", QRect(600, 1320, 3495, 375), QStringLiteral("TORLENWORKS"));
    Label3 = whiteLabel("Label3", QRect(600, 1560, 3495, 375),
                        QStringLiteral("torlenworks@example.com"));
    Label4 = whiteLabel("Label4", QRect(600, 1800, 3495, 375), QStringLiteral("Tel. 555-0142"));
}

void frmAbout::Form_Load() {
    onTop().MakeTopMost(this);
    Timer1->start();
}

void frmAbout::Timer1_Timer() {
    // Stopped first, so the timeout runs this only once.
    Timer1->stop();
    close();
    // Emitted after close(): the deletion is deferred, so the object still exists while the
    // signal's receivers run.
    emit timedOut();
}
