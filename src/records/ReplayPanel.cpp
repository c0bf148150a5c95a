/*
 * Drives a keystroke replay from a frame timer. load copies the record, builds a replay over the
 * copy and shows moment 0. play saves the clock and the moment shown, and each frame computes the
 * new moment as that moment plus the elapsed clock time times the speed factor. It then advances
 * the replay there through showMoment, which updates the view, the slider, the time and the focus
 * label. Seeking or changing the speed resets the same two values, and clear drops the record and
 * shows a message in place of the fields.
 */
#include "records/ReplayPanel.h"

#include "platform/Clock.h"
#include "records/ReplayView.h"
#include "ui/Accessible.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace records {

namespace {

constexpr int kFrameMs = 16; // about 60 frames a second

QString minutes(qint64 ms) {
    // Negative times show as 0:00; 75,300 ms makes 75 seconds, shown as "1:15".
    const qint64 seconds = std::max<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

qint64 now() {
    return platform::clock().monotonicMilliseconds();
}

} // namespace

ReplayPanel::ReplayPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("replay"));
    playButton = new QPushButton(QStringLiteral("&Play"), this);
    playButton->setObjectName(QStringLiteral("play"));
    speed = new QComboBox(this);
    speed->setObjectName(QStringLiteral("speed"));
    speed->addItem(QStringLiteral("Real speed"), 1);
    speed->addItem(QStringLiteral("2x"), 2);
    speed->addItem(QStringLiteral("4x"), 4);
    position = new QSlider(Qt::Horizontal, this);
    position->setObjectName(QStringLiteral("position"));
    time = new QLabel(this);
    time->setObjectName(QStringLiteral("time"));
    where = new QLabel(this);
    where->setObjectName(QStringLiteral("where"));
    none = new QLabel(this);
    none->setObjectName(QStringLiteral("noReplay"));
    none->setAlignment(Qt::AlignCenter);
    none->setWordWrap(true);
    // Made without a parent because the scroll area takes ownership of it as its widget.
    view = new ReplayView;
    scroller = new QScrollArea(this);
    scroller->setWidget(view);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);

    auto* speedCaption = new QLabel(QStringLiteral("Spee&d"), this);
    speedCaption->setBuddy(speed);
    auto* controls = new QHBoxLayout;
    controls->addWidget(playButton);
    controls->addWidget(speedCaption);
    controls->addWidget(speed);
    controls->addWidget(position, 1);
    controls->addWidget(time);
    auto* column = new QVBoxLayout(this);
    column->addLayout(controls);
    column->addWidget(where);
    column->addWidget(scroller, 1);
    // The fields and the message share the stretch, but load and clear show only one of them at a
    // time.
    column->addWidget(none, 1);

    frames.setTimerType(Qt::PreciseTimer);
    frames.setInterval(kFrameMs);
    connect(&frames, &QTimer::timeout, this, &ReplayPanel::frame);
    connect(playButton, &QPushButton::clicked, this, [this] { playing() ? pause() : play(); });
    // Without this reset, frame would also scale the time already played: 3 s at real speed
    // switched to 4x would jump to 12 s.
    connect(speed, &QComboBox::activated, this, [this] {
        // Faster or slower from the moment shown.
        startedAt = replay ? replay->state().ms : 0;
        startedMs = now();
    });
    // Only the user's moves reach this; showMoment, load and clear block the slider's signals when
    // they set it, so playback doesn't seek itself.
    connect(position, &QSlider::valueChanged, this, [this](int ms) { seek(ms); });
    ui::describe({
        {playButton, QStringLiteral("Play"),
         QStringLiteral("Plays the replay from the moment shown, or pauses it")},
        {speed, QStringLiteral("Replay speed"),
         QStringLiteral("At the speed the agent typed, twice or four times as fast")},
        {position, QStringLiteral("Moment"), QStringLiteral("The moment of the test shown")},
        {time, QStringLiteral("Time"), QStringLiteral("The moment shown and the test's length")},
        {where, QStringLiteral("Focus"),
         QStringLiteral("The record shown and the field with the focus")},
        {view, QStringLiteral("Fields"),
         QStringLiteral("The test's references and fields as the agent saw them")},
    });
    // Starts with nothing loaded and the controls disabled.
    clear(QStringLiteral("Choose one result in the list to replay it."));
}

ReplayPanel::~ReplayPanel() = default;

