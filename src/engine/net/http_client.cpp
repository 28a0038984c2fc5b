/*
 * Sends HTTP requests from the main thread, runs them through curl's multi interface on one worker
 * thread, and calls the completions back on the main thread. Send queues a request under the mutex
 * and wakes the worker; Run starts it, follows redirects through Finish and Start, and puts the
 * reply in the finished list. Deliver, a frame hook, takes the replies and runs their callbacks.
 * Refusals and cancellations reach it through a main-thread list instead. Handles refer weakly to
 * the shared core, so they may outlive the client.
 */
#include "engine/net/http_client.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/loop/loop.h"

namespace velmora::engine {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kIdlePollMs = 1000;            // the worker's longest sleep without news
constexpr long kSinkPieceBytes = 256 << 10;  // curl's buffer for a request with a bodySink

// At least 1, because curl reads a timeout of 0 as its default or as no limit: 2.5 gives 2500,
// while 0.0004 or a negative remainder gives 1.
long Milliseconds(double seconds) { return std::max(1L, static_cast<long>(seconds * 1000.0)); }

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Judges the text of the host, with no name lookup: localhost in any letter case, an IPv4 address
// starting with 127, its IPv4-mapped IPv6 form, or ::1, bracketed or not.
bool IsLoopbackHost(std::string host) {
    if (Lower(host) == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) != 1) return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

// One part of a parsed URL, or "" when it has none.
std::string UrlPart(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text) return {};
    std::string result(text);
    curl_free(text);
    return result;
}

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// State shared by the client, its handles and the worker thread. The pending map and the
// locally finished list belong to the main thread; the queues under `mutex` are the hand-over
// between the two threads.
struct HttpRequestHandle::Core {
    // An entry lives from Send until Deliver takes its callback; a cancelled one stays until its
    // Cancelled reply is delivered.
    struct Pending {
        HttpClient::Callback onDone;
        bool cancelled = false;
    };
    using Finished = std::vector<std::pair<uint64_t, HttpResponse>>;

    // A request on the worker, one easy handle per hop of its redirects.
    struct Transfer {
        uint64_t id = 0;
        HttpRequest request;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string body;
        size_t received = 0;  // body bytes of this hop
        bool sinkRefused = false;
        char errorText[CURL_ERROR_SIZE] = {};
        bool tooLarge = false;
        int redirects = 0;
        SteadyClock::time_point deadline;
    };

    Loop* loop = nullptr;

    // Main thread only.
    std::unordered_map<uint64_t, Pending> pending;
    Finished local;  // refusals and cancellations, delivered at the next frame
    // Starts at 1 and only counts up, so the 0 of an empty handle matches no request and a late
    // reply cannot hit a newer one.
    uint64_t nextId = 1;

    std::mutex mutex;
    std::condition_variable finishedReady;
    std::vector<std::pair<uint64_t, HttpRequest>> submitted;  // under mutex
    std::vector<uint64_t> cancelled;                          // under mutex
    Finished finished;                                        // under mutex
    bool stop = false;                                        // under mutex

    // While the worker runs, the main thread touches this only through curl_multi_wakeup, which
    // may be called from another thread.
    CURLM* multi = nullptr;
    std::thread worker;

    void Cancel(uint64_t id);
    void Run();  // the worker thread

    // Worker thread only.
    std::vector<std::unique_ptr<Transfer>> active;
    bool Start(Transfer& transfer);
    std::optional<HttpResponse> Finish(Transfer& transfer, CURLcode code);
    static size_t Write(char* data, size_t size, size_t count, void* user);
};

// The callback still runs, with Cancelled, in the next Deliver rather than inside this call. A
// repeated cancel, or one after the callback was taken, does nothing. The worker is told too, so
// that it drops the transfer.
void HttpRequestHandle::Core::Cancel(uint64_t id) {
    auto it = pending.find(id);
    if (it == pending.end() || it->second.cancelled) return;
    it->second.cancelled = true;
    HttpResponse response;
    response.result = HttpResult::Cancelled;
    response.error = "request cancelled";
    local.emplace_back(id, std::move(response));
    {
        std::lock_guard lock(mutex);
        cancelled.push_back(id);
    }
    curl_multi_wakeup(multi);
}

