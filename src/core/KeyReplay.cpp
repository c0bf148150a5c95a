#include "core/KeyReplay.h"

namespace core {

// Placeholder until the replay lands.
KeyReplay::KeyReplay(const KeyRecord& record) : record(record) {}
const ReplayState& KeyReplay::advanceTo(qint64) {
    return current;
}
qint64 KeyReplay::lastMs() const {
    return 0;
}
void KeyReplay::apply(const KeyEvent&) {}
void KeyReplay::restart() {}
ReplayState replayAt(const KeyRecord& record, qint64 ms) {
    KeyReplay replay(record);
    return replay.advanceTo(ms);
}

} // namespace core
