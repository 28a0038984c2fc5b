/*
 * Converts a transition preset to and from its JSON form and copies chosen shader parameters
 * between slots. FromJson starts from the default preset and runs a PresetReader over the object;
 * the reader reports wrong values at once and gathers the missing keys for one report when it goes
 * out of scope. The table in TransitionParameters ties parameter names to struct members. Reading,
 * writing and masked copying walk that same table, so they agree on names, order and types.
 */
#include "game/media/transition_preset_data.h"

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/json_numbers.h"
#include "game/story/data_error.h"

namespace velmora {

namespace {

using P = TransitionShaderParams;

std::string SlotKey(std::string_view base, int slot) {
    return std::string(base) + "_" + std::to_string(slot);
}

// Reads one preset file, collecting missing keys so a file reports them in one message.
class PresetReader {
  public:
    PresetReader(const nlohmann::json& json, std::string_view origin)
        : json_(json), origin_(origin) {}
    // The report waits for the destructor, so it follows the messages that Wrong sent during
    // reading. It names the keys in reading order, for example "missing fadeType, spread_1".
    ~PresetReader() {
        if (missing_.empty()) return;
        std::string list;
        for (const std::string& key : missing_) list += (list.empty() ? "" : ", ") + key;
        ReportDataError("transition preset " + origin_ + ": missing " + list + " (defaults used)");
    }
    // A copy would carry the same missing keys and report them a second time.
    PresetReader(const PresetReader&) = delete;
    PresetReader& operator=(const PresetReader&) = delete;

    // Null means the key is absent and already noted, so callers just return. The pointer refers
    // into the caller's document, which has to outlive the reader. A key whose value is JSON null
    // counts as found and is left to the type checks.
    const nlohmann::json* Find(const std::string& key) {
        const auto it = json_.find(key);
        if (it == json_.end()) {
            missing_.push_back(key);
            return nullptr;
        }
        return &*it;
    }
    void Wrong(const std::string& key, std::string_view expected) {
        ReportDataError("transition preset " + origin_ + ": '" + key + "' should be " +
                        std::string(expected) + " (default used)");
    }
    // The inner condition tests whether a number was obtained, not its value, so 0 is accepted. On
    // failure `out` keeps what it held, which is the preset's default.
    void Real(const std::string& key, float& out) {
        if (const nlohmann::json* v = Find(key)) {
            if (const std::optional<float> number = engine::JsonFloat(*v))
                out = *number;
            else
                Wrong(key, "a number");
        }
    }
    void Whole(const std::string& key, int& out) {
        if (const nlohmann::json* v = Find(key)) {
            // The integer test comes first because 3.0 is held as a floating-point number and is
            // refused, where 3 is taken.
            if (const std::optional<int> number =
                    v->is_number_integer() ? engine::JsonInt(*v) : std::nullopt)
                out = *number;
            else
                Wrong(key, "a whole number");
        }
    }
    void Flag(const std::string& key, bool& out) {
        if (const nlohmann::json* v = Find(key)) {
            if (v->is_boolean())
                out = v->get<bool>();
            else
                Wrong(key, "true or false");
        }
    }
    template <size_t N, typename T>
    void List(const std::string& key, std::array<T, N>& out) {
        const nlohmann::json* v = Find(key);
        if (!v) return;
        // The list is checked in full before anything is copied, so a bad entry does not leave the
        // defaults half replaced. The length must match exactly: [1, 0] is refused for
        // selectedShaders, which needs three. Shader numbers are not compared with the known ones
        // here; an unknown one draws as Fade.
        bool ok = v->is_array() && v->size() == N;
        for (size_t i = 0; ok && i < N; ++i)
            ok = std::is_same_v<T, bool>
                     ? (*v)[i].is_boolean()
                     : (*v)[i].is_number_integer() && engine::JsonInt((*v)[i]).has_value();
        if (!ok)
            return Wrong(key, std::is_same_v<T, bool>
                                  ? "a list of " + std::to_string(N) + " true/false values"
                                  : "a list of " + std::to_string(N) + " whole numbers");
        for (size_t i = 0; i < N; ++i) out[i] = (*v)[i].get<T>();
    }
    void Colour(const std::string& key, engine::Color& out) {
        const nlohmann::json* v = Find(key);
        if (!v) return;
        // A string that FromHex cannot turn into a colour falls through to the report at the end.
        if (v->is_string()) {
            if (const auto c = engine::Color::FromHex(v->get<std::string>())) return void(out = *c);
        } else if (v->is_array() && v->size() == 4) {
            float c[4];
            bool ok = true;
            for (size_t i = 0; i < 4; ++i) {
                const std::optional<float> channel = engine::JsonFloat((*v)[i]);
                ok = channel && *channel >= 0.0f && *channel <= 1.0f;
                if (ok) c[i] = *channel;
            }
            if (ok) return void(out = {c[0], c[1], c[2], c[3]});
        }
        Wrong(key, "[r, g, b, a] from 0 to 1 or \"#rrggbbaa\"");
    }
    void FadeType(const std::string& key, TransitionFadeType& out) {
        const nlohmann::json* v = Find(key);
        if (!v) return;
        // The position in the name list doubles as the enum value, so both must keep the same
        // order. "EaseOut" and 2 give the same curve; names have to match in case.
        for (size_t i = 0; i < kTransitionFadeTypeNames.size(); ++i)
            if ((v->is_string() && v->get<std::string>() == kTransitionFadeTypeNames[i]) ||
                (v->is_number_integer() && engine::JsonInt(*v) == static_cast<int>(i)))
                return void(out = static_cast<TransitionFadeType>(i));
        Wrong(key, "Linear, EaseIn, EaseOut or EaseInOut");
    }

