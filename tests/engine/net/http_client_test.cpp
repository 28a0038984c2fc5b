/*
 * Drives the HTTP client against a scripted loopback server and checks what a caller gets back for
 * whole replies, error statuses, refused addresses, limits, redirects, body sinks and
 * cancellation. Most tests register handlers on the stub, then send through the fixture, which
 * runs loop frames until the callback has fired. The handlers write into locals of the test from
 * the server's side, so the test reads those only after the reply has been delivered. The address
 * table needs neither server nor context, and the lifetime test builds its own so that the client
 * can go away halfway through.
 */
#include "engine/net/http_client.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/context.h"
#include "engine/loop/loop.h"
#include "engine/net/http_stub.h"

namespace velmora::engine {
namespace {

class HttpClientTest : public ::testing::Test {
  protected:
    // Sends and runs frames until the reply is delivered (at most 20 game seconds, which on
    // the virtual clock with a request in flight are about as many wall seconds).
    HttpResponse Fetch(HttpRequest request) {
        std::optional<HttpResponse> reply;
        // The handle has to be a named local: dropping it cancels the request, so it must live
        // until the frames below have run.
        HttpRequestHandle handle =
            client_.Send(std::move(request), [&](const HttpResponse& r) { reply = r; });
        // Holds for refused addresses too: a caller can finish storing its handle before its
        // callback can run.
        EXPECT_FALSE(reply) << "delivered inside Send";
        EXPECT_TRUE(loop_.RunUntil([&] { return reply.has_value(); }, 20.0));
        // After a timeout the default response lets the caller's expectations fail normally
        // instead of reading an empty optional.
        return reply.value_or(HttpResponse{});
    }
    HttpResponse Get(const std::string& path) {
        HttpRequest request;
        request.url = stub_.Url(path);
        return Fetch(std::move(request));
    }

    testing::HttpStub stub_;  // outlives the context, so no request is left half-read
    Context ctx_;
    // Members are initialised in declaration order, so both references must stay below the context
    // that provides the loop and the client.
    Loop& loop_ = Loop::Ins();
    HttpClient& client_ = HttpClient::Ins();
};

// Both bodies are far larger than a single small read, so a client that kept only the first or
// last piece would fail the comparisons.
TEST_F(HttpClientTest, PostCarriesMethodHeadersAndBodyAndTheReplyComesBackWhole) {
    // Starting at "none" keeps an absent Expect header distinct from one that was sent with an
    // empty value.
    std::string seenMethod, seenType, seenBody, seenExpect = "none";
    stub_.server.Post("/echo/", [&](const httplib::Request& req, httplib::Response& res) {
        seenMethod = req.method;
        seenType = req.get_header_value("Content-Type");
        seenBody = req.body;
        if (req.has_header("Expect")) seenExpect = req.get_header_value("Expect");
        res.set_content(std::string(100000, 'r'), "application/json");
    });
    HttpRequest request;
    request.method = "POST";
    request.url = stub_.Url("/echo/");
    request.headers = {{"Content-Type", "application/json"}};
    // 50003 bytes in all; the three non-ASCII bytes at the end would expose a body that was
    // re-encoded or cut by character count.
    request.body = std::string(50000, 'q') + "\xED\x95\x9C";  // larger than one curl buffer
    // Passes a copy, because the request's body is compared with what the server saw further down.
    const HttpResponse response = Fetch(request);
    EXPECT_EQ(response.result, HttpResult::Completed);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, std::string(100000, 'r'));
    EXPECT_FALSE(response.IsHttpError());
    EXPECT_EQ(seenMethod, "POST");
    EXPECT_EQ(seenType, "application/json");
    EXPECT_EQ(seenBody, request.body);
    EXPECT_EQ(seenExpect, "none");  // no 100-continue round trip
    // A delivered request is no longer counted, although nothing here cancelled or released it
    // explicitly.
    EXPECT_EQ(client_.PendingCount(), 0u);
}

// Completed means that the server answered, whatever the status. A 404 is therefore Completed with
// IsHttpError true and the error text "HTTP 404", while a 204 is Completed with an empty error.
TEST_F(HttpClientTest, StatusesOtherThan200AreAnswersAndFrom400OnHttpErrors) {
    stub_.server.Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
        res.status = std::stoi(req.matches[1]);
        // A 204 reply has no body by definition, so none is set for it.
        if (res.status != 204) res.set_content("oops", "text/plain");
    });
    struct Case {
        int status;
        bool httpError;
    };
    for (const Case& c : {Case{204, false}, Case{404, true}, Case{500, true}, Case{503, true}}) {
        SCOPED_TRACE(c.status);
        const HttpResponse response = Get("/status/" + std::to_string(c.status));
        EXPECT_EQ(response.result, HttpResult::Completed);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.IsHttpError(), c.httpError);
        EXPECT_EQ(response.error, c.httpError ? "HTTP " + std::to_string(c.status) : "");
    }
}

