/*
 * Writes save and load requests as JSON, sends them, and turns each outcome into a ResponseData.
 * Save and Load first run FillIdentity, which copies in the account, device and service values
 * plus a cached key, then pass the finished text to Send. When the key can't be derived nothing is
 * sent, and the callback gets a failure on the next frame instead. ResponseFor sorts transport
 * results and HTTP statuses into result codes before the body is parsed. ToPayload and FromPayload
 * convert the save files to and from the text carried as GameData, and must agree on its member
 * names.
 */
#include "game/cloud/user_game_data.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/crypto/encryption.h"
#include "engine/loop/scheduler.h"
#include "engine/platform/device_info.h"
#include "engine/text/utf8.h"

namespace velmora {

namespace {

struct CodeName {
    ResultCode code;
    const char* name;
};
// Searched from the top by ResultCodeName. A code without a row here comes out as its number, so a
// new ResultCode value needs a row too.
constexpr CodeName kCodeNames[] = {
    {ResultCode::UNKNOWN_ERROR, "UNKNOWN_ERROR"},
    {ResultCode::INTERNAL_ERROR, "INTERNAL_ERROR"},
    {ResultCode::SERVER_ERROR, "SERVER_ERROR"},
    {ResultCode::RESPONSE_ERROR, "RESPONSE_ERROR"},
    {ResultCode::HTTP_ERROR, "HTTP_ERROR"},
    {ResultCode::NETWORK_ERROR, "NETWORK_ERROR"},
    {ResultCode::SUCCESS, "SUCCESS"},
    {ResultCode::EmptyGameData, "EmptyGameData"},
    {ResultCode::InvalidGameServiceID, "InvalidGameServiceID"},
    {ResultCode::InvalidGameServiceAuthID, "InvalidGameServiceAuthID"},
    {ResultCode::InvalidGameServiceAuth, "InvalidGameServiceAuth"},
    {ResultCode::InvalidAccount, "InvalidAccount"},
    {ResultCode::RequestInvalid, "RequestInvalid"},
    {ResultCode::ConnectionOverflow, "ConnectionOverflow"},
};

// GameData stays empty in a failure, so a caller has to check the code before using the data.
ResponseData Failure(ResultCode code, std::string description) {
    ResponseData reply;
    reply.ResultCode = static_cast<int>(code);
    reply.Description = std::move(description);
    return reply;
}

// The requests and the payload are written by hand: a save copy is some 150 KB of JSON, and
// building a document tree first costs several times the round trip to the service.

// Whether a byte needs more than copying into a JSON string: a control character, a quote, a
// backslash or a byte of a multi-byte character (checked for UTF-8 then).
bool IsSpecial(unsigned char byte) {
    // 0x7f passes as an ordinary byte, since JSON requires escapes only below 0x20 and for the
    // quote and backslash.
    return byte < 0x20 || byte == '"' || byte == '\\' || byte >= 0x80;
}

// The first byte at or after `from` that needs more than copying, or the end of `text`; sixteen
// bytes at a time where the processor has SSE2.
size_t NextSpecial(std::string_view text, size_t from) {
    size_t i = from;
#if defined(__SSE2__)
    const __m128i blank = _mm_set1_epi8(0x20), quote = _mm_set1_epi8('"'),
                  backslash = _mm_set1_epi8('\\');
    // A block is loaded only when all sixteen bytes lie inside the text. With 20 bytes from index
    // 0, one block is tested here and the last four go through the plain loop below.
    for (; i + 16 <= text.size(); i += 16) {
        // The unaligned load is needed because `from` can be any index, such as the byte just
        // after an escape.
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        // Compared as signed bytes, 0x80 and up are below a blank too.
        const __m128i special = _mm_or_si128(
            _mm_cmplt_epi8(bytes, blank),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)));
        // The mask has one bit per byte, the lowest for the first. A quote at offset 5 as the
        // first hit sets bit 5, so counting the trailing zeros gives 5 and the result is i + 5.
        if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(special)))
            return i + static_cast<size_t>(__builtin_ctz(mask));
    }
#endif
    while (i < text.size() && !IsSpecial(static_cast<unsigned char>(text[i]))) ++i;
    return i;
}

