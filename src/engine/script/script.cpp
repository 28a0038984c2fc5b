/*
 * Parses a line-based script into a list of commands and plays that list against a ScriptHost as a
 * coroutine. ParseScript checks words, numbers and argument counts up front, so a malformed line
 * is found before any command has run. RunScript then takes the commands in order, turns the
 * host's error texts into a failure with file and line, and gives the game frames between
 * commands. All waiting is measured with the scheduler's clock, and the result is left in the
 * caller's ScriptOutcome.
 */
#include "engine/script/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/loop/scheduler.h"
#include "engine/storage/file_read.h"

namespace velmora::engine {

namespace {

constexpr double kTapTextSettleSeconds =
    1.0;  // how long tap-text waits for a text to come in sight

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // ParseScript splits at '\n' alone, so a file with CRLF line ends leaves a '\r' here that
    // would otherwise become part of the last argument.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Splits off the first word of `rest`.
std::string_view NextWord(std::string_view& rest) {
    // From "tap 10 20" this returns "tap" and leaves " 10 20". When nothing is left it returns an
    // empty word, which ParseNumber rejects, so callers notice a missing argument without counting
    // words.
    rest = Trim(rest);
    size_t end = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, end);
    // substr throws when its start lies past the end, so npos needs its own case.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    return word;
}

// A finite number; from_chars also reads "nan" and "inf", which no command can use.
std::optional<double> ParseNumber(std::string_view word) {
    double value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The end check demands that the whole word is used, so "5s" is refused rather than read as 5.
    // from_chars also takes no leading '+', and a value too large for a double comes back as an
    // error.
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<Key> ParseKey(std::string_view word) {
    if (word == "escape" || word == "back") return Key::Escape;
    if (word == "space") return Key::Space;
    if (word == "enter") return Key::Enter;
    return std::nullopt;
}

InputEvent PointerAt(InputEvent::Type type, Vec2 position) {
    InputEvent event;
    event.type = type;
    event.position = position;
    return event;
}

// A drag as a hand makes it: a press, one move a frame along the line at a steady speed, and
// the release where it ends, so a list under it takes the speed it was moving at.
Task Drag(ScriptHost& host, Vec2 from, Vec2 to, double seconds) {
    host.Pointer(PointerAt(InputEvent::Type::PointerDown, from));
    co_await NextFrame();
    // The clock starts after the frame that follows the press, so that frame does not count
    // towards the drag's duration.
    const double start = Scheduler::Ins().Now();
    for (;;) {
        const double elapsed = Scheduler::Ins().Now() - start;
        // Capped at 1 so a late frame cannot overshoot the end point. For a 0.5 s drag from (0,
        // 100) to (0, 600), 0.1 s elapsed gives t = 0.2 and a move to (0, 200). Zero seconds skips
        // the division and makes a single move straight to the end.
        const float t = seconds > 0 ? static_cast<float>(std::min(1.0, elapsed / seconds)) : 1.0f;
        host.Pointer(PointerAt(InputEvent::Type::PointerMove, from + (to - from) * t));
        if (t >= 1.0f) break;
        co_await NextFrame();
    }
    host.Pointer(PointerAt(InputEvent::Type::PointerUp, to));
}

std::string FormatSeconds(double seconds) {
    std::ostringstream out;
    // Stream output keeps the number short: 2 prints as "2", where std::to_string would give
    // "2.000000".
    out << seconds;
    return out.str();
}

}  // namespace

ScriptParseResult ParseScript(std::string_view text, std::string name) {
    Script script;
    script.name = name;
    int lineNumber = 0;
    // Captures lineNumber by reference, so the message carries the line being parsed at the time
    // of the call. Callers return its result at once: the first error ends the parse and no
    // partial script comes back.
    auto fail = [&](const std::string& message) {
        return ScriptParseResult{std::nullopt,
                                 name + ":" + std::to_string(lineNumber) + ": " + message};
    };
    while (!text.empty()) {
        // Counted before blank and comment lines are skipped, so the number matches what an editor
        // shows.
        ++lineNumber;
        const size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // '#' starts a comment just at the front of a line; in "expect #1" it belongs to the text.
        if (line.empty() || line.front() == '#') continue;

        std::string_view rest = line;
        const std::string_view word = NextWord(rest);
        ScriptCommand command;
        command.line = lineNumber;
        // The whole remainder of the line, with its inner spaces kept, for commands that take free
        // text. Commands with several arguments take words from rest instead, which this line
        // leaves untouched.
        const std::string_view argument = Trim(rest);
        using K = ScriptCommand::Kind;
        if (word == "wait") {
            // Parses the whole argument rather than one word, so "wait 1 2" fails here without a
            // separate check for extra words.
            auto seconds = ParseNumber(argument);
            if (!seconds || *seconds < 0)
                return fail("wait needs a number of seconds, got '" + std::string(argument) + "'");
            command.kind = K::Wait;
            command.seconds = *seconds;
        } else if (word == "tap") {
            auto x = ParseNumber(NextWord(rest));
            auto y = ParseNumber(NextWord(rest));
            // The last test refuses surplus words, so "tap 10 20 30" is an error and not a tap at
            // (10, 20).
            if (!x || !y || !Trim(rest).empty())
                return fail("tap needs two canvas coordinates: tap X Y");
            command.kind = K::Tap;
            command.point = {static_cast<float>(*x), static_cast<float>(*y)};
        } else if (word == "drag") {
            std::optional<double> values[5];
            // Takes the words in the order X1 Y1 X2 Y2 SECONDS; a word that is absent or no number
            // leaves its slot empty for the check below.
            for (auto& value : values) value = ParseNumber(NextWord(rest));
            if (!values[0] || !values[1] || !values[2] || !values[3] || !values[4] ||
                *values[4] < 0 || !Trim(rest).empty())
                return fail("drag needs two canvas points and seconds: drag X1 Y1 X2 Y2 SECONDS");
            command.kind = K::Drag;
            command.point = {static_cast<float>(*values[0]), static_cast<float>(*values[1])};
            command.to = {static_cast<float>(*values[2]), static_cast<float>(*values[3])};
            command.seconds = *values[4];
        } else if (word == "wheel") {
            auto x = ParseNumber(NextWord(rest));
            auto y = ParseNumber(NextWord(rest));
            auto notches = ParseNumber(NextWord(rest));
            if (!x || !y || !notches || !Trim(rest).empty())
                return fail("wheel needs a canvas point and notches: wheel X Y NOTCHES");
            command.kind = K::Wheel;
            command.point = {static_cast<float>(*x), static_cast<float>(*y)};
            command.notches = static_cast<float>(*notches);
        } else if (word == "tap-node") {
            if (argument.empty()) return fail("tap-node needs a node path");
            command.kind = K::TapNode;
            // Copies the characters out of the view. The commands outlive the script text, which
            // in LoadScript is a local string.
            command.text = argument;
        } else if (word == "tap-text") {
            if (argument.empty()) return fail("tap-text needs a text");
            command.kind = K::TapText;
            command.text = argument;
        } else if (word == "wait-for" || word == "wait-node" || word == "wait-still") {
            auto seconds = ParseNumber(NextWord(rest));
            // Everything after the limit is one target: "wait-for 5 Good morning" waits up to 5 s
            // for "Good morning".
            const std::string_view target = Trim(rest);
            if (!seconds || *seconds < 0 || target.empty())
                return fail(std::string(word) + " needs a time limit in seconds and " +
                            (word == "wait-for" ? "a text" : "a node path"));
            command.kind = word == "wait-for"    ? K::WaitFor
                           : word == "wait-node" ? K::WaitNode
                                                 : K::WaitStill;
            command.seconds = *seconds;
            command.text = target;
        } else if (word == "key") {
            auto key = ParseKey(argument);
            if (!key)
                return fail("unknown key '" + std::string(argument) + "' (escape, space, enter)");
            command.kind = K::Key;
            command.key = *key;
        } else if (word == "type") {
            if (argument.empty()) return fail("type needs a text");
            command.kind = K::Type;
            command.text = argument;
        } else if (word == "screenshot") {
            if (argument.empty()) return fail("screenshot needs a file name");
            command.kind = K::Screenshot;
            command.text = argument;
        } else if (word == "transcript" || word == "quit") {
            if (!argument.empty()) return fail(std::string(word) + " takes no argument");
            command.kind = word == "quit" ? K::Quit : K::Transcript;
        } else if (word == "service") {
            const std::string_view result = NextWord(rest);
            if (result.empty()) return fail("service needs a result name: service NAME [ARGUMENT]");
            command.kind = K::Service;
            command.text = result;
            command.argument = Trim(rest);
        } else if (word == "expect" || word == "expect-not" || word == "print") {
            // print may stand alone to write an empty line. The expectations may not, because an
            // empty string is contained in any text and the check would mean nothing.
            if (word != "print" && argument.empty())
                return fail(std::string(word) + " needs a text");
            command.kind = word == "expect" ? K::Expect : word == "print" ? K::Print : K::ExpectNot;
            command.text = argument;
        } else {
            return fail("unknown command '" + std::string(word) + "'");
        }
        script.commands.push_back(std::move(command));
    }
    return ScriptParseResult{std::move(script), {}};
}

ScriptParseResult LoadScript(const std::string& path) {
    std::string text;
    if (const std::error_code error = ReadWholeFile(path, text)) {
        if (error == std::errc::is_a_directory)
            return ScriptParseResult{std::nullopt, path + ": is a folder, not a script"};
        return ScriptParseResult{std::nullopt, path + ": cannot open the script"};
    }
    // The path doubles as the script's name, so parse errors and run errors both begin with it.
    return ParseScript(text, path);
}

// The coroutine keeps references, not copies, so script, host and outcome must stay alive until
// the task has ended.
Task RunScript(const Script& script, ScriptHost& host, ScriptOutcome& outcome) {
    using K = ScriptCommand::Kind;
    for (const ScriptCommand& command : script.commands) {
        const std::string where = script.name + ":" + std::to_string(command.line) + ": ";
        // Empty means success. The cases below just fill it in, and the check after the switch
        // stops the run in one place.
        std::string error;
        switch (command.kind) {
            case K::Wait:
                co_await WaitSeconds(command.seconds);
                break;
            case K::Tap:
                host.Tap(command.point);
                break;
            case K::TapNode:
                error = host.TapNode(command.text);
                break;
            case K::TapText: {
                // A text still gliding into view is tapped once it is in sight.
                const double deadline = Scheduler::Ins().Now() + kTapTextSettleSeconds;
                // Waits solely for a text that exists but is out of sight. A text that is absent
                // ends the loop at once, so TapText can report it without a delay, and after the
                // deadline the tap is tried anyway.
                while (host.IsTextVisible(command.text) && !host.IsTextInSight(command.text) &&
                       Scheduler::Ins().Now() < deadline)
                    co_await NextFrame();
                error = host.TapText(command.text);
                break;
            }
            case K::WaitFor:
            case K::WaitNode:
            case K::WaitStill: {
                // Looked at once a frame until it holds or the game time runs out.
                const double deadline = Scheduler::Ins().Now() + command.seconds;
                const auto holds = [&] {
                    if (command.kind == K::WaitFor) return host.IsTextVisible(command.text);
                    if (command.kind == K::WaitNode) return host.IsNodeActive(command.text);
                    return host.IsNodeStill(command.text);
                };
                // The condition is tested before the deadline, so a limit of 0 still succeeds when
                // it already holds. With a limit of 2 s begun at 10.0, a frame at 12.1 also
                // succeeds if the text has shown by then.
                while (!holds()) {
                    if (Scheduler::Ins().Now() >= deadline) {
                        error = (command.kind == K::WaitFor ? "text '" : "node '") + command.text +
                                (command.kind == K::WaitStill ? "' did not come to rest within "
                                                              : "' did not show within ") +
                                FormatSeconds(command.seconds) + " s";
                        // Leaves the while loop, not the switch; the error is picked up after the
                        // switch.
                        break;
                    }
                    co_await NextFrame();
                }
                break;
            }
            case K::Key:
                host.PressKey(command.key);
                break;
            case K::Drag:
                co_await Drag(host, command.point, command.to, command.seconds);
                break;
            case K::Wheel: {
                InputEvent wheel = PointerAt(InputEvent::Type::Wheel, command.point);
                // Notches go into the vertical part, and the sign is passed on as written in the
                // script.
                wheel.wheel = {0.0f, command.notches};
                host.Pointer(wheel);
                break;
            }
            case K::Type:
                host.TypeText(command.text);
                break;
            case K::Screenshot:
                error = host.Screenshot(command.text);
                break;
            case K::Transcript:
                host.Print(host.Transcript());
                break;
            case K::Expect:
                if (!host.IsTextVisible(command.text))
                    error = "expected text '" + command.text + "' is not visible";
                break;
            case K::ExpectNot:
                if (host.IsTextVisible(command.text))
                    error = "text '" + command.text + "' is visible";
                break;
            case K::Print:
                host.Print(command.text);
                break;
            case K::Service:
                error = host.DeliverServiceResult(command.text, command.argument);
                break;
            case K::Quit:
                // Set here because co_return skips the assignment after the loop; commands after
                // quit are not run.
                outcome.finished = true;
                co_return;
        }
        if (!error.empty()) {
            // finished stays false on this path, so a caller can tell a failed run from a
            // completed one.
            outcome.failed = true;
            outcome.error = where + error;
            co_return;
        }
        // Let the frame react (layout, tasks) before the next command looks at it.
        if (command.kind != K::Wait) co_await NextFrame();
    }
    outcome.finished = true;
}

}  // namespace velmora::engine