TEST(HttpClientRefusal, OnlyHttpAndHttpsAndPlainHttpOnlyToLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // The allowed hosts cover the whole 127.x.x.x range, localhost in either case, and IPv6
    // loopback both plain and as a mapped IPv4 address. The refused ones include names that merely
    // begin like a loopback host, such as 127.0.0.1.example.org, which a prefix comparison would
    // let through. The ftp and gopher entries point at loopback, so they show that the scheme is
    // judged separately from the host.
    const Case cases[] = {
        {"https://saves.example.org/v1/userGameData/save/", true},
        {"http://127.0.0.1:8787/v1/", true},
        {"http://127.45.0.3/", true},
        {"http://localhost:9000/x", true},
        {"http://LOCALHOST/", true},
        {"http://[::1]:8080/", true},
        {"http://[::ffff:127.0.0.1]/", true},
        {"http://saves.example.org/", false},
        {"http://10.0.0.1/", false},
        {"http://127.0.0.1.example.org/", false},
        {"http://localhost.example.org/", false},
        {"http://[::2]/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"gopher://localhost/", false},
        {"not an address", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto refusal = HttpClient::RefusalFor(c.url);
        // The refusal is the reason as text, and no value means allowed; the reason is printed
        // when an address was expected to pass.
        EXPECT_EQ(!refusal.has_value(), c.allowed) << refusal.value_or("");
    }
}

TEST_F(HttpClientTest, ARefusedAddressEndsAsANetworkErrorAtTheNextFrame) {
    HttpRequest request;
    request.url = "http://saves.example.org/v1/";
    const HttpResponse response = Fetch(request);
    EXPECT_EQ(response.result, HttpResult::NetworkError);
    // A failed lookup or connection would be a NetworkError as well; only the text shows that the
    // address rule ended this request.
    EXPECT_NE(response.error.find("loopback"), std::string::npos) << response.error;
}

TEST_F(HttpClientTest, NoServerTimeoutAndOversizeBodiesEndAsNetworkErrorsWithTheirText) {
    stub_.server.Get("/never", stub_.Hold());
    stub_.server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        // One byte over the limit of 2048 set below, while /fits sends exactly 2048 and must
        // complete: the limit is inclusive.
        res.set_content(std::string(2048 + 1, 'b'), "text/plain");
    });
    // A chunked reply announces no total length, so the limit can only be found by counting what
    // arrives: 1000, then 2000, then 3000, which passes 2048 on the third piece.
    stub_.server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            const std::string piece(1000, 'c');
            for (int i = 0; i < 3; ++i)
                if (!sink.write(piece.data(), piece.size())) return false;
            sink.done();
            return true;
        });
    });
    stub_.server.Get("/fits", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(2048, 'f'), "text/plain");
    });
    // The temporary stub is destroyed as the lambda returns, which leaves a port number that was
    // just valid but has no listener of this test behind it.
    const int closedPort = [] {
        testing::HttpStub gone;
        return gone.Port();
    }();
    struct Case {
        std::string url;
        std::string errorContains;  // empty: completes
    };
    // The missing first letter lets the text match both "Connect" and "connect".
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", "onnect"},
        {stub_.Url("/never"), "timed out"},
        {stub_.Url("/big"), "larger than 2048 bytes"},
        {stub_.Url("/big-chunked"), "larger than 2048 bytes"},
        {stub_.Url("/fits"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        HttpRequest request;
        request.url = c.url;
        // Far below the 20 seconds Fetch allows, so the held request ends by the client's own
        // timeout and not by the fixture giving up.
        request.totalTimeout = 0.5;
        request.maxResponseBytes = 2048;
        const HttpResponse response = Fetch(request);
        if (c.errorContains.empty()) {
            EXPECT_EQ(response.result, HttpResult::Completed) << response.error;
            EXPECT_EQ(response.body.size(), 2048u);
        } else {
            EXPECT_EQ(response.result, HttpResult::NetworkError);
            EXPECT_NE(response.error.find(c.errorContains), std::string::npos) << response.error;
        }
    }
}

