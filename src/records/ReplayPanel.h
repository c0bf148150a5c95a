#pragma once

#include "core/KeyReplay.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;

namespace records {

class ReplayView;

// A replay of one result's record: its fields filling key by key at real speed, twice or four
// times as fast, with Play and Pause, the moment shown on a slider and as "m:ss / m:ss". Each
// frame (about 60 a second while playing) applies only the events since the frame before;
// the frames stop while paused or hidden.
class ReplayPanel : public QWidget {
    Q_OBJECT
public:
    explicit ReplayPanel(QWidget* parent = nullptr);
    ~ReplayPanel() override;

    QPushButton* playButton;
    QComboBox* speed; // Real speed, 2x, 4x
    QSlider* position;
    QLabel* time;
    QLabel* where; // the record shown, the field with the focus
    QLabel* none;  // shown instead when there is nothing to replay
    ReplayView* view;

    // The record to replay, shown at its start; a record that is not one, or none, says why.
    void load(const core::KeyRecord& record);
    void clear(const QString& why);

    bool playing() const { return frames.isActive(); }
    void play();
    void pause();
    // Shows the moment ms (from the test's start), playing on from there when playing.
    void seek(qint64 ms);
    qint64 lastMs() const;
    const core::ReplayState& state() const;

    // One frame: the moment the clock has reached, shown (the timer's step).
    void frame();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void showMoment(qint64 ms);
    void showTime();
    int factor() const;

    std::unique_ptr<core::KeyRecord> record; // before the replay, which reads it
    std::unique_ptr<core::KeyReplay> replay;
    QTimer frames;
    qint64 startedMs = 0; // the clock when play began (or the speed changed)
    qint64 startedAt = 0; // the moment shown then
    QString whereShown;
    QScrollArea* scroller;
};

} // namespace records
