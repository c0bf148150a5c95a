#pragma once

#include <QDialog>
#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace records {

// Whether a step that cannot be stopped halfway has begun: Cancel wins only before it begins,
// the step only if Cancel came not before. Each side asks on its own thread.
class StartGate {
public:
    bool begin() { return settle(kBegun); }
    bool cancel() { return settle(kCancelled); }

private:
    static constexpr int kWaiting = 0, kBegun = 1, kCancelled = 2;
    bool settle(int to) {
        int from = kWaiting;
        return state.compare_exchange_strong(from, to) || from == to;
    }
    std::atomic<int> state{kWaiting};
};

// A step that takes seconds (a large file judged, a large pool stored) runs on a thread of the
// pool while this box, modal over every window, says what is under way; the event loop goes on
// turning, so every window repaints. The step owns what it uses. Once done its outcome is told
// on the event thread, unless the box went first (its owner closed): the outcome is dropped
// then, and the step has done on the store all it does whether or not anybody is told.
class BusyBox : public QDialog {
    Q_OBJECT
public:
    BusyBox(const QString& what, QWidget* owner);

    QLabel* text;
    QPushButton* cancelButton;

    // Offers Cancel (Escape and the box's close as well): stop says whether the step was
    // stopped; then the box goes and its outcome is dropped. When it was not, the box stays
    // and tells tooLate.
    void offerCancel(std::function<bool()> stop, const QString& tooLate);

    template <class T> void run(std::function<T()> step, std::function<void(T)> done);

    void reject() override;

private:
    void finish();

    std::function<bool()> stop;
    QString tooLate;
};

template <class T> void BusyBox::run(std::function<T()> step, std::function<void(T)> done) {
    auto promise = std::make_shared<QPromise<T>>();
    auto* watcher = new QFutureWatcher<T>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, done] {
        T outcome = watcher->result();
        finish();
        done(std::move(outcome));
    });
    watcher->setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, step] {
        promise->addResult(step());
        promise->finish();
    });
    show();
}

} // namespace records
