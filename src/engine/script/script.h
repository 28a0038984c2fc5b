// Scripted input: a small line-based language that drives the game like a player would, for
// headless checks, demos and end-to-end tests. One command a line; '#' starts a comment.
//   wait SECONDS          game seconds
//   tap X Y               press and release at canvas coordinates (1080 x 1920)
//   tap-node PATH         tap the centre of the node at PATH below the canvas root
//   tap-text TEXT         tap the centre of the last visible text that contains TEXT, once
//                         it is in sight (up to 1 s for one gliding into view)
//   key NAME              escape | space | enter (press and release)
//   drag X1 Y1 X2 Y2 SECONDS  press at (X1, Y1), move steadily to (X2, Y2) over SECONDS, release
//   wheel X Y NOTCHES     turn the mouse wheel over (X, Y); NOTCHES > 0 scrolls up
//   type TEXT             type TEXT into the focused text field (as committed text)
//   screenshot FILE       draw the current frame into a PNG
//   transcript            print the chat as the player sees it
//   expect TEXT           fail unless a visible text contains TEXT
//   expect-not TEXT       fail when a visible text contains TEXT
//   wait-for SECONDS TEXT wait until a visible text contains TEXT; fail after SECONDS
//   wait-node SECONDS PATH  wait until the node at PATH is active; fail after SECONDS
//   wait-still SECONDS PATH wait until the node at PATH is active and nothing below it moves
//                         on its own (a list's entrance or glide); fail after SECONDS
//   print TEXT            print TEXT
//   service NAME [ARG]    deliver an outside service's result NAME (with ARG) to the game
//   quit                  end the run
// Parsing names file and line in every error. The runner is a task on the engine scheduler,
// so a script runs on the virtual clock as fast as the machine allows, or in real time in the
// window. What a command does is the host's business (ScriptHost).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/geometry.h"
#include "engine/loop/task.h"
#include "engine/platform/input_event.h"

namespace velmora::engine {

struct ScriptCommand {
    enum class Kind {
        Wait,
        Tap,
        TapNode,
        TapText,
        Key,
        Drag,
        Wheel,
        Type,
        Screenshot,
        Transcript,
        Expect,
        ExpectNot,
        WaitFor,
        WaitNode,
        WaitStill,
        Print,
        Service,
        Quit
    };
    Kind kind = Kind::Wait;
    int line = 0;        // 1-based line in the script file
    double seconds = 0;  // Wait, Drag; the time limit of WaitFor, WaitNode and WaitStill
    Vec2 point;          // Tap, Wheel; where a Drag starts
    Vec2 to;             // where a Drag ends
    float notches = 0;   // Wheel
    Key key = Key::Unknown;
    std::string text;      // TapNode/WaitNode/WaitStill path, Screenshot file,
                           // TapText/Expect/ExpectNot/WaitFor/Print/Type text, Service name
    std::string argument;  // Service argument ("" when none)
};

struct Script {
    std::string name;  // file name, for messages
    std::vector<ScriptCommand> commands;
};

struct ScriptParseResult {
    std::optional<Script> script;
    std::string error;  // "FILE:LINE: message" when parsing failed
};

ScriptParseResult ParseScript(std::string_view text, std::string name);
ScriptParseResult LoadScript(const std::string& path);

// What a script acts on. Each operation answers an error text, empty on success.
class ScriptHost {
  public:
    virtual ~ScriptHost() = default;
    virtual void Tap(Vec2 canvasPoint) = 0;
    virtual std::string TapNode(std::string_view path) = 0;
    virtual std::string TapText(std::string_view text) = 0;
    virtual void PressKey(Key key) = 0;
    // A pointer or wheel event in canvas units, delivered the way the player's device would.
    virtual void Pointer(const InputEvent& event) = 0;
    virtual void TypeText(std::string_view text) = 0;
    virtual std::string Screenshot(const std::string& file) = 0;
    virtual std::string Transcript() = 0;
    virtual bool IsTextVisible(std::string_view text) = 0;
    // Whether the text tap-text would tap lies in sight (not clipped away, as a new chat entry
    // still gliding into view is); hosts without clipping answer IsTextVisible.
    virtual bool IsTextInSight(std::string_view text) { return IsTextVisible(text); }
    virtual bool IsNodeActive(std::string_view path) = 0;
    // The node at `path` is active and nothing below it moves on its own.
    virtual bool IsNodeStill(std::string_view path) = 0;
    virtual void Print(std::string_view text) = 0;
    // An outside service reports `name` (with `argument`); a host without services refuses.
    virtual std::string DeliverServiceResult(std::string_view name, std::string_view argument) {
        (void)argument;
        return "no outside service takes '" + std::string(name) + "' here";
    }
};

struct ScriptOutcome {
    bool finished = false;  // every command ran, or quit
    bool failed = false;    // a command failed; `error` says which
    std::string error;
};

// Runs the commands in order; a failing command stops the script. Start it with
// Scheduler::Start and watch `outcome`.
Task RunScript(const Script& script, ScriptHost& host, ScriptOutcome& outcome);

}  // namespace velmora::engine
