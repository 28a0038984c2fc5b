/*
 * Collects uname and firmware facts when constructed, then answers from stored members. The
 * installation identifier is settled lazily: the first request loads it through a callback, or
 * makes one and saves it, and later requests return the cached text. Locale parsing and address
 * checking are static, so they need no instance. Opening an address runs the check, then the
 * launcher or a spawn; spawned process ids stay in openers_ until a later spawn or the destructor
 * finds them exited.
 */
#include "engine/platform/device_info.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/storage/file_read.h"
#include "engine/storage/preference_store.h"

extern char** environ;

namespace velmora::engine {
namespace {

// The file's first line without trailing blanks; empty when it cannot be read.
std::string FirstLine(const char* file) {
    std::string line;
    if (ReadWholeFile(file, line)) return {};
    // Without a newline find gives npos, and the min then keeps the whole text.
    line.resize(std::min(line.find('\n'), line.size()));
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

// Checks the shape only: 36 characters, dashes at 8, 13, 18 and 23, hex digits elsewhere. Either
// letter case passes, so the caller lowers the result.
bool IsUuid(std::string_view id) {
    if (id.size() != 36) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? id[i] != '-' : !std::isxdigit(static_cast<unsigned char>(id[i]))) return false;
    }
    return true;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

DeviceInfo::DeviceInfo()
    : env_([](const char* name) -> std::optional<std::string> {
          // Copies the value out at once, as the text getenv points to can change when the
          // environment does.
          const char* value = std::getenv(name);
          return value ? std::optional<std::string>(value) : std::nullopt;
      }) {
    utsname u{};
    if (uname(&u) == 0) {
        platform_ = u.sysname;
        deviceName_ = u.nodename;
        operatingSystem_ = std::string(u.sysname) + " " + u.release + " " + u.machine;
        model_ = u.machine;
    }
    // Desktops name their hardware through DMI when the firmware fills it in.
    const std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    if (!product.empty() && product != "To Be Filled By O.E.M.") model_ = product;
}

DeviceInfo::~DeviceInfo() { ReapOpeners(); }

DeviceInfo& DeviceInfo::Ins() { return Context::Current().Service<DeviceInfo>(); }

void DeviceInfo::SetIdentifierStore(std::function<std::optional<std::string>()> load,
                                    std::function<void(const std::string&)> save) {
    loadId_ = std::move(load);
    saveId_ = std::move(save);
    uniqueId_.clear();  // read through the new store on next use
}

// Once uniqueId_ is filled the callbacks are not used again until SetIdentifierStore clears it.
const std::string& DeviceInfo::UniqueIdentifier() {
    if (!uniqueId_.empty()) return uniqueId_;
    if (!loadId_ && !saveId_) {
        // Only a store the context already has: creating one here would open the player's real
        // preference file from inside a test.
        if (PreferenceStore* prefs = Context::Current().Find<PreferenceStore>()) {
            loadId_ = [prefs]() -> std::optional<std::string> {
                return prefs->GetString(kIdentifierKey);
            };
            saveId_ = [prefs](const std::string& id) {
                prefs->SetString(kIdentifierKey, id);
                prefs->Flush();
            };
        }
    }
    if (loadId_) {
        if (auto stored = loadId_(); stored && IsUuid(*stored)) return uniqueId_ = Lower(*stored);
    }
    // Cached before saving, so the process keeps one identifier even without a save callback.
    uniqueId_ = NewUuid();
    if (saveId_) saveId_(uniqueId_);
    return uniqueId_;
}

std::string DeviceInfo::NewUuid() {
    std::random_device device;
    std::uniform_int_distribution<int> nibble(0, 15);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id(36, '-');
    for (size_t i = 0; i < id.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) continue;
        int v = nibble(device);
        if (i == 14) v = 4;            // version 4: random
        // Puts the low two random bits under a fixed 8: a drawn 13 (1101) becomes 9, and the digit
        // is one of 8, 9, a or b.
        if (i == 19) v = 8 | (v & 3);  // variant 10xx
        id[i] = kHex[v];
    }
    return id;
}

// For "de_DE@euro" the cut leaves "de_DE", and the separator at 2 gives "de" and "DE". A dash
// separates too; a name without either has an empty region.
LocaleName DeviceInfo::ParseLocale(std::string_view name) {
    // language[_REGION][.codeset][@modifier]
    name = name.substr(0, std::min(name.find('.'), name.find('@')));
    // The codeset is already cut, so "C.UTF-8" also lands here, as does an empty name.
    if (name.empty() || name == "C" || name == "POSIX") return {"en", ""};
    const size_t sep = name.find_first_of("_-");
    LocaleName out{Lower(name.substr(0, sep)), ""};
    if (sep != std::string_view::npos) {
        out.region = std::string(name.substr(sep + 1));
        for (char& c : out.region)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

LocaleName DeviceInfo::SystemLocale(const EnvLookup& env) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // An empty variable counts as unset, so an empty LC_ALL lets LC_MESSAGES decide.
        if (auto value = env(variable); value && !value->empty()) return ParseLocale(*value);
    }
    return {"en", ""};
}

void DeviceInfo::SetDataFolders(std::string persistent, std::string streaming) {
    persistentDataPath_ = std::move(persistent);
    streamingDataPath_ = std::move(streaming);
}

std::optional<std::vector<std::string>> DeviceInfo::OpenerCommand(std::string_view url,
                                                                  std::string* reason) {
    auto refuse = [&](const char* why) -> std::optional<std::vector<std::string>> {
        if (reason) *reason = why;
        return std::nullopt;
    };
    const std::string lower = Lower(url.substr(0, std::min<size_t>(url.size(), 8)));
    // A mail link may carry blanks in its subject; the opener gets it as one argument.
    const bool mail = lower.starts_with("mailto:");
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        // Compared as unsigned, so UTF-8 bytes from 0x80 up pass instead of counting as negative
        // and below 0x20.
        if (u < 0x20 || u == 0x7f || (u == 0x20 && !mail))
            return refuse("the address holds a blank or a control character");
    }
    size_t schemeLength = 0;
    if (lower.starts_with("https://"))
        schemeLength = 8;
    else if (lower.starts_with("http://"))
        schemeLength = 7;
    else if (lower.starts_with("mailto:"))
        schemeLength = 7;
    else
        return refuse("only http, https and mailto addresses are opened");
    if (url.size() == schemeLength) return refuse("the address is empty after its scheme");
    // An accepted address begins with a known scheme, so the opener cannot take it for an option
    // starting with a dash.
    return std::vector<std::string>{"xdg-open", std::string(url)};
}

