// The diagnostics log: the destination of the game's error sink. Bad data (a missing row, an
// unreadable table, a wrong script value) is reported here and never shown to the player.
// Messages are kept in memory for tests and tools; with `echo` on (the --verbose flag) they
// are also written to standard error. Warnings are the machine's conditions rather than the
// data's (no audio device): kept apart, so they never count as data diagnostics, and written to
// standard error once each. Owned by the Context; main loop only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::engine {

class DiagnosticsLog {
  public:
    void Report(std::string_view message);
    const std::vector<std::string>& Messages() const { return messages_; }
    bool Contains(std::string_view text) const;  // any message containing `text`
    void Clear() { messages_.clear(); }
    void SetEcho(bool echo) { echo_ = echo; }

    // A condition of the machine the game runs on; the same text again is not repeated.
    void Warn(std::string_view message);
    const std::vector<std::string>& Warnings() const { return warnings_; }

    static DiagnosticsLog& Ins();  // the log of the current context

  private:
    std::vector<std::string> messages_;
    std::vector<std::string> warnings_;
    bool echo_ = false;
};

}  // namespace velmora::engine
