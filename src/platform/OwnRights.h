#pragma once

namespace platform {

// While one lives, the calling thread opens, makes, renames and removes files with the rights
// of the user who started the program, not with the ids an install with the setuid or setgid
// bit raised. Linux checks file access against ids of each thread's own (its file-system ids),
// so other threads keep theirs. Nothing changes in a program without raised ids.
class OwnRights {
public:
    OwnRights();
    ~OwnRights();
    OwnRights(const OwnRights&) = delete;
    OwnRights& operator=(const OwnRights&) = delete;

private:
    bool lowered = false;
};

} // namespace platform
