// The cross-promotion list: its data model as the list's JSON spells it, the reader, the
// loader (`Controller`) and the banner pictures. The loader requests its address plus "?" and
// the local time in whole seconds since 1970 (so no cache answers an old list) through the
// engine's HTTP client; a failed request or a list that does not read leaves the list empty.
// Banners are PNG pictures of at most kMaxBannerBytes and kMaxBannerSide pixels a side,
// anything else is dropped. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/http_client.h"
#include "engine/resources/atlas.h"

namespace velmora {

struct LinkData {
    std::string imageURL;
    std::string linkAddress;
};

struct MarketAppData {
    LinkData GooglePlay;     // the entry that is read
    LinkData AppleAppStore;  // carried, not read
    int Size = 0;            // 0: normal banner, 1: big banner, others are skipped
};

struct GamesLinkData {
    std::vector<MarketAppData> datas;
    bool enable = false;
};

// None for a text that is not such a list (missing members read as their defaults; members of
// the wrong type do not).
std::optional<GamesLinkData> ParseGamesLinkData(std::string_view json);

// Whether `url` may be opened from a banner: http and https only.
bool IsBannerLink(std::string_view url);
// Opens a banner's link with DeviceInfo::OpenUrl; any other scheme is reported and refused.
void OpenBannerLink(std::string_view url);

inline constexpr size_t kMaxBannerBytes = 4u << 20;
inline constexpr int kMaxBannerSide = 2048;

// Downloads and decodes one banner; `onDone` gets the picture or no sprite. Dropping the
// handle cancels it.
[[nodiscard]] engine::HttpRequestHandle DownloadBanner(
    const std::string& url, std::function<void(engine::SpriteRef)> onDone);

class Controller {
  public:
    using UrlSource = std::function<std::string()>;
    // The list's address is GAME_LINK_NOTICE_PV_URL of the service configuration, else of the
    // settings.
    Controller() = default;
    explicit Controller(UrlSource url) : url_(std::move(url)) {}
    static std::string ListAddress();

    // Clears the list, requests it and runs `onLoaded` when the request has ended.
    void Load(std::function<void()> onLoaded);
    // The list of the last load; none while loading and after a failure.
    const std::optional<GamesLinkData>& List() const { return list_; }

    // The address requested: the list's address + "?" + local seconds since 1970.
    static std::string RequestUrl(const std::string& url, int64_t localSeconds);
    static int64_t LocalSecondsSince1970();

  private:
    UrlSource url_;
    std::optional<GamesLinkData> list_;
    engine::HttpRequestHandle request_;
};

}  // namespace velmora