// The flags set before returning 0 tell Finish whether the limit or the sink ended the transfer,
// since curl reports both as the same write error.
size_t HttpRequestHandle::Core::Write(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Checked before anything is stored or passed on, and for a sink too: with a limit of 1000 and
    // 900 received, a piece of 200 gives 1100 and is rejected whole.
    if (transfer.received + bytes > transfer.request.maxResponseBytes) {
        transfer.tooLarge = true;
        return 0;  // curl ends the transfer with a write error
    }
    transfer.received += bytes;
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    // Only a 2xx body goes to the sink; redirect pages and error texts are collected in body, so
    // the receiver does not take them for content.
    if (transfer.request.bodySink && status >= 200 && status < 300) {
        if (transfer.request.bodySink({reinterpret_cast<const uint8_t*>(data), bytes}))
            return bytes;
        transfer.sinkRefused = true;
        return 0;
    }
    if (transfer.body.empty()) {
        // One buffer of the announced size instead of doubling: a large body is not copied
        // (and held twice) as it grows.
        curl_off_t announced = -1;
        if (curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) ==
                CURLE_OK &&
            announced > 0 && static_cast<uint64_t>(announced) <= transfer.request.maxResponseBytes)
            transfer.body.reserve(static_cast<size_t>(announced));
    }
    transfer.body.append(data, bytes);
    return bytes;
}

// Runs for the first request and again from Finish for each redirect. The transfer must already be
// at its final address, since curl keeps pointers to it, its errorText and its request body. On
// false the easy handle and headers may still be set, so the caller must release them.
bool HttpRequestHandle::Core::Start(Transfer& transfer) {
    const HttpRequest& request = transfer.request;
    // Each hop gets only what is left of the total: with 30 s allowed and 12 s used, about 18000
    // ms.
    const double remaining =
        std::chrono::duration<double>(transfer.deadline - SteadyClock::now()).count();
    transfer.easy = curl_easy_init();
    if (!transfer.easy) return false;
    transfer.body.clear();
    transfer.received = 0;
    transfer.errorText[0] = '\0';
    CURL* easy = transfer.easy;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Small requests go out at once, not held back for the acknowledgement of the last write.
    curl_easy_setopt(easy, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, one hop at a time, so each target is checked like the first.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(request.connectTimeout));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(remaining));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Core::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    // A streamed body is handed over in large pieces: fewer, cheaper calls of the sink.
    if (request.bodySink) curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kSinkPieceBytes);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(request.maxResponseBytes));
    // The easy handle that used the old list was cleaned up before this call. curl does not copy
    // the list, so the new one stays in the transfer until release.
    curl_slist_free_all(transfer.headers);
    transfer.headers = nullptr;
    for (const auto& [name, value] : request.headers)
        transfer.headers = curl_slist_append(transfer.headers, (name + ": " + value).c_str());
    // No "Expect: 100-continue" round trip before a larger body.
    transfer.headers = curl_slist_append(transfer.headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
    const std::string method = request.method;
    if (method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        // POSTFIELDS below makes curl send a POST; CUSTOMREQUEST only replaces the method word, so
        // PUT goes out with the same body handling.
        if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
    }
    return curl_multi_add_handle(multi, easy) == CURLM_OK;
}

// Turns an ended hop into the reply, or follows a redirect and returns nullopt, after which the
// same Transfer runs on under a new easy handle. The two flags are tested before curl's code,
// because a refused or oversized body also arrives as a curl error and would get a vaguer text.
std::optional<HttpResponse> HttpRequestHandle::Core::Finish(Transfer& transfer, CURLcode code) {
    HttpResponse response;
    if (transfer.sinkRefused) {
        response.error = "the body was refused by its receiver";
        return response;
    }
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        response.error =
            "response larger than " + std::to_string(transfer.request.maxResponseBytes) + " bytes";
        return response;
    }
    if (code != CURLE_OK) {
        response.error = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(code);
        return response;
    }
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    const char* location = nullptr;
    // curl gives an absolute URL even for a relative Location header. The string belongs to the
    // easy handle, so it must be copied to request.url before the cleanup below.
    curl_easy_getinfo(transfer.easy, CURLINFO_REDIRECT_URL, &location);
    if (IsRedirect(status) && location) {
        // Counts hops already followed, so exactly kMaxRedirects are allowed and the next one
        // fails.
        if (transfer.redirects >= HttpClient::kMaxRedirects) {
            response.error =
                "more than " + std::to_string(HttpClient::kMaxRedirects) + " redirects";
            return response;
        }
        if (auto refusal = HttpClient::RefusalFor(location)) {
            response.error = "redirect refused: " + *refusal;
            return response;
        }
        if (SteadyClock::now() >= transfer.deadline) {
            response.error = "timed out following a redirect";
            return response;
        }
        ++transfer.redirects;
        transfer.request.url = location;
        // As browsers do: 303, and 301/302 after a POST, continue as a GET without the body.
        if (status == 303 ||
            ((status == 301 || status == 302) && transfer.request.method == "POST")) {
            transfer.request.method = "GET";
            transfer.request.body.clear();
        }
        // Run has already removed this handle from multi, so it can be cleaned up directly.
        curl_easy_cleanup(transfer.easy);
        transfer.easy = nullptr;
        if (Start(transfer)) return std::nullopt;
        response.error = "could not start a request";
        return response;
    }
    response.result = HttpResult::Completed;
    response.status = status;
    response.body = std::move(transfer.body);
    if (status >= 400) response.error = "HTTP " + std::to_string(status);
    return response;
}

