/*
 * Runs a throw-away PostgreSQL server in a temporary folder that holds its data, logs and socket.
 * Start creates the data with initdb and launches the server with pg_ctl on a loopback port; Stop
 * shuts it down and deletes the folder. Stop needs only the folder's path, so another process can
 * call it, while the destructor calls it unless the object was detached.
 */
#include "server/support/postgres_server.h"

#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

// Runs `argv` and waits for it, as `nobody` when this process is root; output to `log`.
int RunAs(const std::vector<std::string>& argv, const fs::path& log) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // PostgreSQL refuses to run as root. The groups have to be changed before the user,
        // because after setuid the process no longer has the right to do so.
        if (geteuid() == 0) {
            const passwd* user = getpwnam("nobody");
            if (!user || setgroups(0, nullptr) != 0 || setgid(user->pw_gid) != 0 ||
                setuid(user->pw_uid) != 0) {
                // _exit skips the exit handlers and buffered output that the child copied from the
                // test process.
                _exit(126);
            }
        }
        // Opened after the change of user, so a new log belongs to the user the server runs as. If
        // it cannot be opened, the command still runs.
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait; without the retry the child would be left unreaped and its
    // status lost.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Binds to port 0, which makes the system pick a free port, and reads the choice back. The socket
// is closed again so the server can take the port. Returns -1 on failure.
int FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

// Returns at most the last 2000 bytes, or an empty string when the log cannot be read.
std::string Tail(const fs::path& log) {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

std::string Bin(const char* program) { return std::string(VELMORA_POSTGRES_BIN) + "/" + program; }

}  // namespace

std::unique_ptr<PostgresServer> PostgresServer::Start(std::string& error) {
    std::string pattern = (fs::temp_directory_path() / "velmora-pg-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` holds the real folder name afterwards.
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a temporary folder";
        return nullptr;
    }
    const fs::path folder = pattern;
    // The new folder is open to its owner only, so the commands run as nobody could not enter it
    // otherwise.
    if (geteuid() == 0) {
        const passwd* user = getpwnam("nobody");
        if (!user || chown(folder.c_str(), user->pw_uid, user->pw_gid) != 0) {
            error = "cannot hand " + folder.string() + " to the user nobody";
            fs::remove_all(folder);
            return nullptr;
        }
    }
    const fs::path log = folder / "server.log";
    if (RunAs({Bin("initdb"), "-D", (folder / "data").string(), "-U", "velmora", "--auth=trust",
               "-E", "UTF8", "--no-locale", "--no-sync"},
              log) != 0) {
        error = "initdb failed: " + Tail(log);
        fs::remove_all(folder);
        return nullptr;
    }
    // A port found free may be taken before the server binds it: try a few.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int port = FreeLoopbackPort();
        // The socket goes into the server's own folder rather than a system one. Syncing is turned
        // off for speed, as the data need not survive a crash.
        const std::string settings = "-p " + std::to_string(port) + " -k " + folder.string() +
                                     " -c listen_addresses=127.0.0.1 -c fsync=off"
                                     " -c synchronous_commit=off -c full_page_writes=off"
                                     " -c max_connections=300";
        if (RunAs({Bin("pg_ctl"), "-D", (folder / "data").string(), "-l", log.string(), "-o",
                   settings, "-w", "-t", "60", "start"},
                  folder / "pg_ctl.log") == 0) {
            return std::unique_ptr<PostgresServer>(new PostgresServer(folder, port));
        }
    }
    error = "the PostgreSQL server did not start: " + Tail(log);
    fs::remove_all(folder);
    return nullptr;
}

bool PostgresServer::Stop(const fs::path& folder, std::string& error) {
    const bool stopped = RunAs({Bin("pg_ctl"), "-D", (folder / "data").string(), "-m", "fast", "-w",
                                "-t", "60", "stop"},
                               folder / "pg_ctl.log") == 0;
    // The log's tail must be taken before the folder, and the log with it, is removed. The folder
    // goes even when the stop failed.
    if (!stopped) error = "pg_ctl stop failed: " + Tail(folder / "pg_ctl.log");
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return stopped;
}

PostgresServer::~PostgresServer() {
    if (detached_) return;
    std::string ignored;
    Stop(folder_, ignored);
}

std::string PostgresServer::Address() const {
    return "postgresql://velmora@127.0.0.1:" + std::to_string(port_) + "/postgres";
}

// Only the first line of the file is the address. On failure the result is empty and `error` says
// why.
std::string FixturePostgresAddress(std::string& error) {
    const char* file = std::getenv("VELMORA_TEST_POSTGRES_FILE");
    if (!file) {
        error = "VELMORA_TEST_POSTGRES_FILE is not set (run the test through ctest)";
        return {};
    }
    std::ifstream in(file);
    std::string address;
    std::getline(in, address);
    if (address.empty()) error = std::string("no PostgreSQL address in ") + file;
    return address;
}

}  // namespace velmora::testing