TEST_F(HttpClientTest, ASinkTakesASuccessfulBodyInPiecesAndAnErrorBodyStaysInTheReply) {
    const std::string large(1u << 20, 'z');
    stub_.server.Get("/large", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(large, "application/octet-stream");
    });
    stub_.server.Get("/redirected", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(stub_.Url("/large"));
    });
    stub_.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("no such bundle", "text/plain");
    });
    struct Case {
        std::string path;
        bool sinkAccepts;
        HttpResult result;
        std::string sunk;  // what the sink received
        std::string body;  // what the reply holds
    };
    // The sink gets only the body of a successful final answer. A 404 body goes into the reply
    // instead, where the caller can read it as an error text, and a sink that returns false ends
    // the transfer as a NetworkError.
    const Case cases[] = {
        {"/large", true, HttpResult::Completed, large, ""},
        {"/redirected", true, HttpResult::Completed, large, ""},  // the redirect's body is not sunk
        {"/missing", true, HttpResult::Completed, "", "no such bundle"},
        {"/large", false, HttpResult::NetworkError, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + (c.sinkAccepts ? "" : " refused"));
        std::string sunk;
        std::thread::id sinkThread;
        HttpRequest request;
        request.url = stub_.Url(c.path);
        // Equal to the body's size, so the limit is reached but not exceeded and cannot be what
        // ends the refused case.
        request.maxResponseBytes = large.size();
        // Called away from the loop's thread, so a sink must not touch state that the loop uses at
        // the same time. Here the captured locals are read only once Fetch has returned.
        request.bodySink = [&](std::span<const uint8_t> piece) {
            sinkThread = std::this_thread::get_id();
            if (c.sinkAccepts) sunk.append(piece.begin(), piece.end());
            return c.sinkAccepts;
        };
        const HttpResponse response = Fetch(request);
        EXPECT_EQ(response.result, c.result) << response.error;
        EXPECT_EQ(sunk.size(), c.sunk.size());
        // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of a megabyte
        // each.
        EXPECT_TRUE(sunk == c.sunk);
        EXPECT_EQ(response.body, c.body);
        // Without sunk data the recorded id may still be the default one, which differs from every
        // running thread and would pass without proving anything.
        if (!c.sunk.empty()) {
            EXPECT_NE(sinkThread, std::this_thread::get_id());
        }
    }
}