// Each round takes the queued work, lets curl progress, hands over replies and sleeps in
// curl_multi_poll. A wakeup sent while the worker is busy makes the next poll return at once, so a
// request queued mid-round does not wait out kIdlePollMs.
void HttpRequestHandle::Core::Run() {
    const auto release = [this](Transfer& transfer) {
        if (transfer.easy) {
            curl_multi_remove_handle(multi, transfer.easy);
            curl_easy_cleanup(transfer.easy);
            transfer.easy = nullptr;
        }
        curl_slist_free_all(transfer.headers);
        transfer.headers = nullptr;
    };
    for (;;) {
        std::vector<std::pair<uint64_t, HttpRequest>> incoming;
        std::vector<uint64_t> dropped;
        {
            std::lock_guard lock(mutex);
            if (stop) break;
            incoming.swap(submitted);
            dropped.swap(cancelled);
        }
        Finished done;
        for (auto& [id, request] : incoming) {
            auto transfer = std::make_unique<Transfer>();
            transfer->id = id;
            transfer->deadline =
                SteadyClock::now() + std::chrono::milliseconds(Milliseconds(request.totalTimeout));
            transfer->request = std::move(request);
            if (Start(*transfer)) {
                active.push_back(std::move(transfer));
            } else {
                release(*transfer);
                HttpResponse response;
                response.error = "could not start a request";
                done.emplace_back(id, std::move(response));
            }
        }
        // Must come after the incoming loop: a request sent and cancelled within one round is then
        // found in active. In the other order its cancellation would be used up and the transfer
        // would run on.
        for (uint64_t id : dropped) {
            auto it = std::find_if(active.begin(), active.end(),
                                   [id](const auto& transfer) { return transfer->id == id; });
            if (it == active.end()) continue;
            release(**it);
            active.erase(it);
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        std::vector<Transfer*> ended;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            // Read before the removal below, which invalidates message.
            const CURLcode code = message->data.result;
            curl_multi_remove_handle(multi, message->easy_handle);
            if (auto response = Finish(*transfer, code)) {
                done.emplace_back(transfer->id, std::move(*response));
                ended.push_back(transfer);
            }
        }
        if (!done.empty()) {
            {
                std::lock_guard lock(mutex);
                for (auto& item : done) finished.push_back(std::move(item));
            }
            finishedReady.notify_all();
            loop->WakeFromAnyThread();
        }
        // The replies are on their way before their handles are cleaned up.
        for (Transfer* transfer : ended) {
            release(*transfer);
            std::erase_if(active, [transfer](const auto& t) { return t.get() == transfer; });
        }
        curl_multi_poll(multi, nullptr, 0, kIdlePollMs, nullptr);
    }
    // The easy handles must leave multi before the destructor calls curl_multi_cleanup. These
    // requests get no reply.
    for (auto& transfer : active) release(*transfer);
    active.clear();
}

HttpRequestHandle::HttpRequestHandle(HttpRequestHandle&& other) noexcept
    : core_(std::move(other.core_)), id_(std::exchange(other.id_, 0)) {}

