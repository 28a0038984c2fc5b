// The HTTP client: requests with a method, headers and a body run on libcurl's multi interface
// in one worker thread; every completion is delivered on the main thread, from a frame hook of
// the loop, so the frame never waits for the network. A context service (`HttpClient::Ins()`).
//
// Every request has a connect and a total timeout (an expired one ends as a network error with
// curl's text), a response size limit (a larger body ends as a network error), TLS verification
// and at most kMaxRedirects redirects. Only http and https are sent, and plain http only to
// loopback hosts, for the first address and every redirect. Dropping the returned handle (its
// owner going away) cancels the request, which then completes as Cancelled.
//
// On a virtual clock (tests, headless runs) a frame with a request in flight waits up to one
// frame step of wall time for a reply, so game-time waits measure the network as a player
// would; on a real-time clock the worker wakes the loop when a reply is ready, from its idle
// sleep or its sleep to the next frame's slot, so the next frame delivers it at once.
//
// Usage:
//   engine::HttpRequest request;
//   request.method = "POST";
//   request.url = "https://example.org/v1/thing/";
//   request.headers = {{"Content-Type", "application/json"}};
//   request.body = json;
//   handle_ = engine::HttpClient::Ins().Send(std::move(request),
//                                            [this](const engine::HttpResponse& response) {
//       if (response.result == engine::HttpResult::Completed && response.status == 200) ...
//   });
// Keep `handle_` as long as the reply is wanted; destroying it cancels the request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::engine {

struct HttpRequest {
    static constexpr size_t kDefaultMaxResponseBytes = 16u * 1024u * 1024u;
    static constexpr double kDefaultConnectTimeout = 10.0;  // wall seconds
    static constexpr double kDefaultTotalTimeout = 30.0;    // wall seconds, redirects included

    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    double connectTimeout = kDefaultConnectTimeout;
    double totalTimeout = kDefaultTotalTimeout;
    size_t maxResponseBytes = kDefaultMaxResponseBytes;
    // When set, the body of a 2xx answer goes to this function piece by piece as it arrives,
    // on the client's worker thread (other requests wait while it runs), instead of into
    // HttpResponse::body: a large download is never held in memory. Answering false ends the
    // request as a network error.
    std::function<bool(std::span<const uint8_t> piece)> bodySink;
};

enum class HttpResult {
    Completed,     // the server answered; `status` says how (see IsHttpError)
    NetworkError,  // no answer: refused address, connection, TLS, timeout, size limit
    Cancelled,     // the handle was dropped before the reply was delivered
};

struct HttpResponse {
    HttpResult result = HttpResult::NetworkError;
    long status = 0;    // HTTP status of the last answer; 0 without one
    std::string body;   // the whole body of a completed request (empty with a bodySink)
    std::string error;  // what went wrong: curl's text, the refusal, or "HTTP 500 ..."
    // An answer with a status of 400 or more: the server's error.
    bool IsHttpError() const { return result == HttpResult::Completed && status >= 400; }
};

class HttpClient;

// Owns one request in flight: destroying or cancelling it cancels the request. Main thread.
class HttpRequestHandle {
  public:
    HttpRequestHandle() = default;
    HttpRequestHandle(HttpRequestHandle&& other) noexcept;
    HttpRequestHandle& operator=(HttpRequestHandle&& other) noexcept;
    HttpRequestHandle(const HttpRequestHandle&) = delete;
    HttpRequestHandle& operator=(const HttpRequestHandle&) = delete;
    ~HttpRequestHandle();

    // Cancels the request if it has not been delivered; its callback then gets Cancelled at the
    // next delivery. Nothing when already delivered or empty.
    void Cancel();
    bool Pending() const;  // sent and not delivered yet

  private:
    friend class HttpClient;
    struct Core;
    HttpRequestHandle(std::weak_ptr<Core> core, uint64_t id) : core_(std::move(core)), id_(id) {}
    std::weak_ptr<Core> core_;
    uint64_t id_ = 0;
};

class HttpClient {
  public:
    using Callback = std::function<void(const HttpResponse&)>;
    static constexpr int kMaxRedirects = 3;

    HttpClient();   // starts the worker and the delivery hook on the current loop
    ~HttpClient();  // stops the worker; undelivered callbacks are dropped without a call
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    static HttpClient& Ins();  // the client of the current context

    // Starts the request; `onDone` runs exactly once on the main thread, never inside Send.
    [[nodiscard]] HttpRequestHandle Send(HttpRequest request, Callback onDone);
    size_t PendingCount() const;  // requests sent and not delivered yet

    // Why `url` may not be requested ("plain http only to loopback hosts", ...); nullopt
    // when it may.
    static std::optional<std::string> RefusalFor(std::string_view url);

  private:
    void Deliver();  // the frame hook: hands finished requests to their callbacks

    std::shared_ptr<HttpRequestHandle::Core> core_;
};

}  // namespace velmora::engine
