#include "ui/EndProgram.h"

#include "store/ServerThread.h"

#include <cstdio>
#include <cstdlib>

namespace ui {
namespace {

class ProcessEnd final : public ProgramEnd {
public:
    void end(int exitCode) override {
        // Each connection is closed on its own thread; a server's threads end at once when idle.
        store::closeConnectionsAtEnd(std::chrono::milliseconds(500));
        std::fflush(stdout);
        std::fflush(stderr);
        // Leave at once: no window handler may run after this point, and no global destructor
        // may run while windows still exist.
        std::_Exit(exitCode);
    }
};

} // namespace

ProgramEnd& ProgramEnd::real() {
    static ProcessEnd end;
    return end;
}

} // namespace ui