  private:
    const nlohmann::json& json_;
    std::string origin_;
    std::vector<std::string> missing_;
};

}  // namespace

// The order must match TransitionParameter, because a mask bit is the index of an entry here:
// spread stands at 11, as does Spread. An entry has one member pointer set, and a null `real`
// sends the caller to `whole`. Leaving an entry out would still compile and give a last one with
// both pointers null. The names are also keys in the preset files, so renaming one changes the
// file format.
const std::array<TransitionParameterInfo, kTransitionParameterCount>& TransitionParameters() {
    static const std::array<TransitionParameterInfo, kTransitionParameterCount> table{{
        {"amount", &P::amount},
        {"amplitude", &P::amplitude},
        {"amplitude1", &P::amplitude1},
        {"amplitude2", &P::amplitude2},
        {"dissolveRadius", &P::dissolveRadius},
        {"distance", &P::distance},
        {"horizontalAmplitude", &P::horizontalAmplitude},
        {"horizontalMovement", &P::horizontalMovement},
        {"horizontalWavelength", &P::horizontalWavelength},
        {"movement", &P::movement},
        {"skewAmount", &P::skewAmount},
        {"spread", &P::spread},
        {"turns", &P::turns},
        {"verticalAmplitude", &P::verticalAmplitude},
        {"verticalMovement", &P::verticalMovement},
        {"verticalWavelength", &P::verticalWavelength},
        {"wavelength", &P::wavelength},
        {"wavelength1", &P::wavelength1},
        {"wavelength2", &P::wavelength2},
        {"bounces", nullptr, &P::bounces},
        {"gridSize", nullptr, &P::gridSize},
        {"horizontalCells", nullptr, &P::horizontalCells},
        {"numberOfBlinds", nullptr, &P::numberOfBlinds},
        {"numberOfSections", nullptr, &P::numberOfSections},
        {"numberOfStripes", nullptr, &P::numberOfStripes},
        {"rectangles", nullptr, &P::rectangles},
        {"squares", nullptr, &P::squares},
        {"verticalCells", nullptr, &P::verticalCells},
    }};
    return table;
}

void CopyTransitionParameters(const TransitionShaderParams& from, TransitionShaderParams& to,
                              uint32_t mask) {
    const auto& table = TransitionParameters();
    for (int i = 0; i < kTransitionParameterCount; ++i) {
        // For the wipe's mask, 0x880, bits 7 and 11 pass, so horizontalMovement and spread are
        // copied and the other members of `to` stay as they were.
        if (!(mask & (1u << i))) continue;
        if (table[i].real)
            to.*table[i].real = from.*table[i].real;
        else
            to.*table[i].whole = from.*table[i].whole;
    }
}

TransitionPresetData TransitionPresetData::FromJson(const nlohmann::json& json,
                                                    std::string_view origin) {
    TransitionPresetData preset;
    if (!json.is_object()) {
        ReportDataError("transition preset " + std::string(origin) +
                        " is not a JSON object (defaults used)");
        return preset;
    }
    PresetReader r(json, origin);
    r.Real("transitionTime", preset.transitionTime);
    // Real has already stored the negative number, so the default is put back by hand; it has to
    // equal the initial value in the struct.
    if (preset.transitionTime < 0.0f) {
        r.Wrong("transitionTime", "0 or more seconds");
        preset.transitionTime = 1.0f;
    }
    r.FadeType("fadeType", preset.fadeType);
    r.Colour("fadeColor", preset.fadeColor);
    r.List("useShader", preset.useShader);
    r.List("selectedShaders", preset.selectedShaders);
    // Reads 84 keys, 28 for each of the 3 slots, whether or not the slot is in use or its shader
    // reads them. A file that lists just the parameters it needs is therefore reported for the
    // rest.
    for (int slot = 0; slot < kTransitionSlotCount; ++slot)
        for (const TransitionParameterInfo& p : TransitionParameters()) {
            if (p.real)
                r.Real(SlotKey(p.name, slot), preset.parameters[slot].*p.real);
            else
                r.Whole(SlotKey(p.name, slot), preset.parameters[slot].*p.whole);
        }
    return preset;
}

nlohmann::json TransitionPresetData::ToJson() const {
    nlohmann::json json = nlohmann::json::object();
    json["transitionTime"] = transitionTime;
    // The enum value is the index into the names, so fadeType has to be one of the four listed
    // values.
    json["fadeType"] = kTransitionFadeTypeNames[static_cast<size_t>(fadeType)];
    // Four plain numbers in braces become a JSON array, the list form that Colour accepts.
    json["fadeColor"] = {fadeColor.r, fadeColor.g, fadeColor.b, fadeColor.a};
    json["useShader"] = useShader;
    json["selectedShaders"] = selectedShaders;
    // The keys come from the same table and SlotKey as in FromJson, so what is written here is
    // found again on reading.
    for (int slot = 0; slot < kTransitionSlotCount; ++slot)
        for (const TransitionParameterInfo& p : TransitionParameters()) {
            if (p.real)
                json[SlotKey(p.name, slot)] = parameters[slot].*p.real;
            else
                json[SlotKey(p.name, slot)] = parameters[slot].*p.whole;
        }
    return json;
}

}  // namespace velmora
