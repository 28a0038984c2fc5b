/*
 * Fetches a JSON list of banner links over HTTP, downloads banner pictures and opens links. Load
 * clears the stored list, requests the address and hands the body to ParseGamesLinkData, whose
 * result List() then returns; the callback runs after a failure too, so callers must check for
 * none. DownloadBanner works apart from that list and turns one PNG into a sprite. OpenBannerLink
 * tests the scheme itself at the moment of opening.
 */
#include "game/ui/recommendation_games_link.h"

#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/diagnostics.h"
#include "engine/platform/device_info.h"
#include "engine/render/png.h"
#include "game/config/api_config.h"
#include "game/config/setting.h"

namespace velmora {

namespace {

using nlohmann::json;

// Reads member `name` of `object` into `out` when present; false when it has another type.
template <typename T>
bool ReadMember(const json& object, const char* name, T& out) {
    // Null is treated like a missing member: `out` keeps the caller's default and the read
    // succeeds.
    const auto member = object.find(name);
    if (member == object.end() || member->is_null()) return true;
    if constexpr (std::is_same_v<T, std::string>) {
        if (!member->is_string()) return false;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!member->is_boolean()) return false;
    } else {
        // A number written with a fraction, such as 1.0, is refused here even though its value is
        // whole.
        if (!member->is_number_integer()) return false;
    }
    out = member->get<T>();
    return true;
}

bool ReadLink(const json& object, const char* name, LinkData& out) {
    const auto member = object.find(name);
    if (member == object.end() || member->is_null()) return true;
    return member->is_object() && ReadMember(*member, "imageURL", out.imageURL) &&
           ReadMember(*member, "linkAddress", out.linkAddress);
}

std::string LowerPrefix(std::string_view text, size_t length) {
    std::string lower(text.substr(0, length));
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

}  // namespace

std::optional<GamesLinkData> ParseGamesLinkData(std::string_view text) {
    // With exceptions switched off, bad JSON comes back as a discarded value, which the next line
    // turns into none.
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return std::nullopt;
    GamesLinkData list;
    if (!ReadMember(document, "enable", list.enable)) return std::nullopt;
    const auto datas = document.find("datas");
    if (datas == document.end() || datas->is_null()) return list;
    if (!datas->is_array()) return std::nullopt;
    // One malformed entry rejects the whole list, including the entries already read before it.
    for (const json& entry : *datas) {
        MarketAppData app;
        if (!entry.is_object() || !ReadLink(entry, "GooglePlay", app.GooglePlay) ||
            !ReadLink(entry, "AppleAppStore", app.AppleAppStore) ||
            !ReadMember(entry, "Size", app.Size)) {
            return std::nullopt;
        }
        list.datas.push_back(std::move(app));
    }
    return list;
}

bool IsBannerLink(std::string_view url) {
    const std::string lower = LowerPrefix(url, 8);
    return (lower.starts_with("https://") && url.size() > 8) ||
           (lower.starts_with("http://") && url.size() > 7);
}

void OpenBannerLink(std::string_view url) {
    if (!IsBannerLink(url)) {
        std::string shown;
        // The log gets at most 200 characters, with unprintable ones as "?". The cast matters
        // because isprint is undefined for negative char values.
        for (const char c : url.substr(0, 200))
            shown += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
        engine::DiagnosticsLog::Ins().Report("notice: banner link \"" + shown +
                                             "\" is not an http or https address; not opened");
        return;
    }
    engine::DeviceInfo::Ins().OpenUrl(url);
}

engine::HttpRequestHandle DownloadBanner(const std::string& url,
                                         std::function<void(engine::SpriteRef)> onDone) {
    engine::HttpRequest request;
    request.url = url;
    request.maxResponseBytes = kMaxBannerBytes;
    return engine::HttpClient::Ins().Send(
        std::move(request),
        [url, onDone = std::move(onDone)](const engine::HttpResponse& response) {
            // Each way out of this handler calls onDone once, with an empty sprite on failure, so
            // a caller can wait for it.
            if (response.result != engine::HttpResult::Completed || response.status != 200) {
                onDone({});
                return;
            }
            std::string error;
            std::optional<engine::Image> image = engine::DecodePng(
                {reinterpret_cast<const uint8_t*>(response.body.data()), response.body.size()},
                &error);
            if (image && (image->Width() > kMaxBannerSide || image->Height() > kMaxBannerSide)) {
                error = "larger than " + std::to_string(kMaxBannerSide) + " pixels a side";
                image.reset();
            }
            if (!image) {
                engine::DiagnosticsLog::Ins().Report("notice: banner " + url.substr(0, 200) +
                                                     " not shown: " + error);
                onDone({});
                return;
            }
            engine::SpriteRef sprite;
            // The size is read before the image is moved into shared ownership below; after that
            // *image is a moved-from object.
            sprite.rect = {0, 0, image->Width(), image->Height()};
            sprite.name = "banner";
            sprite.image = std::make_shared<const engine::Image>(std::move(*image));
            onDone(std::move(sprite));
        });
}

std::string Controller::ListAddress() {
    const std::string& configured = ApiConfig::Ins().Values().GAME_LINK_NOTICE_PV_URL;
    if (!configured.empty()) return configured;
    const Setting& setting = Setting::Ins();
    if (!setting.IsInitialised()) return {};
    try {
        return setting.ToString("GAME_LINK_NOTICE_PV_URL");
    } catch (const SettingError&) {
        return {};
    }
}

std::string Controller::RequestUrl(const std::string& url, int64_t localSeconds) {
    return url + "?" + std::to_string(localSeconds);
}

int64_t Controller::LocalSecondsSince1970() {
    // Seconds since 1970-01-01 00:00 local time: UTC seconds shifted by the zone's offset.
    const std::time_t now = std::time(nullptr);
    // tm_gmtoff is the offset in seconds east of UTC, daylight saving included. At UTC+9 it is
    // 32400, so UTC second 1000 gives 33400.
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int64_t>(now) + local.tm_gmtoff;
}

void Controller::Load(std::function<void()> onLoaded) {
    list_.reset();
    engine::HttpRequest request;
    request.url = RequestUrl(url_ ? url_() : ListAddress(), LocalSecondsSince1970());
    // Storing the handle keeps the request going, and overwriting it drops the handle of an
    // earlier Load, which cancels that one. The handler uses `this`, so it relies on the handle
    // going away with the Controller.
    request_ = engine::HttpClient::Ins().Send(
        std::move(request),
        [this, onLoaded = std::move(onLoaded)](const engine::HttpResponse& response) {
            if (response.result == engine::HttpResult::Completed && response.status == 200) {
                list_ = ParseGamesLinkData(response.body);
            }
            if (onLoaded) onLoaded();
        });
}

}  // namespace velmora
