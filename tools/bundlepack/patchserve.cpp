// patchserve: serves a folder over HTTP on 127.0.0.1, for trying the game's patch server with
// the layout bundlepack writes:  patchserve build/release/patch 8765
// Runs until interrupted. Exit codes: 1 the port cannot be opened, 2 usage.
#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3 || !std::filesystem::is_directory(argv[1])) {
        std::fputs("usage: patchserve FOLDER PORT\n  serves FOLDER on http://127.0.0.1:PORT\n",
                   stderr);
        return 2;
    }
    const int port = std::atoi(argv[2]);
    httplib::Server server;
    server.set_mount_point("/", argv[1]);
    // A reply's headers and body are separate small writes: without this the body waits for
    // the client's delayed acknowledgement of the headers, some 40 ms an exchange.
    server.set_tcp_nodelay(true);
    server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
        std::printf("%d %s\n", response.status, request.path.c_str());
        std::fflush(stdout);
    });
    std::printf("patchserve: %s on http://127.0.0.1:%d\n", argv[1], port);
    std::fflush(stdout);
    if (!server.listen("127.0.0.1", port)) {
        std::fprintf(stderr, "patchserve: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    return 0;
}
