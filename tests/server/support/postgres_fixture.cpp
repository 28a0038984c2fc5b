// velmora_test_postgres start|stop FILE: the ctest fixture's set-up and clean-up steps. start
// runs a throw-away PostgreSQL server and writes its address and folder to FILE; stop stops
// the server FILE names and removes FILE.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "server/support/postgres_server.h"

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[1]) != "start" && std::string(argv[1]) != "stop")) {
        std::cerr << "usage: velmora_test_postgres start|stop FILE\n";
        return 2;
    }
    const std::filesystem::path file = argv[2];
    std::string error;
    if (std::string(argv[1]) == "start") {
        const auto server = velmora::testing::PostgresServer::Start(error);
        if (!server) {
            std::cerr << error << '\n';
            return 1;
        }
        std::ofstream out(file);
        out << server->Address() << '\n' << server->Folder().string() << '\n';
        if (!out) {
            std::cerr << "cannot write " << file << '\n';
            return 1;
        }
        server->Detach();
        std::cout << "PostgreSQL at " << server->Address() << '\n';
        return 0;
    }
    std::ifstream in(file);
    std::string address, folder;
    std::getline(in, address);
    std::getline(in, folder);
    if (folder.empty()) {
        std::cerr << "no server recorded in " << file << '\n';
        return 0;  // nothing was started
    }
    const bool stopped = velmora::testing::PostgresServer::Stop(folder, error);
    std::filesystem::remove(file);
    if (!stopped) std::cerr << error << '\n';
    return stopped ? 0 : 1;
}
