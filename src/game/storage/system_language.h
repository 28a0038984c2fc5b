// The device's language, for the first start's language choice. On Linux it is the message
// locale of the environment the way gettext picks it: the first of LC_ALL, LC_MESSAGES, LANG
// that is set, except that the first entry of LANGUAGE wins when that locale is not "C"/"POSIX".
// The environment is a seam (a context service) so tests can set a device locale. Depends on
// the engine's environment lookup; used by DataManager::GetSystemLanguageSetting.
#pragma once

#include <string>
#include <string_view>

#include "engine/storage/platform_folders.h"
#include "game/story/languages.h"

namespace velmora {

// The interface language for a locale name ("ko_KR.UTF-8", "zh-Hant", "pt_BR"): Korean,
// Japanese, Chinese (any script or region), German, French, Russian, Indonesian, Thai and
// Vietnamese have their own; every other language, and no locale at all, gives ENG.
Languages LanguageForLocale(std::string_view locale);

// The preferred message locale of an environment by the rule above; "" when none is set.
std::string PreferredLocale(const engine::EnvironmentLookup& env);

class SystemLocale {
  public:
    static SystemLocale& Ins();  // reads the process environment unless a test replaced it

    void SetEnvironment(engine::EnvironmentLookup env) { env_ = std::move(env); }
    std::string Locale() const { return PreferredLocale(env_); }
    Languages Language() const { return LanguageForLocale(Locale()); }

  private:
    engine::EnvironmentLookup env_ = engine::ProcessEnvironment();
};

}  // namespace velmora
