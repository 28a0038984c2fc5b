/*
 * Turns the JSON of a frame-animation file into a shared, read-only clip and works out how long
 * one pass of it lasts. FromJson refuses input that is not an object or lacks a list of frame
 * names; after that each optional field is checked by itself, so a bad value costs only that
 * value. Events pass through ReadEvent one at a time and are then sorted. An end event that has to
 * be added goes at the back of the sorted list, which keeps the time order that playback relies
 * on.
 */
#include "game/media/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/json_numbers.h"
#include "game/story/data_error.h"

namespace velmora {

namespace {

// An empty list passes too, since all_of is true for no elements; FromJson then keeps the clip and
// reports the lack of frames separately.
bool IsNameList(const nlohmann::json& v) {
    return v.is_array() &&
           std::all_of(v.begin(), v.end(), [](const nlohmann::json& e) { return e.is_string(); });
}

// A stream drops trailing zeros, so 0.2 reads "0.2 s" where std::to_string would give "0.200000".
std::string Seconds(double s) {
    std::ostringstream out;
    out << s << " s";
    return out.str();
}

// One entry of "events", or false (reported) when it cannot be used.
bool ReadEvent(const nlohmann::json& e, size_t index, const std::string& where,
               AnimationEvent& out) {
    const std::string at = where + " event " + std::to_string(index);
    if (!e.is_object()) return ReportDataError(at + " is not an object; left out");
    const auto function = e.find("function");
    // A missing or non-text function becomes an empty name, which matches neither known function
    // and ends in the same report as an unknown one.
    const std::string name =
        function != e.end() && function->is_string() ? function->get<std::string>() : "";
    if (name == "PlayEffectSound")
        out.function = AnimationEvent::Function::PlayEffectSound;
    else if (name == "OnAnimationEnd")
        out.function = AnimationEvent::Function::OnAnimationEnd;
    else
        return ReportDataError(at + " has unknown function '" + name + "'; left out");

    const auto time = e.find("time");
    // A bad time does not cost the event: `out` keeps the 0.0 it was constructed with, so the
    // caller must pass a fresh AnimationEvent. The type is tested first because get<double>()
    // throws on a value such as text.
    if (time == e.end() || !time->is_number() || !std::isfinite(time->get<double>()) ||
        time->get<double>() < 0.0)
        ReportDataError(at + " needs a time of 0 or more seconds; 0 is used");
    else
        out.time = time->get<double>();

    if (out.function == AnimationEvent::Function::PlayEffectSound) {
        const auto argument = e.find("argument");
        if (argument == e.end() || !argument->is_string() || argument->get<std::string>().empty())
            return ReportDataError(at + " (PlayEffectSound) names no effect; left out");
        out.argument = argument->get<std::string>();
    }
    return true;
}

}  // namespace

double AnimationClip::Length() const {
    // Two frames at 10 frames per second last 0.2 s; with a last event at 0.6 s the pass lasts 0.6
    // s, and a clip that does not loop holds its last frame until then.
    double length = frames.empty() ? 0.0 : static_cast<double>(frames.size()) / frameRate;
    for (const AnimationEvent& e : events) length = std::max(length, e.time);
    return length;
}

std::shared_ptr<const AnimationClip> AnimationClip::FromJson(const nlohmann::json& json,
                                                             std::string_view name,
                                                             std::string_view origin) {
    const std::string where = "animation clip " + std::string(origin);
    const auto frames = json.is_object() ? json.find("frames") : json.end();
    if (!json.is_object() || frames == json.end() || !IsNameList(*frames)) {
        ReportDataError(where +
                        " is not an animation clip (it needs a \"frames\" list of sprite names)");
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::string(name);
    clip->frames = frames->get<std::vector<std::string>>();

    if (const auto v = json.find("name"); v != json.end()) {
        if (v->is_string() && !v->get<std::string>().empty())
            clip->name = v->get<std::string>();
        else
            ReportDataError(where + ": 'name' should be a text; the file name is used");
    }
    if (const auto v = json.find("frameRate"); v != json.end()) {
        // Length() divides by the rate, so zero must never get into the clip.
        if (const std::optional<float> rate = engine::JsonFloat(*v); rate && *rate > 0.0f)
            clip->frameRate = *rate;
        else
            ReportDataError(where + ": 'frameRate' should be a number above 0; 12 is used");
    }
    if (const auto v = json.find("loop"); v != json.end()) {
        if (v->is_boolean())
            clip->loop = v->get<bool>();
        else
            ReportDataError(where + ": 'loop' should be true or false; false is used");
    }
    if (const auto v = json.find("events"); v != json.end()) {
        if (!v->is_array())
            ReportDataError(where + ": 'events' should be a list; no events are used");
        else
            for (size_t i = 0; i < v->size(); ++i)
                if (AnimationEvent e; ReadEvent((*v)[i], i, where, e))
                    clip->events.push_back(std::move(e));
    }
    // Events with equal times keep their order in the file, so a sound listed before an
    // OnAnimationEnd at the same moment is still sent first.
    std::stable_sort(
        clip->events.begin(), clip->events.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });

    if (clip->frames.empty()) ReportDataError(where + " has no frames; it shows nothing");
    const bool ends =
        std::any_of(clip->events.begin(), clip->events.end(), [](const AnimationEvent& e) {
            return e.function == AnimationEvent::Function::OnAnimationEnd;
        });
    if (!clip->loop && !ends) {
        // For 24 frames at 12 frames per second and no events this is 2 s. No event is later than
        // Length(), so appending at this time leaves the list sorted.
        const double at = clip->Length();
        if (!clip->frames.empty())
            ReportDataError(where + " has no OnAnimationEnd event; one is added at its end (" +
                            Seconds(at) + ")");
        clip->events.push_back({at, AnimationEvent::Function::OnAnimationEnd, {}});
    }
    return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::Placeholder(std::string name) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    // Length() is 0 here, so an animator sends this event and finishes the clip in the first
    // update that moves it.
    clip->events.push_back({0.0, AnimationEvent::Function::OnAnimationEnd, {}});
    return clip;
}

}  // namespace velmora
