#pragma once
// A progress bar on stderr for long renders, drawn only on a terminal.
#include <cstdint>

namespace host {

class Progress {
public:
    Progress(uint64_t total_frames, double sample_rate);
    ~Progress() { finish(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void show(uint64_t frames_done);
    // Clears the bar so that what follows starts on a clean line.
    void finish();

private:
    uint64_t total_;
    bool enabled_;
    int last_percent_ = -1;
};

}  // namespace host