bool DeviceInfo::OpenUrl(std::string_view url) {
    std::string reason;
    const auto argv = OpenerCommand(url, &reason);
    if (!argv) {
        // The address may be hostile: keep it short and printable in the log.
        std::string shown;
        for (const char c : url.substr(0, 200))
            shown += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
        DiagnosticsLog::Ins().Report("OpenUrl refused \"" + shown + "\": " + reason);
        return false;
    }
    return launcher_ ? launcher_(*argv) : Spawn(*argv);
}

bool DeviceInfo::Spawn(const std::vector<std::string>& argv) {
    ReapOpeners();
    // The pointers refer to argv's own strings, which outlive the call; the closing nullptr ends
    // the vector.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns the error number itself, so the text below comes from
    // rc and not from errno.
    const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        DiagnosticsLog::Ins().Report("OpenUrl: cannot start " + argv[0] + ": " + std::strerror(rc));
        return false;
    }
    openers_.push_back(pid);
    return true;
}

// Never blocks: with WNOHANG waitpid answers 0 for a running opener, which stays listed for the
// next call. Exited ones are collected so they do not remain as zombies.
void DeviceInfo::ReapOpeners() {
    std::erase_if(openers_, [](pid_t pid) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        // ECHILD means there is no such child left to collect, so the id is dropped instead of
        // being kept forever.
        return done == pid || (done < 0 && errno == ECHILD);
    });
}

}  // namespace velmora::engine
