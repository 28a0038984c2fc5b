// cloud_bench's part (a), the save service: 32 concurrent clients, each a keep-alive connection of
// its own
//       installation, doing save + load of a 40 KB save (about 110 KB of payload text) for a
//       few seconds; requests per second and p99 latency on SQLite and on PostgreSQL (a
//       throw-away server), each as a ratio to the same HTTP server answering the same replies
//       from memory (target for SQLite: at most 2x on both).
// Prints one line per measurement and the ratios. cloud_bench.cpp runs it before its parts.
#include "cloud_bench_service.h"

#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server/http_service.h"
#include "server/key_table.h"
#include "server/save_service.h"
#include "server/save_store.h"
#include "server/support/postgres_server.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora::saved;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 32;
constexpr auto kRunTime = std::chrono::seconds(4);
// Counts raw save bytes. The JSON text is longer, since each byte becomes one to three digits and
// a comma.
constexpr size_t kSaveBytes = 40 * 1024;
// Must equal the GameServiceId inside kKeys, just as the KeyID 13 sent by Request must have an
// entry there.
constexpr const char* kGameId = "6f1c2a9e-3b7d-4e58-9a21-c4d0b8e7f315";
constexpr const char* kKey = "ZcqC8uPRsNLPiQzgnmuss+36jsTYKTeDzfRDSc2lUaYHj1JBKjmwQVgbS5wqutxO";
constexpr const char* kKeys =
    R"({"games": [{"GameServiceId": "6f1c2a9e-3b7d-4e58-9a21-c4d0b8e7f315",
                   "Keys": {"13": "demo-key-13"}}]})";

// The payload of a 40 KB save: the two files' bytes as arrays of numbers.
std::string SavePayload() {
    // The fixed seed gives the same bytes on every run, so all the measurements carry an identical
    // payload.
    std::mt19937 random(7);
    nlohmann::ordered_json payload;
    // 30,720 and 10,240 numbers, which add up to the 40,960 of kSaveBytes.
    std::vector<int> autosave(kSaveBytes * 3 / 4), collectables(kSaveBytes / 4);
    for (int& b : autosave) b = static_cast<int>(random() % 256);
    for (int& b : collectables) b = static_cast<int>(random() % 256);
    payload["autoSavedData"] = autosave;
    payload["chapterInitialData"] = nlohmann::json::array();
    payload["collectibleItemData"] = collectables;
    return payload.dump();
}

// A null gameData makes a load request, without the GameData field. Otherwise the payload goes in
// as a JSON string, so its quotes are escaped by the second dump.
std::string Request(const std::string& appUuid, const std::string* gameData) {
    nlohmann::ordered_json request;
    request["GameServiceId"] = kGameId;
    request["AppUUID"] = appUuid;
    request["Email"] = "";
    request["Password"] = "";
    if (gameData) request["GameData"] = *gameData;
    request["Key"] = kKey;
    request["KeyID"] = 13;
    request["DeviceInfo"] = {
        {"DeviceModel", "bench"}, {"DeviceType", "bench"}, {"OSType", "Linux"}};
    return request.dump();
}

struct Figures {
    double requestsPerSecond = 0;
    double p99Ms = 0;
    size_t failures = 0;
};

