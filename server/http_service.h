// The save service on HTTP (cpp-httplib): POST /v1/userGameData/save/, /v1/userGameData/load/
// and /v1/analytics/event/ to their handlers, GET /notice/... from a folder when one is given.
// Bound to 127.0.0.1 unless told otherwise. A keep-alive connection holds a worker for its
// life; connections beyond the workers wait in a backlog, and those arriving while the backlog
// is full, like bodies over the size limit, are answered ConnectionOverflow at once (with the
// connection closed) instead of queueing without end.
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "server/save_service.h"

namespace httplib {
class Server;
}

namespace velmora::saved {

struct HttpRoutes {
    std::function<ServiceReply(std::string_view body)> save;
    std::function<ServiceReply(std::string_view body)> load;
    std::function<ServiceReply(std::string_view body)> analytics;  // optional
};

struct HttpServiceOptions {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port
    size_t workers = 64;
    size_t backlog = 256;
    size_t maxBodyBytes = 8u << 20;
    std::filesystem::path noticeFolder;  // empty: no /notice/
};

class HttpService {
  public:
    HttpService(HttpRoutes routes, HttpServiceOptions options);
    ~HttpService();
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    // Binds the socket; the bound port, or -1 when the address cannot be bound.
    int Bind();
    // Serves until Stop (from any thread or a signal watcher).
    void Run();
    void Stop();

  private:
    class Workers;
    HttpRoutes routes_;
    HttpServiceOptions options_;
    std::unique_ptr<httplib::Server> server_;
    std::atomic<size_t> pending_{0};
};

}  // namespace velmora::saved
