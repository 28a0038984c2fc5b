/*
 * Checks what the game learns about its machine and which addresses it will pass to the desktop's
 * opener. Parsing, locale lookup and command building are static and are tested without a context,
 * while the remaining tests go through objects. Functions passed in replace the environment, the
 * identifier's storage and the launcher, so those results do not depend on the machine and
 * accepted addresses are recorded instead of opened.
 */
#include "engine/platform/device_info.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/storage/preference_store.h"

namespace velmora::engine {
namespace {

// The encoding after a dot and the modifier after an at sign are dropped, a hyphen separates as
// well as an underscore, and case is normalised: "pt-br" gives pt and BR. C, POSIX and an empty
// name carry no language and fall back to en without a region.
TEST(DeviceInfo, LocaleNamesSplitIntoLanguageAndRegion) {
    const std::pair<const char*, LocaleName> cases[] = {
        {"ko_KR.UTF-8", {"ko", "KR"}},
        {"en_US", {"en", "US"}},
        {"th", {"th", ""}},
        {"zh_TW.Big5@stroke", {"zh", "TW"}},
        {"pt-br", {"pt", "BR"}},
        {"de_DE@euro", {"de", "DE"}},
        {"JA_jp", {"ja", "JP"}},
        {"C", {"en", ""}},
        {"C.UTF-8", {"en", ""}},
        {"POSIX", {"en", ""}},
        {"", {"en", ""}},
    };
    for (const auto& [name, want] : cases) EXPECT_EQ(DeviceInfo::ParseLocale(name), want) << name;
}

TEST(DeviceInfo, TheSystemLocaleIsTheFirstSetOfLcAllLcMessagesAndLang) {
    using Env = std::map<std::string, std::string>;
    auto from = [](Env env) {
        // An unset variable yields no value, while one set to an empty text yields that empty
        // text, so both situations can be tested.
        return DeviceInfo::SystemLocale([env](const char* name) -> std::optional<std::string> {
            const auto it = env.find(name);
            return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
    };
    EXPECT_EQ(from({{"LC_ALL", "fr_FR"}, {"LC_MESSAGES", "ja_JP"}, {"LANG", "ko_KR"}}).language,
              "fr");
    // An empty LC_ALL counts as unset, so the search moves on to LC_MESSAGES.
    EXPECT_EQ(from({{"LC_ALL", ""}, {"LC_MESSAGES", "ja_JP"}, {"LANG", "ko_KR"}}).language, "ja");
    EXPECT_EQ(from({{"LANG", "ko_KR.UTF-8"}}), (LocaleName{"ko", "KR"}));
    EXPECT_EQ(from({}), (LocaleName{"en", ""}));
}

TEST(DeviceInfo, TheIdentifierIsMadeOnceAndKeptInTheStore) {
    Context ctx;
    std::optional<std::string> stored;
    int saves = 0;
    // Attaches each object to the same variable, which plays the part of storage that survives a
    // restart; the counter reveals needless writes.
    auto attach = [&](DeviceInfo& info) {
        info.SetIdentifierStore([&] { return stored; },
                                [&](const std::string& id) { stored = id, ++saves; });
    };
    DeviceInfo first;
    attach(first);
    const std::string id = first.UniqueIdentifier();
    // 32 hex digits and four hyphens, grouped 8-4-4-4-12. Index 14 therefore opens the third group
    // and index 19 the fourth.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(id[14], '4');                                          // version 4
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos);  // RFC 4122 variant
    EXPECT_EQ(stored, id);
    EXPECT_EQ(first.UniqueIdentifier(), id);
    EXPECT_EQ(saves, 1);

    DeviceInfo second;  // the next start of the game
    attach(second);
    EXPECT_EQ(second.UniqueIdentifier(), id);
    EXPECT_EQ(saves, 1);

    // A stored text that is no UUID is not returned: a new identifier is made and written over it,
    // so later calls agree with the store again.
    stored = "not-a-uuid";
    DeviceInfo damaged;
    attach(damaged);
    EXPECT_NE(damaged.UniqueIdentifier(), id);
    EXPECT_EQ(stored, damaged.UniqueIdentifier());
    EXPECT_NE(DeviceInfo::NewUuid(), DeviceInfo::NewUuid());
}

TEST(DeviceInfo, WithAPreferenceStoreInTheContextTheIdentifierGoesThere) {
    Context ctx;
    ctx.Install<PreferenceStore>(std::make_unique<PreferenceStore>(PreferenceStore::InMemory{}));
    const std::string id = DeviceInfo::Ins().UniqueIdentifier();
    EXPECT_EQ(PreferenceStore::Ins().GetString(DeviceInfo::kIdentifierKey), id);
    // A separate object with no store attached still finds the identifier, so it comes from the
    // preference store and not from a value cached in the first object.
    DeviceInfo later;
    EXPECT_EQ(later.UniqueIdentifier(), id);
}

TEST(DeviceInfo, DescribesTheMachine) {
    Context ctx;
    DeviceInfo& info = DeviceInfo::Ins();
    EXPECT_EQ(info.Platform(), "Linux");
    EXPECT_FALSE(info.Model().empty());
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(info.OperatingSystem().rfind("Linux ", 0), 0u) << info.OperatingSystem();
    // The portrait size reported until SetScreenSize is called.
    EXPECT_EQ(info.ScreenSize(), (Vec2{1080, 1920}));
    info.SetScreenSize({2560, 1440});
    info.SetAppVersion("1.0.3");
    info.SetDataFolders("/home/p/.local/share/velmora", "/opt/velmora/data");
    EXPECT_EQ(info.ScreenSize(), (Vec2{2560, 1440}));
    EXPECT_EQ(info.AppVersion(), "1.0.3");
    EXPECT_EQ(info.StreamingDataPath(), "/opt/velmora/data");
}

TEST(DeviceInfo, OnlyWebAndMailAddressesAreOpenedEachAsOneArgument) {
    // The scheme is matched without regard to case but the address is passed on unchanged. Spaces
    // are accepted in a mailto address, though not in a web address.
    const char* accepted[] = {
        "https://example.com/store?id=7&ref=game",
        "http://example.com",
        "HTTPS://EXAMPLE.COM",
        "mailto:support@example.com?subject=Velmora",
        "mailto:a@example.com?subject=Requirements for improvement (Velmora) &body=x",
        // Shell syntax means nothing without a shell: the whole text stays one argument.
        "https://e.com/;rm$(id)`x`|y&z>w'q\"",
        "https://-e.com",
    };
    for (const char* url : accepted) {
        const auto argv = DeviceInfo::OpenerCommand(url);
        // Stops the test here on a refusal, because the next line dereferences the result.
        ASSERT_TRUE(argv) << url;
        EXPECT_EQ(*argv, (std::vector<std::string>{"xdg-open", url}));
    }
    // Besides other schemes this covers a scheme with nothing after it, control characters, and a
    // leading hyphen, which the opener could read as an option.
    const char* refused[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.com",
        "data:text/html,x",
        "",
        "https://",
        "mailto:",
        "example.com",
        "-https://x",
        "https://a b",
        "https://a\nb",
        "https://a\tb",
        "mailto:a@example.com?subject=a\nb",
        "xdg-open https://x",
    };
    for (const char* url : refused) EXPECT_FALSE(DeviceInfo::OpenerCommand(url)) << url;
    EXPECT_FALSE(DeviceInfo::OpenerCommand(std::string_view("https://a\0b", 11)));
}

TEST(DeviceInfo, OpenUrlReportsRefusalsAndHandsAcceptedAddressesToTheLauncher) {
    Context ctx;
    DeviceInfo& info = DeviceInfo::Ins();
    std::vector<std::vector<std::string>> launched;
    // Replaces the real launcher, so no browser starts; returning true reports a successful
    // launch, which OpenUrl passes on.
    info.SetLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    EXPECT_FALSE(info.OpenUrl("javascript:alert(1)"));
    EXPECT_FALSE(info.OpenUrl("file:///etc/passwd"));
    EXPECT_TRUE(launched.empty());
    // A refusal returns false and also leaves a log entry quoting the address.
    EXPECT_TRUE(DiagnosticsLog::Ins().Contains("OpenUrl refused \"javascript:alert(1)\""));
    EXPECT_TRUE(info.OpenUrl("https://example.com/a"));
    ASSERT_EQ(launched.size(), 1u);
    // Element 0 is the program, element 1 the address.
    EXPECT_EQ(launched[0][1], "https://example.com/a");
}

}  // namespace
}  // namespace velmora::engine