// Runs the clients against `routes` served on a free loopback port.
Figures Measure(HttpRoutes routes, const std::string& payload) {
    HttpServiceOptions options;
    // 40 workers for 32 connections, so a worker held by each kept-alive connection still leaves
    // some free.
    options.workers = kClients + 8;
    HttpService http(std::move(routes), options);
    // Binding comes before the threads start because the clients need the port number.
    const int port = http.Bind();
    if (port < 0) {
        std::fprintf(stderr, "cloud_bench: cannot bind a port\n");
        std::exit(1);
    }
    std::thread server([&] { http.Run(); });

    // One slot per client, all created up front: each thread appends only to its own, so no lock
    // is needed.
    std::vector<std::vector<double>> latencies(kClients);
    std::atomic<size_t> failures{0};
    std::atomic<bool> stop{false};
    std::atomic<int> ready{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        // c is captured by value because the loop goes on changing it; the rest is shared by
        // reference and outlives the threads, which are joined below.
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_read_timeout(30, 0);
            const std::string uuid = "bench-device-" + std::to_string(c);
            // Both bodies are built once, outside the timed loop, so making JSON costs the clients
            // nothing while they are measured.
            const std::string save = Request(uuid, &payload);
            const std::string load = Request(uuid, nullptr);
            // Connected and through one untimed round before the clock starts.
            client.Post("/v1/userGameData/save/", save, "application/json");
            // Counted whatever the first save answered, so a failed one cannot leave the other
            // threads waiting here forever.
            ++ready;
            while (ready.load() < kClients) std::this_thread::yield();
            // The flag is read only between rounds, so a client always finishes its save and load
            // pair.
            while (!stop.load()) {
                for (const std::string* body : {&save, &load}) {
                    const Clock::time_point sent = Clock::now();
                    const auto reply = client.Post(
                        body == &save ? "/v1/userGameData/save/" : "/v1/userGameData/load/", *body,
                        "application/json");
                    // Recorded before the reply is checked: failed requests also count in the
                    // throughput and the p99, and the search through the body stays out of the
                    // latency.
                    latencies[c].push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                    // The match is on exact text, so a reply with a space after the colon would
                    // count as a failure.
                    if (!reply || reply->status != 200 ||
                        reply->body.find("\"ResultCode\":0") == std::string::npos) {
                        ++failures;
                    }
                }
            }
        });
    }
    while (ready.load() < kClients) std::this_thread::yield();
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(kRunTime);
    stop = true;
    for (std::thread& client : clients) client.join();
    // Taken after the joins, because requests still under way when stop was set are in the samples
    // too and their time must be included.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The clients are gone by now, so stopping cuts off no request. The join must follow, as the
    // server thread uses http by reference.
    http.Stop();
    server.join();

    std::vector<double> all;
    for (const auto& client : latencies) all.insert(all.end(), client.begin(), client.end());
    std::sort(all.begin(), all.end());
    Figures figures;
    figures.requestsPerSecond = static_cast<double>(all.size()) / seconds;
    // The index rounds down: 250 samples give 247, the 248th smallest. The empty case is tested
    // first because size() - 1 would wrap around.
    figures.p99Ms = all.empty() ? 0 : all[std::min(all.size() - 1, all.size() * 99 / 100)];
    figures.failures = failures.load();
    return figures;
}

// The handlers refer to the local service, store and keys. That holds because Measure joins the
// server thread before it returns.
Figures MeasureService(const std::string& database, const std::string& payload) {
    std::string error;
    const KeyTable keys = KeyTable::Parse(kKeys, error).value();
    SaveStore store(database, kClients + 8, 5);
    const SaveService service(keys, store, ServiceLimits{}, nullptr);
    return Measure({[&](std::string_view body) { return service.Save(body); },
                    [&](std::string_view body) { return service.Load(body); }, nullptr},
                   payload);
}

void Print(const char* name, const Figures& figures) {
    std::printf("%-28s %9.0f requests/s   p99 %7.2f ms   failures %zu\n", name,
                figures.requestsPerSecond, figures.p99Ms, figures.failures);
}

// The two divisions are turned opposite ways so that above 1 means slower in both: 10,000
// requests/s against a baseline of 20,000 prints 2.00x, and so does a p99 of 3 ms against 1.5 ms.
void PrintRatio(const char* name, const Figures& figures, const Figures& baseline) {
    std::printf("%-28s throughput %.2fx slower, p99 %.2fx the fixed reply's\n", name,
                baseline.requestsPerSecond / figures.requestsPerSecond,
                figures.p99Ms / baseline.p99Ms);
}

}  // namespace

namespace velmora::bench {

void MeasureSaveService() {
    const std::string payload = SavePayload();
    std::printf("(a) save service, %d clients, save + load of a %zu-byte save (%zu-byte payload)\n",
                kClients, kSaveBytes, payload.size());
    // The fixed replies: what the service answers a save and a load with.
    const ServiceReply saved{200, SaveService::ResponseBody(ServiceResult::SUCCESS)};
    const ServiceReply loaded{200, SaveService::ResponseBody(ServiceResult::SUCCESS, payload)};
    // These handlers ignore the body and copy a ready reply, so the baseline holds the HTTP and
    // client costs without parsing or storage.
    const Figures fixed = Measure({[&](std::string_view) { return saved; },
                                   [&](std::string_view) { return loaded; }, nullptr},
                                  payload);
    Print("fixed reply", fixed);

    // The process id keeps runs at the same time out of each other's folder.
    const fs::path folder =
        fs::temp_directory_path() / ("velmora-cloud-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const Figures sqlite = MeasureService((folder / "saves.db").string(), payload);
    // Removed only after MeasureService has returned and its store has been destroyed.
    fs::remove_all(folder);
    Print("SQLite", sqlite);

    std::string error;
    // Held until the function ends, so the server outlives the measurement. If it does not start,
    // the program exits with the SQLite figures printed but no ratios.
    const auto postgres = velmora::testing::PostgresServer::Start(error);
    if (!postgres) {
        std::fprintf(stderr, "cloud_bench: %s\n", error.c_str());
        std::exit(1);
    }
    const Figures pg = MeasureService(postgres->Address(), payload);
    Print("PostgreSQL", pg);
    PrintRatio("SQLite vs fixed reply", sqlite, fixed);
    PrintRatio("PostgreSQL vs fixed reply", pg, fixed);
}

}  // namespace velmora::bench
