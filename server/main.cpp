// velmora-saved: the game's save service. Reads its key table, opens its database (a SQLite
// file, or PostgreSQL by address), serves HTTP until TERM or INT, and prints the address it
// listens on as its first line of standard output.

#include <signal.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/storage/file_read.h"
#include "server/http_service.h"
#include "server/key_table.h"
#include "server/save_service.h"
#include "server/save_store.h"

namespace {

using namespace velmora::saved;

constexpr const char* kUsage =
    "Usage: velmora-saved --db PATH|postgresql://... [--port N] [--keys FILE] [--host ADDRESS]\n"
    "                     [--notice FOLDER] [--keep N] [--workers N] [--backlog N] [--help]\n"
    "\n"
    "The game's save service: POST /v1/userGameData/save/ and /v1/userGameData/load/ store and\n"
    "return a game's save data per account (\"Email\") or installation (\"AppUUID\"), and\n"
    "/v1/analytics/event/ records analytics events.\n"
    "\n"
    "  --db PATH|URL   a SQLite file (created when missing; WAL) or a postgresql:// address\n"
    "  --port N        port to listen on (default 8787; 0 picks a free one)\n"
    "  --keys FILE     the games and their service keys' pass phrases, as JSON:\n"
    "                  {\"games\": [{\"GameServiceId\": \"...\", \"Keys\": {\"13\": \"...\"}}]}\n"
    "                  (server/demo-keys.json holds the demo's); without it no game is known\n"
    "  --host ADDRESS  address to bind (default 127.0.0.1; the service speaks plain HTTP, so\n"
    "                  put anything else behind a TLS proxy)\n"
    "  --notice FOLDER serve this folder's files under /notice/\n"
    "  --keep N        uploads kept per game and owner for roll-back (default 5); rolling one\n"
    "                  back is deleting the newest generation of its owner in table uploads\n"
    "  --workers N     connections served at once (default 64)\n"
    "  --backlog N     connections that may wait for a worker (default 256); while more wait,\n"
    "                  requests are answered ConnectionOverflow\n"
    "\n"
    "Exit codes: 0 stopped by TERM or INT, 1 a start-up failure, 2 a usage error.\n";

// The values here stand for options not given. Only database has no usable default, so main
// insists on it.
struct Options {
    std::string database;
    int port = 8787;
    std::string keysFile;
    std::string host = "127.0.0.1";
    std::string noticeFolder;
    int keep = 5;
    int workers = 64;
    int backlog = 256;
};

// The whole text must be a decimal number from low to high, both included: for 0 to 65535, "8787"
// gives 8787, while "", "80x", "+80" and "70000" give none.
std::optional<int> ParseInt(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::mutex g_logMutex;

void Log(std::string_view line) {
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
    // Held for the whole line, so that lines logged by different threads do not mix.
    std::lock_guard lock(g_logMutex);
    std::cerr << stamp << " velmora-saved: " << line << '\n';
}

int Usage(const std::string& problem) {
    std::cerr << "velmora-saved: " << problem << "\n\n" << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        // Help is the one option without a value, so a last argument with nothing after it is an
        // error whether its name is known or not.
        if (i + 1 >= argc) return Usage(std::string(arg) + " needs a value (or is unknown)");
        // Taken as it stands, even when it looks like an option: "--db --help" names a database
        // "--help". An option given twice keeps the later value.
        const std::string_view value = argv[++i];
        if (arg == "--db") {
            options.database = value;
        } else if (arg == "--keys") {
            options.keysFile = value;
        } else if (arg == "--host") {
            options.host = value;
        } else if (arg == "--notice") {
            options.noticeFolder = value;
        } else if (arg == "--port" || arg == "--keep" || arg == "--workers" || arg == "--backlog") {
            // Zero is accepted for --port and --backlog, while --keep and --workers start at 1.
            const auto number = arg == "--port"      ? ParseInt(value, 0, 65535)
                                : arg == "--backlog" ? ParseInt(value, 0, 100000)
                                                     : ParseInt(value, 1, 4096);
            if (!number) {
                return Usage(std::string(arg) + ": not a number in range: " + std::string(value));
            }
            int& target = arg == "--port"      ? options.port
                          : arg == "--keep"    ? options.keep
                          : arg == "--workers" ? options.workers
                                               : options.backlog;
            target = *number;
        } else {
            return Usage("unknown option " + std::string(arg));
        }
    }
    if (options.database.empty()) return Usage("--db is required");

    // Without --keys the table stays empty and the service still starts; a keys file that was
    // named but cannot be read or parsed ends start-up with 1.
    KeyTable keys;
    if (!options.keysFile.empty()) {
        std::string text;
        if (const std::error_code error = velmora::engine::ReadWholeFile(options.keysFile, text)) {
            Log("cannot read the keys file " + options.keysFile + ": " + error.message());
            return 1;
        }
        std::string problem;
        std::optional<KeyTable> parsed = KeyTable::Parse(text, problem);
        if (!parsed) {
            Log("the keys file " + options.keysFile + " is not usable: " + problem);
            return 1;
        }
        keys = std::move(*parsed);
    }
    if (keys.GameCount() == 0) Log("no game in the key table: every request will be refused");

    // TERM and INT go to one watcher thread, which stops the server.
    sigset_t stopSignals;
    // Blocked before the threads below are started, because a thread inherits its creator's mask:
    // otherwise TERM could reach a worker and end the process at once. A signal that arrives
    // before the watcher runs stays pending until sigwait takes it.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);

    // Optional so that construction can sit in the try block while the store lives until main
    // returns.
    std::optional<SaveStore> store;
    try {
        store.emplace(options.database, static_cast<size_t>(options.workers), options.keep);
    } catch (const SqlError& error) {
        // The reason names the file or the host, never an address's password.
        Log(std::string("cannot open the database: ") + error.what());
        return 1;
    }
    // Declared after keys and store but before http, so it is destroyed before what it was built
    // on and after the server whose handlers refer to it.
    const SaveService service(keys, *store, ServiceLimits{}, Log);
    // maxBodyBytes has no command-line option and keeps its default of 8 MiB.
    HttpServiceOptions httpOptions;
    httpOptions.host = options.host;
    httpOptions.port = options.port;
    httpOptions.workers = static_cast<size_t>(options.workers);
    httpOptions.backlog = static_cast<size_t>(options.backlog);
    httpOptions.noticeFolder = options.noticeFolder;
    HttpService http({[&](std::string_view body) { return service.Save(body); },
                      [&](std::string_view body) { return service.Load(body); },
                      [&](std::string_view body) { return service.Analytics(body); }},
                     httpOptions);
    const int port = http.Bind();
    if (port < 0) {
        Log("cannot listen on " + options.host + ":" + std::to_string(options.port));
        return 1;
    }
    // The port is the one Bind returned, so --port 0 shows the real number. std::endl flushes, so
    // a program reading this through a pipe gets the line at once.
    std::cout << "velmora-saved: listening on http://" << options.host << ":" << port << std::endl;
    // A PostgreSQL address can carry a password, so only the kind of database is logged; a SQLite
    // path is logged in full.
    Log(std::string("database: ") +
        (IsPostgresAddress(options.database) ? "PostgreSQL" : "SQLite " + options.database));

    // Started after the last early return, because leaving main with an unjoined std::thread would
    // terminate the process.
    std::thread watcher([&] {
        int received = 0;
        sigwait(&stopSignals, &received);
        Log(received == SIGTERM ? "TERM: stopping" : "INT: stopping");
        http.Stop();
    });
    http.Run();
    // Run also ends when the socket fails; wake the watcher in that case.
    pthread_kill(watcher.native_handle(), SIGTERM);
    // The watcher refers to stopSignals and http, so it has to end before they are destroyed. If
    // it had already taken a signal, the extra TERM stays blocked in it and does not end the
    // process.
    watcher.join();
    return 0;
}