// `text` as a JSON string; each maximal invalid UTF-8 subpart becomes U+FFFD, as the JSON
// library would write it.
void AppendString(std::string& out, std::string_view text) {
    out += '"';
    size_t run = 0;  // start of the stretch of bytes copied as they are
    // At each pass the bytes before run are already written and those from run to i need no
    // change. For a"b the loop stops at i = 1, copies a, writes the escaped quote and sets run to
    // 2; the append after the loop then adds b.
    for (size_t i = NextSpecial(text, 0); i < text.size(); i = NextSpecial(text, i)) {
        const auto byte = static_cast<unsigned char>(text[i]);
        out.append(text.substr(run, i - run));
        if (byte >= 0x80) {
            size_t subpart = 0;
            // A length of zero marks an ill-formed sequence, and subpart then tells how many bytes
            // the single replacement character stands for. Both branches move i past what they
            // consumed, otherwise the loop would meet the same byte again.
            if (const size_t length = engine::utf8::WellFormedLength(text, i, &subpart)) {
                out.append(text.substr(i, length));
                i += length;
            } else {
                engine::utf8::Append(out, engine::utf8::kReplacement);
                i += subpart;
            }
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            switch (byte) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    // Control characters without a short form get four hex digits. The first two
                    // are always 00 because the byte is below 0x20, so 0x1b ends in 001b.
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0xF];
            }
            ++i;
        }
        // Whatever was escaped, replaced or copied above is done, so the next plain stretch starts
        // after it.
        run = i;
    }
    out.append(text.substr(run));
    out += '"';
}

// Leaves a trailing comma, so the caller must write another member or overwrite it, as
// AppendDeviceInfo does.
void AppendMember(std::string& out, std::string_view name, std::string_view value) {
    AppendString(out, name);
    out += ':';
    AppendString(out, value);
    out += ',';
}

void AppendDeviceInfo(std::string& out, const DeviceInfoData& info) {
    out += "\"DeviceInfo\":{";
    AppendMember(out, "DeviceModel", info.DeviceModel);
    AppendMember(out, "DeviceType", info.DeviceType);
    AppendMember(out, "OSType", info.OSType);
    // Turns the comma after the last member into the closing brace.
    out.back() = '}';
}

// Bytes 1 and 255 under the name x become "x":[1,255], and an empty vector gives "x":[]. No comma
// follows, so ToPayload adds its own between the arrays.
void AppendBytes(std::string& out, std::string_view name, const std::vector<uint8_t>& bytes) {
    AppendString(out, name);
    out += ":[";
    // A byte has at most three decimal digits, so the conversion can't run out of room and its
    // error value needs no check.
    char digits[4];
    for (uint8_t byte : bytes) {
        const auto [end, error] = std::to_chars(digits, digits + sizeof digits, byte);
        out.append(digits, end);
        out += ',';
    }
    // Without the check an empty vector would lose its opening bracket here.
    if (!bytes.empty()) out.pop_back();
    out += ']';
}

// A request's JSON, its members in the service's order; the save's GameData comes after the
// password.
template <typename Request>
std::string RequestJson(const Request& request) {
    // True for RequestSaveData and false for RequestLoadData, which has no such member. Both uses
    // below sit behind if constexpr, so the load version compiles without them.
    constexpr bool kCarriesData = requires { request.GameData; };
    std::string out;
    // The extra 512 bytes are room for the other members, not a limit; longer values only make the
    // string grow.
    if constexpr (kCarriesData) out.reserve(request.GameData.size() + 512);
    out += '{';
    AppendMember(out, "GameServiceId", request.GameServiceId);
    AppendMember(out, "AppUUID", request.AppUUID);
    AppendMember(out, "Email", request.Email);
    AppendMember(out, "Password", request.Password);
    if constexpr (kCarriesData) AppendMember(out, "GameData", request.GameData);
    AppendMember(out, "Key", request.Key);
    // KeyID goes out as a bare number, so it can't use AppendMember and brings its own comma.
    // DeviceInfo must stay last because AppendDeviceInfo writes no comma after its brace.
    out += "\"KeyID\":" + std::to_string(request.KeyID) + ",";
    AppendDeviceInfo(out, request.DeviceInfo);
    out += '}';
    return out;
}

// One bad element rejects the whole array. Besides text and null, that covers 256, -1 and also
// 1.0, which the JSON library holds as a floating-point number.
std::optional<std::vector<uint8_t>> BytesFrom(const nlohmann::json& array) {
    if (!array.is_array()) return std::nullopt;
    std::vector<uint8_t> bytes;
    bytes.reserve(array.size());
    for (const auto& item : array) {
        if (!item.is_number_integer()) return std::nullopt;
        const auto value = item.get<long long>();
        if (value < 0 || value > 255) return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(value));
    }
    return bytes;
}

}  // namespace

