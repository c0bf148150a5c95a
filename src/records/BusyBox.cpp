#include "records/BusyBox.h"

#include "ui/Fonts.h"
#include "ui/Zoomed.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace records {

BusyBox::BusyBox(const QString& what, QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("busy"));
    setWindowTitle(QStringLiteral("Quil's Data Entry"));
    setWindowModality(Qt::ApplicationModal);
    // Over the preview and the editor, which stay on top themselves.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    ui::useFont(*this, tahoma(8.25));
    text = new QLabel(what, this);
    text->setObjectName(QStringLiteral("text"));
    text->setWordWrap(true);
    // No measure of how far a single statement has gone: the bar only shows that it goes on.
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0);
    cancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    cancelButton->hide();
    connect(cancelButton, &QPushButton::clicked, this, &BusyBox::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    auto* column = new QVBoxLayout(this);
    column->addWidget(text);
    column->addWidget(bar);
    column->addLayout(buttons);
    ui::sizeFreely(*this, QSize(320, 100), QSize(420, 120));
}

void BusyBox::offerCancel(std::function<bool()> given, const QString& late) {
    stop = std::move(given);
    tooLate = late;
    cancelButton->show();
}

// Never closed under a step but by Cancel honoured.
void BusyBox::reject() {
    if (!stop || !cancelButton->isEnabled())
        return;
    if (!stop()) {
        text->setText(text->text() + QLatin1Char('\n') + tooLate);
        cancelButton->setEnabled(false);
        return;
    }
    finish();
}

void BusyBox::finish() {
    hide();
    deleteLater();
}

} // namespace records
