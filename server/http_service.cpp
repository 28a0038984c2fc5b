/*
 * Serves the save service's handlers over cpp-httplib with its own pool of worker threads. The
 * constructor only configures the server; Bind then opens the socket and Run serves on it, so they
 * have to be called in that order. httplib hands each accepted connection to Workers as a task,
 * and pending_ counts the tasks no thread has taken yet. The POST routes read that count to choose
 * between calling their handler and answering ConnectionOverflow.
 */
#include "server/http_service.h"

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora::saved {

// The server's connection workers, counting the connections that wait for one.
class HttpService::Workers final : public httplib::TaskQueue {
  public:
    // The threads start in the constructor body, when mutex_, wake_ and tasks_ below are already
    // built; started from the initialiser list, Work could use them too early.
    Workers(size_t count, std::atomic<size_t>& pending) : pending_(pending) {
        for (size_t i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
    }

    void enqueue(std::function<void()> task) override {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            // Raised under the lock that Work takes to pop, so the unsigned count is not lowered
            // before it was raised.
            ++pending_;
        }
        wake_.notify_one();
    }

    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        // Work empties the queue before it returns, so this waits for queued connections too.
        for (std::thread& thread : threads_) thread.join();
    }

  private:
    void Work() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
                if (tasks_.empty()) return;  // stopping, nothing left
                task = std::move(tasks_.front());
                tasks_.pop_front();
                --pending_;
            }
            // Runs outside the lock: a keep-alive connection can occupy this call for long, and
            // the other threads must still reach the queue.
            task();
        }
    }

    std::atomic<size_t>& pending_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
};

HttpService::HttpService(HttpRoutes routes, HttpServiceOptions options)
    : routes_(std::move(routes)),
      options_(std::move(options)),
      server_(std::make_unique<httplib::Server>()) {
    httplib::Server& server = *server_;
    const size_t workers = options_.workers > 0 ? options_.workers : 1;
    server.new_task_queue = [this, workers] { return new Workers(workers, pending_); };
    server.set_payload_max_length(options_.maxBodyBytes);
    server.set_read_timeout(10, 0);
    server.set_write_timeout(10, 0);
    server.set_keep_alive_max_count(10000);
    // A reply's headers and body are separate small writes: without this the body waits for
    // the client's delayed acknowledgement of the headers, some 40 ms an exchange.
    server.set_tcp_nodelay(true);

    auto overflow = [](httplib::Response& res) {
        res.status = 200;
        res.set_header("Connection", "close");
        res.set_content(SaveService::ResponseBody(ServiceResult::ConnectionOverflow),
                        "application/json");
    };
    auto route = [this, overflow](const std::function<ServiceReply(std::string_view)>& handler) {
        // handler refers to the std::function inside routes_, not to a copy, so routes_ must
        // outlive the server's use of it.
        return [this, overflow, &handler](const httplib::Request& req, httplib::Response& res) {
            // Checked per request, by the worker serving it: with a backlog of 256, 256 waiting
            // connections still pass and 257 give ConnectionOverflow.
            if (pending_.load() > options_.backlog) return overflow(res);
            const ServiceReply reply = handler(req.body);
            res.status = reply.status;
            if (!reply.body.empty()) res.set_content(reply.body, "application/json");
        };
    };
    server.Post("/v1/userGameData/save/", route(routes_.save));
    server.Post("/v1/userGameData/load/", route(routes_.load));
    if (routes_.analytics) server.Post("/v1/analytics/event/", route(routes_.analytics));
    // A body over the limit is refused before it is read: answered like a crowd.
    server.set_error_handler([overflow](const httplib::Request&, httplib::Response& res) {
        if (res.status == 413) overflow(res);
    });
    if (!options_.noticeFolder.empty()) {
        server.set_mount_point("/notice", options_.noticeFolder.string());
    }
}

HttpService::~HttpService() { Stop(); }

int HttpService::Bind() {
    if (options_.port == 0) return server_->bind_to_any_port(options_.host);
    return server_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
}

void HttpService::Run() { server_->listen_after_bind(); }

void HttpService::Stop() { server_->stop(); }

}  // namespace velmora::saved