std::string ResultCodeName(int code) {
    for (const CodeName& entry : kCodeNames)
        if (static_cast<int>(entry.code) == code) return entry.name;
    return std::to_string(code);
}

std::string RequestSaveData::ToJson() const { return RequestJson(*this); }

std::string RequestLoadData::ToJson() const { return RequestJson(*this); }

std::optional<ResponseData> ResponseData::FromJson(std::string_view body) {
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so fails the next check.
    const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    const auto code = json.find("ResultCode");
    if (code == json.end() || !code->is_number_integer()) return std::nullopt;
    // Read wide and range-checked before narrowing. Cast directly, 4294967296 would typically
    // become 0 and pass for SUCCESS.
    const auto value = code->get<long long>();
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    ResponseData reply;
    reply.ResultCode = static_cast<int>(value);
    // A text member of the wrong type is treated like a missing one: it stays empty and the reply
    // still counts.
    if (const auto it = json.find("Description"); it != json.end() && it->is_string())
        reply.Description = it->get<std::string>();
    if (const auto it = json.find("GameData"); it != json.end() && it->is_string())
        reply.GameData = it->get<std::string>();
    return reply;
}

// The order of the checks decides the code. Status and body are looked at only for a completed
// exchange, and the body only for status 200.
ResponseData ResponseFor(const engine::HttpResponse& response) {
    switch (response.result) {
        case engine::HttpResult::Cancelled:
            return Failure(ResultCode::INTERNAL_ERROR, "INTERNAL_ERROR");
        case engine::HttpResult::NetworkError:
            return Failure(ResultCode::NETWORK_ERROR, response.error);
        case engine::HttpResult::Completed:
            break;
    }
    // Has to come before the test for 200, which would otherwise report a 404 or 500 as
    // RESPONSE_ERROR. That test is left with statuses such as 204.
    if (response.IsHttpError()) return Failure(ResultCode::HTTP_ERROR, response.error);
    if (response.status != RESPONSE_RESULT_OK)
        return Failure(ResultCode::RESPONSE_ERROR, "HTTP " + std::to_string(response.status));
    if (auto reply = ResponseData::FromJson(response.body)) return std::move(*reply);
    return Failure(ResultCode::SERVER_ERROR, "the answer is not a reply record");
}

std::string ToPayload(const GameDataContainer& container) {
    std::string out = "{";
    // Each byte takes at most four characters, three digits and a comma, so 100 bytes need no more
    // than 400. The 80 covers the names and punctuation, 69 characters in all. chapterInitialData
    // isn't counted, so bytes in it may make the string grow.
    out.reserve(4 * (container.autoSavedData.size() + container.collectibleItemData.size()) + 80);
    AppendBytes(out, "autoSavedData", container.autoSavedData);
    out += ',';
    AppendBytes(out, "chapterInitialData", container.chapterInitialData);
    out += ',';
    AppendBytes(out, "collectibleItemData", container.collectibleItemData);
    out += '}';
    return out;
}

