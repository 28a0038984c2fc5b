/*
 * Translates between positions in the language drop list and positions in the full language table,
 * and works out a few game numbers that depend on settings or tables. The drop list holds the
 * names of the shown languages only, so the two numberings drift apart after the first hidden
 * entry, and the name is what links them.
 */
#include "game/config/define.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/context.h"
#include "game/config/game_setting.h"
#include "game/config/setting.h"
#include "game/tables/table.h"

namespace velmora {

namespace {

// The drop list of the current context; it starts built, and InitUILanguages rebuilds it.
struct UILanguageList {
    UILanguageList() { Rebuild(); }
    void Rebuild() {
        // Without the clear, each further InitUILanguages call would append the names a second
        // time.
        names.clear();
        for (const auto& entry : LANGUAGE_DISPLAY_NAMES)
            if (entry.shown) names.emplace_back(entry.name);
    }
    std::vector<std::string> names;
};

UILanguageList& UILanguages() { return engine::Context::Current().Service<UILanguageList>(); }

constexpr int kSkipModeMaxGameSpeed = 50;

}  // namespace

void Define::InitUILanguages() { UILanguages().Rebuild(); }

const std::vector<std::string>& Define::DropListLanguageNames() { return UILanguages().names; }

// Goes from the list position to the name and from there to the table position. If table entry 1
// is hidden, the list holds entries 0, 2 and 3, so list position 1 gives 2. A position outside the
// list gives English.
int Define::ConvertTableLanguageIndex(int dropListIndex) {
    const auto& names = DropListLanguageNames();
    if (dropListIndex < 0 || static_cast<size_t>(dropListIndex) >= names.size())
        return static_cast<int>(Languages::ENG);
    const auto it = std::find_if(LANGUAGE_DISPLAY_NAMES.begin(), LANGUAGE_DISPLAY_NAMES.end(),
                                 [&](const LanguageDisplayName& entry) {
                                     return entry.name == names[static_cast<size_t>(dropListIndex)];
                                 });
    return it == LANGUAGE_DISPLAY_NAMES.end()
               ? static_cast<int>(Languages::ENG)
               : static_cast<int>(it - LANGUAGE_DISPLAY_NAMES.begin());
}

// The reverse lookup: with entry 1 hidden, language 2 gives list position 1. A language that is in
// the table but not shown gives -1, which must not be used as an index.
int Define::GetDropListIndex(Languages language) {
    const int value = static_cast<int>(language);
    if (value < 0 || static_cast<size_t>(value) >= LANGUAGE_DISPLAY_NAMES.size())
        return static_cast<int>(Languages::ENG);
    const std::string_view name = LANGUAGE_DISPLAY_NAMES[static_cast<size_t>(value)].name;
    const auto& names = DropListLanguageNames();
    // The index is unsigned, so it is tested before it is decremented; an empty list ends the loop
    // at once.
    for (size_t i = names.size(); i-- > 0;)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

int Define::ACHIEVEMENT_INI(const Setting& setting) {
    // The setting is read even when the table decides, so a missing row is still caught.
    const int configured = setting.ToInt("ACHIEVEMENT_BEGIN_INDEX");
    const auto& achievements = Table::Ins().Achievement;
    if (achievements.empty()) return configured;
    // Seeded with a real key, so no starting limit is needed: ids 1003 and 1001 give 1001.
    int smallest = achievements.begin()->first;
    for (const auto& entry : achievements) smallest = std::min(smallest, entry.first);
    return smallest;
}

int Define::MAX_GAME_SPEED(const Setting& setting) {
    // In skip mode the fixed limit applies and the setting isn't read at all.
    return GameSetting::Ins().SKIP_MODE ? kSkipModeMaxGameSpeed : setting.ToInt("MAX_GAME_SPEED");
}

int Define::GetCostByType(TICKET_COST type) {
    std::string_view key;
    switch (type) {
        case TICKET_COST::ONE:
            key = "TICKET_COST_ONE";
            break;
        case TICKET_COST::BASIC:
            key = "TICKET_COST_BASIC";
            break;
        case TICKET_COST::PREMIUM:
            key = "TICKET_COST_PREMIUM";
            break;
        case TICKET_COST::DELUXE:
            key = "TICKET_COST_DELUXE";
            break;
        default:
            return 0;  // FREE and codes outside the list
    }
    // A negative price would pay the player for a choice; it counts as free.
    return std::max(0, Setting::Ins().FindInt(key).value_or(0));
}

}  // namespace velmora
