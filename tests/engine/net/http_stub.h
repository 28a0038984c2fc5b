// A scripted HTTP server on a free loopback port for the client's tests: each test registers
// the answers it needs on `server`. `Hold` answers nothing until the stub goes (a service that
// never answers); the destructor releases held requests, stops the server and joins it.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace velmora::engine::testing {

class HttpStub {
  public:
    HttpStub() {
        // One request per connection: stopping never waits for an idle client's keep-alive.
        server.set_keep_alive_max_count(1);
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HttpStub() { Stop(); }
    HttpStub(const HttpStub&) = delete;
    HttpStub& operator=(const HttpStub&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path = "") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // A handler that keeps the request open until the stub stops.
    httplib::Server::Handler Hold() {
        return [this](const httplib::Request&, httplib::Response&) {
            std::unique_lock lock(mutex_);
            released_.wait(lock, [this] { return releasing_; });
        };
    }

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            releasing_ = true;
        }
        released_.notify_all();
        if (thread_.joinable()) {
            server.stop();
            thread_.join();
        }
    }

    httplib::Server server;

  private:
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool releasing_ = false;
};

}  // namespace velmora::engine::testing
