// Runs the save service `velmora-saved` as a child process on a free 127.0.0.1 port, for tests
// that talk to it over HTTP (the game's cloud save end to end, the service's own HTTP tests).
//
//     velmora::testing::SavedProcess service;
//     std::string error;
//     ASSERT_TRUE(service.Start({.database = folder / "saves.db"}, error)) << error;
//     // service.Url() is "http://127.0.0.1:PORT"; point the game at it with
//     // VELMORA_SERVICE_URL. The demo's keys file is used unless `keys` says otherwise.
//     service.Stop();  // TERM, then waits; also done by the destructor
//
// The service's log (standard error) goes to `Log()`, a file beside the database, so a test
// can read it. Link the CMake target velmora_test_saved_process.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::testing {

struct SavedOptions {
    std::string database{};  // a SQLite file path or a postgresql:// address
    std::filesystem::path keys = VELMORA_SAVED_DEMO_KEYS;
    std::filesystem::path log{};  // default: a temporary file
    std::vector<std::string> extraArguments{};
};

class SavedProcess {
  public:
    SavedProcess() = default;
    ~SavedProcess();
    SavedProcess(const SavedProcess&) = delete;
    SavedProcess& operator=(const SavedProcess&) = delete;

    // Starts the service and waits (up to 20 s) for the line naming its port.
    bool Start(const SavedOptions& options, std::string& error);
    // TERM and wait; the exit status (-1 when not running or killed by a signal).
    int Stop();

    int Port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const std::filesystem::path& Log() const { return log_; }
    std::string LogText() const;

  private:
    pid_t pid_ = -1;
    int port_ = -1;
    std::filesystem::path log_;
};

// Runs velmora-saved with `arguments` to its end; its exit status, output in `output`.
int RunSaved(const std::vector<std::string>& arguments, std::string& output);

}  // namespace velmora::testing
