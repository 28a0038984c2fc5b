// A throw-away PostgreSQL server for tests and benchmarks: initialised in a fresh folder under
// the temporary directory, listening on a free 127.0.0.1 port (and a socket in that folder
// only), trusting local connections, fsync off. PostgreSQL refuses to run as root, so as root
// it runs as the unprivileged `nobody`. The binaries come from VELMORA_POSTGRES_BIN (set at
// build time to Debian's /usr/lib/postgresql/<version>/bin).
//
//     std::string error;
//     auto server = velmora::testing::PostgresServer::Start(error);   // null on failure
//     SaveStore store(server->Address(), ...);                        // postgresql://...
//     // the destructor stops the server and removes its folder
//
// `Adopt` takes over one that `velmora_test_postgres start` left running for a ctest fixture.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace velmora::testing {

class PostgresServer {
  public:
    static std::unique_ptr<PostgresServer> Start(std::string& error);
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // postgresql://velmora@127.0.0.1:PORT/postgres
    std::string Address() const;
    const std::filesystem::path& Folder() const { return folder_; }
    // Leaves the server running when this object goes (for a fixture's setup step).
    void Detach() { detached_ = true; }
    // Stops the server started in `folder`; false with `error` set when pg_ctl fails.
    static bool Stop(const std::filesystem::path& folder, std::string& error);

  private:
    PostgresServer(std::filesystem::path folder, int port)
        : folder_(std::move(folder)), port_(port) {}
    std::filesystem::path folder_;
    int port_;
    bool detached_ = false;
};

// The address a ctest fixture's server listens on: read from the file the environment variable
// VELMORA_TEST_POSTGRES_FILE names; empty (with `error`) when there is none.
std::string FixturePostgresAddress(std::string& error);

}  // namespace velmora::testing