std::optional<GameDataContainer> FromPayload(std::string_view payload) {
    const nlohmann::json json = nlohmann::json::parse(payload, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    GameDataContainer container;
    // These names must match the ones ToPayload writes, or saved payloads can no longer be read
    // back.
    const std::pair<const char*, std::vector<uint8_t>*> parts[] = {
        {"autoSavedData", &container.autoSavedData},
        {"chapterInitialData", &container.chapterInitialData},
        {"collectibleItemData", &container.collectibleItemData}};
    for (const auto& [name, bytes] : parts) {
        const auto it = json.find(name);
        // Every part must be present, even one without bytes, which ToPayload writes as an empty
        // array. The container is returned only once all parts have been read, so a caller never
        // gets a half-filled one.
        if (it == json.end()) return std::nullopt;
        auto read = BytesFrom(*it);
        if (!read) return std::nullopt;
        *bytes = std::move(*read);
    }
    return container;
}

std::optional<std::string> RequestKey(const ApiValues& config) {
    const engine::Encryption encryption;
    const auto passPhrase = encryption.Decrypt(config.ENCRYPTION_KEY, config.PASSWORD);
    if (!passPhrase) return std::nullopt;
    return encryption.Encrypt(config.GAME_SERVICE_ID, *passPhrase);
}

void UserGameDataContainer::SetAccount(std::string myEmail, std::string myPassword) {
    email_ = std::move(myEmail);
    password_ = std::move(myPassword);
}

namespace {

// The request key of the configuration in force, kept by the context: deriving it takes two
// ciphers, and the configuration rarely changes between requests.
class RequestKeyCache {
  public:
    static RequestKeyCache& Ins() { return engine::Context::Current().Service<RequestKeyCache>(); }

    // A failed derivation is remembered too: filled_ is tested rather than key_, so a bad
    // configuration is not decrypted again until one of the three values changes. The returned
    // reference points into the cache, and a later call with other values overwrites what it
    // refers to.
    const std::optional<std::string>& For(const ApiValues& config) {
        // Compares exactly the values RequestKey reads. If the derivation comes to use another
        // one, it has to be compared and stored here as well, or a stale key would be returned.
        if (!filled_ || encryptionKey_ != config.ENCRYPTION_KEY || password_ != config.PASSWORD ||
            serviceId_ != config.GAME_SERVICE_ID) {
            key_ = RequestKey(config);
            encryptionKey_ = config.ENCRYPTION_KEY;
            password_ = config.PASSWORD;
            serviceId_ = config.GAME_SERVICE_ID;
            filled_ = true;
        }
        return key_;
    }

  private:
    bool filled_ = false;
    std::string encryptionKey_, password_, serviceId_;
    std::optional<std::string> key_;
};

}  // namespace

// Fills in what save and load requests have in common. On true onResponse is untouched and the
// caller still has to pass it on; on false it has been moved into the queued failure, so the
// caller must return without using it.
template <typename Request>
bool UserGameDataContainer::FillIdentity(Request& request, OnResponse& onResponse) {
    const ApiValues& config = ApiConfig::Ins().Values();
    const std::optional<std::string>& key = RequestKeyCache::Ins().For(config);
    if (!key) {
        engine::DiagnosticsLog::Ins().Report(
            "cloud save: ENCRYPTION_KEY does not decrypt with PASSWORD; nothing sent");
        // Like a reply, never inside the call that asked.
        engine::Scheduler::Ins().CallNextFrame([onResponse = std::move(onResponse)] {
            onResponse(Failure(ResultCode::UNKNOWN_ERROR, "the service key does not decrypt"));
        });
        return false;
    }
    engine::DeviceInfo& device = engine::DeviceInfo::Ins();
    request.GameServiceId = config.GAME_SERVICE_ID;
    request.AppUUID = device.UniqueIdentifier();
    request.Email = email_;
    request.Password = password_;
    request.Key = *key;
    request.KeyID = config.ENCRYPTION_KEY_ID;
    // Filled by position in the order of DeviceInfoData's fields, so the device name lands in
    // DeviceType.
    request.DeviceInfo = {device.Model(), device.DeviceName(), device.OperatingSystem()};
    return true;
}

void UserGameDataContainer::Save(std::string myGameData, OnResponse onResponse) {
    RequestSaveData request;
    if (!FillIdentity(request, onResponse)) return;
    // GameData is the one member FillIdentity leaves alone. It must be set before ToJson runs in
    // the next statement.
    request.GameData = std::move(myGameData);
    Send("userGameData/save", request.ToJson(), std::move(onResponse));
}

void UserGameDataContainer::Load(OnResponse onResponse) {
    RequestLoadData request;
    if (!FillIdentity(request, onResponse)) return;
    Send("userGameData/load", request.ToJson(), std::move(onResponse));
}

// Shared last step of Save and Load. The container has room for a single request handle, which is
// why the adapter creates a new container for each call.
void UserGameDataContainer::Send(std::string_view path, std::string body, OnResponse onResponse) {
    engine::HttpRequest request;
    request.method = "POST";
    request.url = ApiConfig::Ins().Endpoint(path);
    request.headers = {{"Content-Type", "application/json"}};
    request.body = std::move(body);
    request.totalTimeout = ApiConfig::Ins().Values().REQUEST_TIMEOUT;
    // The callback owns what it needs: it also runs (as INTERNAL_ERROR) after this container
    // is gone.
    request_ = engine::HttpClient::Ins().Send(
        std::move(request), [onResponse = std::move(onResponse)](const engine::HttpResponse& r) {
            // Transport failures and service replies both pass through ResponseFor, so the
            // callback has only a ResponseData to deal with.
            onResponse(ResponseFor(r));
        });
}

}  // namespace velmora