TEST_F(HttpClientTest, RedirectsAreFollowedAFewTimesAndEachTargetIsChecked) {
    std::string finalMethod;
    stub_.server.Post("/moved", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(stub_.Url("/target"), 302);
    });
    stub_.server.Post("/kept", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(stub_.Url("/target"), 307);
    });
    // Serves both methods and echoes the body, so the reply shows whether the payload survived the
    // redirect and finalMethod shows how the last request was made.
    const auto target = [&](const httplib::Request& req, httplib::Response& res) {
        finalMethod = req.method;
        res.set_content("arrived:" + req.body, "text/plain");
    };
    stub_.server.Get("/target", target);
    stub_.server.Post("/target", target);
    // Counts down to the target: /hop/2 leads to /hop/1, /hop/0 and /target, which is three
    // redirects; /hop/3 needs a fourth and fails.
    stub_.server.Get("/hop/(\\d+)", [&](const httplib::Request& req, httplib::Response& res) {
        const int left = std::stoi(req.matches[1]);
        res.set_redirect(left == 0 ? stub_.Url("/target")
                                   : stub_.Url("/hop/" + std::to_string(left - 1)));
    });
    stub_.server.Get("/away", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("http://saves.example.org/stolen");
    });
    stub_.server.Get("/file", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/passwd");
    });

    HttpRequest post;
    post.method = "POST";
    post.body = "payload";
    post.url = stub_.Url("/moved");
    HttpResponse response = Fetch(post);
    EXPECT_EQ(response.body, "arrived:");  // a 302 after a POST continues as a GET
    EXPECT_EQ(finalMethod, "GET");
    post.url = stub_.Url("/kept");
    response = Fetch(post);
    EXPECT_EQ(response.body, "arrived:payload");  // a 307 keeps the method and the body
    EXPECT_EQ(finalMethod, "POST");

    struct Case {
        std::string path;
        std::string errorContains;  // empty: arrives
    };
    // The first address is an allowed loopback one in each case, so the last two fail only because
    // the redirect's target goes through the same address rules.
    const Case cases[] = {
        {"/hop/2", ""},  // three redirects
        {"/hop/3", "more than 3 redirects"},
        {"/away", "redirect refused: plain http only to loopback"},
        {"/file", "redirect refused: only http and https"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        response = Get(c.path);
        if (c.errorContains.empty()) {
            EXPECT_EQ(response.body, "arrived:");
        } else {
            EXPECT_EQ(response.result, HttpResult::NetworkError);
            EXPECT_NE(response.error.find(c.errorContains), std::string::npos) << response.error;
        }
    }
}

TEST_F(HttpClientTest, DroppingTheHandleCancelsAndTheCallbackHearsCancelledOnce) {
    stub_.server.Get("/never", stub_.Hold());
    stub_.server.Get("/fast", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("done", "text/plain");
    });
    for (const char* path : {"/never", "/fast"}) {
        SCOPED_TRACE(path);
        // A list rather than a flag, so that a second call of the callback would show up as an
        // extra entry.
        std::vector<HttpResult> results;
        {
            HttpRequest request;
            request.url = stub_.Url(path);
            HttpRequestHandle handle = client_.Send(
                std::move(request), [&](const HttpResponse& r) { results.push_back(r.result); });
            EXPECT_TRUE(handle.Pending());
            // The fast reply may well be back on the worker already: it is not delivered.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // The first frames to run since Send, so nothing could be delivered before the handle was
        // dropped; running several leaves room for a wrong second call to appear.
        loop_.RunFrames(3);
        EXPECT_EQ(results, (std::vector<HttpResult>{HttpResult::Cancelled}));
        EXPECT_EQ(client_.PendingCount(), 0u);
    }
}

TEST(HttpClientLifetime, AClientGoingWithRequestsInFlightCallsNothingAndLeavesHandlesInert) {
    testing::HttpStub stub;
    stub.server.Get("/never", stub.Hold());
    bool called = false;
    // Declared outside the block so that it outlives the context and the client; the stub is older
    // still and keeps the request unanswered.
    HttpRequestHandle handle;
    {
        Context ctx;
        HttpRequest request;
        request.url = stub.Url("/never");
        handle =
            HttpClient::Ins().Send(std::move(request), [&](const HttpResponse&) { called = true; });
        // Lets the request get under way, so the client is destroyed with it in flight.
        Loop::Ins().RunFrames(2);
    }
    EXPECT_FALSE(handle.Pending());
    handle.Cancel();  // the client is gone: nothing to reach
    // Unlike dropping a handle, which reports Cancelled, the client's own end is silent: a
    // callback may capture things that go away together with the context.
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace velmora::engine