HttpRequestHandle& HttpRequestHandle::operator=(HttpRequestHandle&& other) noexcept {
    if (this != &other) {
        Cancel();
        core_ = std::move(other.core_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

// Dropping the handle cancels the request, so a caller must keep it for as long as the reply is
// wanted.
HttpRequestHandle::~HttpRequestHandle() { Cancel(); }

void HttpRequestHandle::Cancel() {
    if (auto core = core_.lock()) core->Cancel(id_);
    core_.reset();
    id_ = 0;
}

bool HttpRequestHandle::Pending() const {
    const auto core = core_.lock();
    if (!core) return false;
    const auto it = core->pending.find(id_);
    return it != core->pending.end() && !it->second.cancelled;
}

// loop and multi are set before the thread starts, since Run uses both without a lock. The
// worker's raw core pointer stays valid because the destructor joins the thread before core_ is
// released.
HttpClient::HttpClient() : core_(std::make_shared<HttpRequestHandle::Core>()) {
    InitCurlOnce();
    core_->loop = &Loop::Ins();
    core_->multi = curl_multi_init();
    core_->worker = std::thread([core = core_.get()] { core->Run(); });
    core_->loop->AddFrameHook([this] { Deliver(); }, this);
}

// The hook captures this, so it is removed first. multi may be cleaned up only after the join,
// when the worker has released its transfers. Callbacks still pending are not called.
HttpClient::~HttpClient() {
    core_->loop->RemoveHooks(this);
    {
        std::lock_guard lock(core_->mutex);
        core_->stop = true;
    }
    curl_multi_wakeup(core_->multi);
    core_->worker.join();
    curl_multi_cleanup(core_->multi);
}

HttpClient& HttpClient::Ins() { return Context::Current().Service<HttpClient>(); }

std::optional<std::string> HttpClient::RefusalFor(std::string_view url) {
    CURLU* parsed = curl_url();
    if (!parsed) return "could not parse the address";
    const std::string text(url);
    std::optional<std::string> refusal;
    if (curl_url_set(parsed, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        refusal = "not a valid address";
    } else {
        const std::string scheme = Lower(UrlPart(parsed, CURLUPART_SCHEME));
        if (scheme != "http" && scheme != "https")
            refusal = "only http and https addresses are requested, not '" + scheme + "'";
        else if (scheme == "http" && !IsLoopbackHost(UrlPart(parsed, CURLUPART_HOST)))
            refusal = "plain http only to loopback hosts; use https";
    }
    curl_url_cleanup(parsed);
    return refusal;
}

// The callback does not run inside this call, even for a refused address: that reply waits in
// local for the next Deliver, so callers see one order of events.
HttpRequestHandle HttpClient::Send(HttpRequest request, Callback onDone) {
    HttpRequestHandle::Core& core = *core_;
    const uint64_t id = core.nextId++;
    core.pending.emplace(id, HttpRequestHandle::Core::Pending{std::move(onDone)});
    if (auto refusal = RefusalFor(request.url)) {
        HttpResponse response;
        response.error = std::move(*refusal);
        core.local.emplace_back(id, std::move(response));
    } else {
        {
            std::lock_guard lock(core.mutex);
            core.submitted.emplace_back(id, std::move(request));
        }
        curl_multi_wakeup(core.multi);
    }
    return HttpRequestHandle(core_, id);
}

// Includes cancelled requests until Deliver has taken their callback.
size_t HttpClient::PendingCount() const { return core_->pending.size(); }

// Holds the mutex only while collecting replies, not during callbacks, which may therefore call
// Send or Cancel. A worker's reply that comes after its request was answered as cancelled finds no
// entry and is dropped.
void HttpClient::Deliver() {
    HttpRequestHandle::Core& core = *core_;
    if (core.pending.empty()) return;
    HttpRequestHandle::Core::Finished batch;
    // Taken as a whole, so entries that callbacks add to local wait for the next frame instead of
    // growing the batch being walked.
    batch.swap(core.local);
    {
        std::unique_lock lock(core.mutex);
        // On a virtual clock a frame takes no wall time: wait up to one step for a reply so
        // game time and the network's time advance together.
        if (batch.empty() && core.finished.empty() && !core.loop->GetClock().IsRealTime()) {
            // A step of 1/60 s waits at most about 16.7 ms; the clamp keeps the limit between 1
            // and 100 ms.
            const auto step =
                std::chrono::duration<double>(std::clamp(core.loop->DeltaTime(), 0.001, 0.1));
            core.finishedReady.wait_for(lock, step, [&] { return !core.finished.empty(); });
        }
        for (auto& item : core.finished) batch.push_back(std::move(item));
        core.finished.clear();
    }
    for (auto& [id, response] : batch) {
        auto it = core.pending.find(id);
        if (it == core.pending.end()) continue;
        // A cancelled request answers with its Cancelled entry, whatever the worker brought.
        if (it->second.cancelled && response.result != HttpResult::Cancelled) continue;
        // Moved out and erased before the call: the callback may call Send, which can rehash
        // pending and invalidate the iterator, and a Cancel from inside finds nothing.
        Callback onDone = std::move(it->second.onDone);
        core.pending.erase(it);
        if (!onDone) continue;
        try {
            onDone(response);
        } catch (const std::exception& e) {
            DiagnosticsLog::Ins().Report(std::string("HTTP completion failed: ") + e.what());
        } catch (...) {
            DiagnosticsLog::Ins().Report("HTTP completion failed: unknown exception");
        }
    }
}

}  // namespace velmora::engine