void ReplayPanel::load(const core::KeyRecord& shown) {
    pause();
    // The view lets go of the old record, and the replay is destroyed, before the record it reads
    // is replaced.
    view->setRecord(nullptr);
    replay.reset();
    record = std::make_unique<core::KeyRecord>(shown);
    replay = std::make_unique<core::KeyReplay>(*record);
    view->setRecord(record.get());
    {
        const QSignalBlocker quiet(position);
        // The slider takes an int, so a record longer than INT_MAX milliseconds is capped there.
        position->setRange(0, int(std::min<qint64>(lastMs(), INT_MAX)));
        position->setValue(0);
    }
    for (QWidget* widget : {static_cast<QWidget*>(playButton), static_cast<QWidget*>(speed),
                            static_cast<QWidget*>(position)})
        widget->setEnabled(true);
    none->hide();
    scroller->show();
    where->show();
    showMoment(0);
}

void ReplayPanel::clear(const QString& why) {
    pause();
    view->setRecord(nullptr);
    replay.reset();
    record.reset();
    for (QWidget* widget : {static_cast<QWidget*>(playButton), static_cast<QWidget*>(speed),
                            static_cast<QWidget*>(position)})
        widget->setEnabled(false);
    {
        const QSignalBlocker quiet(position);
        position->setRange(0, 0);
    }
    time->setText(minutes(0) + QStringLiteral(" / ") + minutes(0));
    scroller->hide();
    where->hide();
    none->setText(why);
    none->show();
}

qint64 ReplayPanel::lastMs() const {
    return replay ? replay->lastMs() : 0;
}

const core::ReplayState& ReplayPanel::state() const {
    // A default state stands in when nothing is loaded, so callers always get a reference.
    static const core::ReplayState nothing;
    return replay ? replay->state() : nothing;
}

int ReplayPanel::factor() const {
    // At least 1, so a speed item without usable data still plays at real speed.
    return std::max(1, speed->currentData().toInt());
}

void ReplayPanel::play() {
    if (!replay)
        return;
    // At the end, from the start again.
    if (replay->state().ms >= lastMs())
        showMoment(0);
    // frame counts from this moment and this clock reading; when the end had been reached, the
    // moment was first reset to 0.
    startedAt = replay->state().ms;
    startedMs = now();
    frames.start();
    playButton->setText(QStringLiteral("&Pause"));
}

void ReplayPanel::pause() {
    frames.stop();
    playButton->setText(QStringLiteral("&Play"));
}

void ReplayPanel::seek(qint64 ms) {
    if (!replay)
        return;
    // An out-of-range moment is clamped to the record's length, and the base is reset so that
    // playing continues from the moment sought.
    showMoment(std::clamp<qint64>(ms, 0, lastMs()));
    startedAt = replay->state().ms;
    startedMs = now();
}

void ReplayPanel::frame() {
    if (!replay) {
        pause();
        return;
    }
    // For example, at 2x, started at 1000 ms and 500 ms of clock time later, the moment is 1000 +
    // 500*2 = 2000.
    const qint64 ms = startedAt + (now() - startedMs) * factor();
    showMoment(std::min(ms, lastMs()));
    // The moment is shown clamped to the end before the timer stops, so the last frame shows the
    // final moment.
    if (ms >= lastMs())
        pause();
}

void ReplayPanel::showMoment(qint64 ms) {
    // Needs a loaded replay; every caller checks for one or has just created one.
    const core::ReplayState& shown = replay->advanceTo(ms);
    view->setState(&shown);
    {
        const QSignalBlocker quiet(position);
        position->setValue(int(std::min<qint64>(ms, INT_MAX)));
    }
    showTime();
    QString text = shown.away ? QStringLiteral("The focus is outside the program.")
                              : QStringLiteral("Field %1 has the focus.").arg(shown.focused + 1);
    // The record position is added only when the key record holds more than one record.
    if (record->records.size() > 1)
        text =
            QStringLiteral("Record %1 of %2. ").arg(shown.record + 1).arg(record->records.size()) +
            text;
    // The label is set only when its text changes, because this runs on every frame while playing.
    if (text != whereShown) {
        whereShown = text;
        where->setText(text);
    }
}

void ReplayPanel::showTime() {
    const QString text = minutes(replay->state().ms) + QStringLiteral(" / ") + minutes(lastMs());
    if (time->text() != text)
        time->setText(text);
}

void ReplayPanel::hideEvent(QHideEvent* event) {
    // Hiding stops the timer so that no frames run while the panel can't be seen.
    pause();
    QWidget::hideEvent(event);
}

} // namespace records
