/*
 * Searches the story by playing it without a screen, breadth first, and reports which endings and
 * unlocks some path of decisions reaches. Each queued start holds a node, the progress there and
 * the decision to take; a play restores that progress, runs the chat to the next open decision,
 * and queues one new start per option. When the queue is empty or the budget is spent, whatever
 * was not reached is listed with the conditions that barred the way. The plays share the
 * process-wide DataManager, Loop, Scheduler and Random, so they run strictly one after another.
 * ExploreStory prepares those before the search, and the printers and ReplayScript turn the
 * finished report into text, JSON or a script that replays one path.
 */
#include "tools/storyc/engine/explore.h"

#include <unistd.h>

#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <set>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/loop/loop.h"
#include "engine/loop/random.h"
#include "engine/loop/scheduler.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/platform_folders.h"
#include "engine/storage/preference_store.h"
#include "engine/ui/ui_tree.h"
#include "game/chat/headless_chat_views.h"
#include "game/config/setting.h"
#include "game/storage/comfort_options.h"
#include "game/storage/data_manager.h"
#include "game/story/node_id.h"
#include "game/story/value_parsers.h"
#include "game/tables/data_base_manager.h"
#include "game/tables/table.h"
#include "tools/storyc/node_links.h"
#include "tools/storyc/story_folder.h"

namespace velmora::storyc {

namespace fs = std::filesystem;

namespace {

// Decision options that are no choice: a dream ending's panel tapped away (the story goes on in
// the next chapter), a dream scene closed.
constexpr int kPanelTappedAway = -1;
// Both markers are negative so that they cannot be mistaken for a real option, whose index starts
// at 0.
constexpr int kDreamSceneClosed = -2;

constexpr std::size_t kFramesPerState = 200000;  // a chain this long without a decision loops

// What the conditions read and the report counts, as the progress store holds it.
struct Progress {
    // One entry per character in the order of DataManager::Characters(); Restore writes them back
    // by the same index.
    std::vector<int> stats;
    std::vector<uint8_t> characters;  // bit 0 unlocked, bit 1 relocked
    // Only the ids that are set, in ascending order: RestoreIds looks them up with a binary
    // search.
    std::vector<int> events, achievements, history, routes;
    int route = 0;
    // Comparing field by field lets Progress be part of the key in seen_: arriving at the same
    // node with one stat different is a new state, while an identical arrival is dropped.
    auto operator<=>(const Progress&) const = default;
};

// The events, achievements, album entries and routes the script records, unlocks or tests: the
// only ones a play can change or its conditions read, so the only ones a state keeps (the
// progress store reads its file for each).
struct Tracked {
    std::set<int> events, achievements, history, routes;

    // Looks at the four command slots of each node, conditions and effects alike. It reads the
    // loaded ChatData table, so the tables have to be registered before an Explorer, which holds a
    // Tracked, is constructed.
    Tracked() {
        for (const auto& [id, node] : Table::Ins().ChatData)
            for (int slot = 0; slot < 4; ++slot) {
                const auto s = node.CommandSlot(slot);
                const Command command = ToCommand(s.command);
                if (command == Command::None) continue;
                const std::optional<int> value = ParseIntValue(s.value);
                switch (ToParameter(s.param)) {
                    case Parameter::Event:
                        events.insert(value.value_or(id));  // no number: the node's own id
                        break;
                    case Parameter::Achievement:
                        if (value) achievements.insert(*value);
                        break;
                    case Parameter::History:
                        if (value) history.insert(*value);
                        break;
                    case Parameter::Route:
                        if (value) routes.insert(*value);
                        break;
                    default:
                        break;
                }
            }
    }
};

// A std::set is walked in ascending order, so the result comes out sorted, as RestoreIds needs it.
template <typename Get>
std::vector<int> IdsWhere(const std::set<int>& ids, Get get) {
    std::vector<int> out;
    for (int id : ids)
        if (get(id)) out.push_back(id);
    return out;
}

// Takes the progress out of DataManager as a plain value, the counterpart of Restore. A character
// that is both unlocked and relocked gets 1 | 2 = 3.
Progress Capture(const Tracked& tracked) {
    Progress p;
    for (const CharacterData& c : DataManager::Characters()) {
        p.stats.push_back(c.stat);
        p.characters.push_back(static_cast<uint8_t>((c.isUnlocked ? 1 : 0) | (c.relocked ? 2 : 0)));
    }
    p.events = IdsWhere(tracked.events, &DataManager::GetEventContains);
    p.achievements = IdsWhere(tracked.achievements, &DataManager::GetAchievementState);
    p.history = IdsWhere(tracked.history, &DataManager::GetHistoryState);
    p.routes = IdsWhere(tracked.routes, &DataManager::GetRouteState);
    p.route = DataManager::Route();
    return p;
}

// Brings the store from whatever the last play left to the wanted ids, writing just the
// differences. With tracked ids 3, 5 and 9, wanted 5, and the store holding 3 and 5, only 3 is
// changed: it is switched off. Ids outside the tracked set are not touched.
template <typename Get, typename Set>
void RestoreIds(const std::set<int>& ids, const std::vector<int>& wanted, Get get, Set set) {
    for (int id : ids) {
        const bool on = std::binary_search(wanted.begin(), wanted.end(), id);
        if (get(id) != on) set(id, on);
    }
}

// Puts DataManager back to a captured progress before a play. It covers what Progress holds and
// nothing else, so state that a condition starts to read has to be added to Progress, Capture and
// here together.
void Restore(const Progress& p, const Tracked& tracked) {
    for (std::size_t i = 0; i < p.stats.size(); ++i) {
        const int index = static_cast<int>(i);
        DataManager::SetCharacterStat(index, p.stats[i]);
        // Value 3 is rebuilt in two steps, unlock and then lock, in that order; value 1 stops
        // after the unlock.
        if (p.characters[i] & 1) {
            DataManager::SetCharacterUnLock(index);
            if (p.characters[i] & 2) DataManager::SetCharacterLock(index);
        } else {
            DataManager::SetCharacterState(index, false);
        }
    }
    RestoreIds(tracked.events, p.events, &DataManager::GetEventContains, [](int id, bool on) {
        on ? DataManager::SetEventContains(id) : DataManager::UnsetEventContains(id);
    });
    RestoreIds(tracked.achievements, p.achievements, &DataManager::GetAchievementState,
               &DataManager::SetAchievementState);
    RestoreIds(tracked.history, p.history, &DataManager::GetHistoryState,
               &DataManager::SetHistoryState);
    RestoreIds(tracked.routes, p.routes, &DataManager::GetRouteState, &DataManager::SetRouteState);
    DataManager::SetRoute(p.route);
}

// The English text of a choice's option, up to its first line break.
std::string OptionText(int node, int option) {
    const ChatLanguage* text = Table::Ins().ChatLanguage.Find(node);
    if (!text) return {};
    std::string_view rest = text->eng.view();
    // Options are separated by slashes. For option 2 of "Yes/No/Later" two rounds each drop the
    // text through the next slash and leave "Later". A text with too few slashes gives an empty
    // string, as does a node without a text row.
    for (int i = 0; i < option; ++i) {
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return {};
        rest.remove_prefix(slash + 1);
    }
    // The option ends at the next slash, semicolon or line break, or at the end of the text when
    // there is none.
    return std::string(rest.substr(0, rest.find_first_of("/;\n")));
}

// The chapter-end panels the commands open, recorded.
struct RecordingPanels final : IChapterEndPanels {
    void ShowEnd(int endId, Parameter type) override {
        shown({type == Parameter::Dream ? "dream" : "ending", endId});
    }
    void ShowDream2(int endId, Parameter) override { shown({"dream scene", endId}); }
    void MoveToDeathScene(int endId) override { shown({"death", endId}); }
    std::function<void(const Reachable&)> shown;
};

// Stands in for the game screen. The chat disabling its play/pause button is read as the sign that
// a choice is up, which Play polls through choiceWaiting and clears when it answers.
struct Screen final : IChatGameScreen {
    bool Interactable() const override { return true; }
    void SetInteractable(bool) override {}
    void SetPlayPauseBtnEnable(bool enable) override { choiceWaiting = !enable; }
    bool choiceWaiting = false;
};

// A place the story waits for a decision (or a chapter start), with the progress there.
struct Start {
    int node = 0;
    Progress progress;
    std::optional<Decision> decision;  // taken on arrival; none at a chapter start
    std::vector<Decision> path;        // the decisions before it
};

// Stats seen at a condition node, for the report of what guards an unreached ending.
struct StatRange {
    int low = 0, high = 0;
};

// Holds the search: the queue of starts, the states already queued, and what was seen over all the
// plays. At most one chat tab exists at a time, and the fields from current_ to pickedAt_ describe
// the play in progress, apart from the tab itself.
class Explorer {
  public:
    Explorer(const ExploreOptions& options, const StoryFolder& story, ExploreReport& report)
        : options_(options), story_(story), report_(report) {}

    void Run() {
        engine::Loop& loop = engine::Loop::Ins();
        // The hooks are added once and serve the tab of whichever play is running; between plays
        // tab_ is null and they do nothing.
        loop.AddFrameHook([&] {
            if (tab_) engine::UpdateTree(tab_->Root(), loop.DeltaTime());
        });
        loop.AddLateHook([&] {
            if (tab_) engine::LayoutTree(tab_->Root());
        });
        // A fixed seed makes the draws that SteerRandomNext leaves alone come out in the same
        // sequence on each run with the same options.
        engine::Random::Ins().Seed(options_.seed);
        engine::Random::Ins().SetRangeHook(
            [&](int min, int max) { return SteerRandomNext(min, max); });
        DataManager::SetChatAppearingSpeed(1e9f);  // every delay becomes no wait
        // Nobody watches the search: entrances, glides and pulses would only cost frames.
        ComfortOptions::SetReducedMotion(true);

        // Chapter 0 in the options means the whole story, from the lowest chapter on.
        const int first = options_.chapter ? FirstNodeOf(options_.chapter) : FirstChapterStart();
        if (!t_.ChatData.contains(first)) {
            report_.problems.push_back("no first node " + std::to_string(first) + " to start at");
            return;
        }
        // The search starts from the progress DataManager holds at this moment, so the new game
        // must already be set up.
        Enqueue({first, Capture(tracked_), std::nullopt, {}});
        while (!queue_.empty()) {
            // The budget counts plays and is tested while a start is still waiting. With a budget
            // of 100, a search that needs exactly 100 plays ends with an empty queue and is not
            // marked as cut short; a 101st waiting start sets the flag.
            if (report_.states >= options_.budget) {
                report_.budgetReached = true;
                break;
            }
            // Taken out of the queue before it is played, because Play adds new starts to the same
            // queue and keeps a pointer to this one until it returns. Taking from the front is
            // what makes the search breadth first.
            Start start = std::move(queue_.front());
            queue_.pop_front();
            Play(start);
            ++report_.states;
        }
        engine::Random::Ins().SetRangeHook({});
        CollectUnreached();
        // ExploreStory clears the log just before the search, so these messages come from the
        // search itself. Plays repeat the same nodes many times, hence each message is listed
        // once.
        for (const std::string& message : engine::DiagnosticsLog::Ins().Messages()) {
            // Sources hold no pictures (the build draws them): their absence is no problem.
            if (story_.IsSources() && message.starts_with("Background image is none")) continue;
            if (std::find(report_.problems.begin(), report_.problems.end(), message) ==
                report_.problems.end())
                report_.problems.push_back(message);
        }
    }

  private:
    // Chapter 0 serves as "none found yet" while the smallest chapter is sought. An empty table
    // leaves it at 0, and Run then checks whether the resulting node exists before it plays.
    int FirstChapterStart() const {
        int chapter = 0;
        for (const auto& [id, node] : t_.ChatData)
            if (!chapter || ChapterOf(id) < chapter) chapter = ChapterOf(id);
        return FirstNodeOf(chapter);
    }

    // Queues a start unless the same node, progress and option were queued before; -1 stands for
    // no decision. The path is deliberately not part of the key: two ways to the same state have
    // the same future, so the second is dropped and the first path is the one reported. This is
    // also what lets the search end in a story that circles back without changing anything.
    void Enqueue(Start start) {
        if (!seen_
                 .insert({start.node, start.progress, start.decision ? start.decision->option : -1})
                 .second)
            return;
        queue_.push_back(std::move(start));
    }

    // A decision point found: one start per option, each played once.
    void Branch(int node, const Progress& progress, bool random,
                const std::vector<Decision>& path) {
        const ChatData* data = t_.ChatData.Find(node);
        // A random node has as many options as next nodes, a choice as many as its node type
        // offers. With three next nodes, options 0, 1 and 2 are queued, shown to the reader as 1
        // to 3. The node must exist in ChatData, since the pointer is used unchecked.
        const std::size_t options =
            random ? data->nextIndices.size() : OptionCount(ToNodeType(data->type));
        for (std::size_t i = 0; i < options; ++i) {
            const int option = static_cast<int>(i);
            Enqueue({node, progress,
                     Decision{node, option, random, random ? "" : OptionText(node, option)}, path});
        }
    }

    // Answers the draw by which the chat picks a random next node, so that the search and not
    // chance decides. Such a draw is recognised by its range: at a random node with three next
    // nodes only a draw from 0 to 3 counts, and only the first one of that visit. Returning no
    // value means the draw is not steered.
    std::optional<int> SteerRandomNext(int min, int max) {
        const int id = DataManager::Id();
        const ChatData* node = t_.ChatData.Find(id);
        if (!playing_ || !node || !node->selectIndexRandom || min != 0 ||
            max != static_cast<int>(node->nextIndices.size()) || pickedAt_ == id)
            return std::nullopt;  // not a random next node's pick (a sound, a later draw)
        pickedAt_ = id;
        // The play's own decision is used once, at the node it was made for. A second arrival at
        // that node, or a random pick at another one, is a new decision and ends the play below.
        if (current_->decision && current_->decision->random && !decisionTaken_ &&
            id == current_->node) {
            decisionTaken_ = true;
            return current_->decision->option;
        }
        // The progress is captured at the moment of the draw, before the picked node can change
        // it. The 0 only lets the current frame finish: Play leaves its loop after the frame, and
        // Branch queues option 0 together with the others.
        if (!stop_) stop_ = Stop{id, Capture(tracked_), true};
        return 0;
    }

    // The first path to reach something is kept, as try_emplace leaves an existing entry alone.
    void Record(const Reachable& what) {
        if (stop_) return;  // past a decision this play does not take
        report_.reached.try_emplace(what, pathHere_);
    }

    // Compares the progress at both ends of a play and credits what is new to the play's path.
    // With achievement 2 set before and 2 and 7 after, only 7 is recorded. Something set and unset
    // again within the same play does not show up.
    void RecordUnlocks(const Progress& before, const Progress& after) {
        auto added = [&](const std::vector<int>& was, const std::vector<int>& is,
                         const char* kind) {
            for (int id : is)
                if (std::find(was.begin(), was.end(), id) == was.end())
                    report_.reached.try_emplace({kind, id}, pathHere_);
        };
        added(before.achievements, after.achievements, "achievement");
        added(before.history, after.history, "album");
        added(before.routes, after.routes, "route");
    }

    // Counts the visit and, at a condition node, widens the range of each character's stat seen
    // there, over all the plays. Stats of 3, 7 and 5 on three visits give 3..7, which GuardText
    // prints to show how far off a condition was.
    void NoteVisit(int id) {
        ++visits_[id];
        const ChatData* node = t_.ChatData.Find(id);
        if (!node || !HasConditions(*node)) return;
        auto& ranges = statsSeen_[id];
        const auto& characters = DataManager::Characters();
        for (std::size_t i = 0; i < characters.size(); ++i) {
            const int stat = characters[i].stat;
            auto [it, fresh] = ranges.try_emplace(static_cast<int>(i), StatRange{stat, stat});
            if (!fresh) {
                it->second.low = std::min(it->second.low, stat);
                it->second.high = std::max(it->second.high, stat);
            }
        }
    }

    // Plays one start to its end: to a decision it has no answer for, a change of chapter, or a
    // chat that has nothing more to run. Restoring comes first, then the node is set, and only
    // then is the tab built and started, so the chat begins from this start's state and not from
    // the previous play's.
    void Play(const Start& start) {
        current_ = &start;
        pathHere_ = start.path;
        if (start.decision) pathHere_.push_back(*start.decision);
        // Left over from the previous play, these would end this one at once or make it treat its
        // own decision as already taken.
        stop_.reset();
        decisionTaken_ = false;
        pickedAt_ = 0;
        int handOver = 0;
        Restore(start.progress, tracked_);
        // Progress holds no profile lines, so the ones this play adds are found by comparing the
        // list with this copy afterwards.
        const std::vector<int> infoBefore = DataManager::GetCharacterInfoAddList();
        DataManager::SetId(start.node);

        // The tab is given pointers to these two locals, so it has to be destroyed before Play
        // returns, which the reset after the loop does.
        Screen screen;
        RecordingPanels panels;
        std::vector<Reachable> panelsShown;  // before the play passed a decision it does not take
        panels.shown = [&](const Reachable& what) {
            if (stop_) return;
            panelsShown.push_back(what);
            // Recorded before the closing step is added below, so the path to a dream scene ends
            // at the scene, while whatever follows includes the closing.
            Record(what);
            // The dream scene pauses the chat until the player closes it: a step of the path.
            if (what.kind == "dream scene")
                pathHere_.push_back({DataManager::Id(), kDreamSceneClosed, false, ""});
        };
        StandInChatTab::Options tabOptions;
        tabOptions.gameScreen = &screen;
        tabOptions.chapterEndPanels = &panels;
        // The value is a node id, queued as a start below; 0 means that no change of chapter was
        // asked for.
        tabOptions.changeChapter = [&](int next) { handOver = next; };
        tab_ = std::make_unique<StandInChatTab>(tabOptions);
        ChatUIComponent& runner = tab_->Runner();
        engine::Loop& loop = engine::Loop::Ins();
        engine::Scheduler& scheduler = engine::Scheduler::Ins();

        // Draws are steered only from here to the end of the loop, not while the tab is being
        // built or torn down.
        playing_ = true;
        runner.Initialize();
        runner.ProcessChatData(false);
        int lastId = 0;
        int resumes = 0;
        std::size_t frames = 0;
        // Each round answers a waiting choice, runs a frame, notes the node and then looks whether
        // the chat has come to rest.
        for (; frames < kFramesPerState; ++frames) {
            if (screen.choiceWaiting) {
                const int id = DataManager::Id();
                // Only the choice this start was queued for is answered, and once. Another choice,
                // or the same node met again, becomes the stop from which Branch goes on.
                if (start.decision && !start.decision->random && !decisionTaken_ &&
                    id == start.node) {
                    decisionTaken_ = true;
                    // Cleared before the chat continues, because continuing may bring up the next
                    // choice and set it again.
                    screen.choiceWaiting = false;
                    runner.ContinueToNextId(start.decision->option);
                } else {
                    if (!stop_) stop_ = Stop{id, Capture(tracked_), false};
                    break;
                }
            }
            loop.RunFrame();
            if (const int id = DataManager::Id(); id != lastId) {
                lastId = id;
                // Moving on to another node forgets the earlier pick, so coming back to a random
                // node counts as a new decision. A node that was entered and picked within the
                // same frame keeps its mark, and its pick is not asked for twice.
                if (pickedAt_ != id) pickedAt_ = 0;
                NoteVisit(id);
            }
            if (stop_ || handOver) break;
            // No task of the chat is running and no choice is up: it has either paused or
            // finished.
            if (scheduler.RunningCount(runner.TaskOwner()) == 0 && !screen.choiceWaiting) {
                // The animation popover goes on when its clip ends; a dream scene's pause ends
                // when the player closes it.
                const ChatData* node = t_.ChatData.Find(DataManager::Id());
                // The count rises on each idle round, whether or not the node is an animation. An
                // animation node can be pushed on in four idle rounds in a row, with the count at
                // 0 to 3. One that opens a chapter-end panel is left alone, since the panel is
                // where it ends.
                if (resumes++ < 4 && node && ToNodeType(node->type) == NodeType::Animation &&
                    !OpensChapterEndPanel(*node)) {
                    runner.ContinueToNextId();
                    continue;
                }
                // A paused chat raises the count twice per round: 0 to 2, 2 to 4, 4 to 6, 6 to 8.
                // After four resumes without any task starting, the fifth idle round finds 9 and
                // gives the play up, so a chat that cannot go on does not spin until the frame
                // limit.
                if (resumes < 8 && (!runner.IsRunningOn() || runner.ContinuationPending())) {
                    ++resumes;
                    runner.SetOnRunning();
                    continue;
                }
                break;
            }
            // A running task means the chat moved, so the next pause gets the full number of
            // attempts again.
            resumes = 0;
        }
        playing_ = false;
        report_.frames += frames;
        // Only running out of frames leaves the count at the limit; each break leaves it lower.
        if (frames == kFramesPerState)
            report_.problems.push_back("the chain from node " + std::to_string(start.node) +
                                       " runs " + std::to_string(kFramesPerState) +
                                       " frames without a decision (a loop?)");
        runner.StopPlaying();
        tab_.reset();

        // After a stop the chat may have run on for the rest of the frame with an option nobody
        // chose, so the progress captured at the decision counts, not the present one.
        const Progress after = stop_ ? stop_->progress : Capture(tracked_);
        RecordUnlocks(start.progress, after);
        for (int line : DataManager::GetCharacterInfoAddList())
            if (std::find(infoBefore.begin(), infoBefore.end(), line) == infoBefore.end())
                report_.reached.try_emplace({"profile line", line}, pathHere_);

        const std::vector<Decision>& path = pathHere_;
        // An open decision is the sole way on from here, so hand-overs and panels are followed
        // only when the play ended without one.
        if (stop_) {
            Branch(stop_->node, stop_->progress, stop_->random, path);
            return;
        }
        if (options_.chapter) return;  // one chapter: its hand-overs are where it ends
        if (handOver) Enqueue({handOver, after, std::nullopt, path});
        // Tapping a dream ending away leads to the restart node in its End row. That is followed
        // only if the node exists and lies in another chapter than this start; the extra step
        // carries the restart node, from which ReplayScript works out the chapter entered.
        for (const Reachable& shown : panelsShown) {
            const End* end = t_.End.Find(shown.id);
            if (shown.kind == "dream" && end && t_.ChatData.contains(end->resetID) &&
                ChapterOf(end->resetID) != ChapterOf(start.node)) {
                std::vector<Decision> onward = path;
                onward.push_back({end->resetID, kPanelTappedAway, false, ""});
                Enqueue({end->resetID, after, std::nullopt, onward});
            }
        }
    }

    // Why a node showing an unreached ending is never played: the condition nodes on the way
    // whose passing branch leads there but never held.
    std::string Guards(int target) const {
        // Walks the links backwards from the target. Nodes no play visited are walked through, and
        // visited ones end the walk, since the barrier lies just after them. Say visited node 10
        // has next nodes 20 and 30, and 20 leads to the target 25: from 25 the walk reaches 20,
        // then 10, whose first next node 20 was never visited, so the conditions of 10 are
        // reported. An empty result means no such node was found.
        std::set<int> towards{target};
        std::deque<int> queue{target};
        std::map<int, std::vector<int>> from;
        for (const auto& [id, node] : t_.ChatData)
            for (int next : NextCandidates(node)) from[next].push_back(id);
        std::string out;
        while (!queue.empty()) {
            const int at = queue.front();
            queue.pop_front();
            for (int previous : from[at]) {
                const ChatData& node = *t_.ChatData.Find(previous);
                if (HasConditions(node) && !node.nextIndices.empty() &&
                    static_cast<int>(node.nextIndices[0]) == at && visits_.contains(previous) &&
                    !visits_.contains(at))
                    out += (out.empty() ? "" : "; ") + GuardText(node);
                // The set of nodes already met keeps circles in the story from being walked
                // forever.
                if (towards.insert(previous).second && !visits_.contains(previous))
                    queue.push_back(previous);
            }
        }
        return out;
    }

    // Names the node with its place in the sources, lists its conditions, and adds the stat ranges
    // NoteVisit collected there. A stat far below the needed value points to missing gains rather
    // than to a wrong branch.
    std::string GuardText(const ChatData& node) const {
        const SourceLocation where = story_.Node(node.num);
        std::string out = "node " + std::to_string(node.num) + " (" + where.file + ":" +
                          std::to_string(where.line) + ") needs";
        for (int slot = 0; slot < 4; ++slot) {
            const auto s = node.CommandSlot(slot);
            if (!IsCondition(ToCommand(s.command))) continue;
            out += " " + std::string(CommandName(s.command)) + " " +
                   std::string(ParameterName(s.param)) + " '" + std::string(s.value) + "'";
        }
        out += ", which never held";
        const auto seen = statsSeen_.find(node.num);
        if (seen != statsSeen_.end())
            for (int slot = 0; slot < 4; ++slot) {
                const auto s = node.CommandSlot(slot);
                if (ToParameter(s.param) != Parameter::Character) continue;
                // In a value such as "2,10" the part before the comma, 2, is the character's
                // index, the same key NoteVisit uses. Without a comma the whole value is read as
                // the index.
                const std::string_view value = s.value.view();
                const int character =
                    std::atoi(std::string(value.substr(0, value.find(','))).c_str());
                const auto range = seen->second.find(character);
                if (range != seen->second.end())
                    out += " (character " + std::to_string(character) + "'s stat was " +
                           std::to_string(range->second.low) + ".." +
                           std::to_string(range->second.high) + " there)";
            }
        return out;
    }

    // What the explored nodes could reach but no play did, with why where it can be told: the
    // conditions guarding the node that shows or unlocks it. The whole story also counts every
    // row no node names.
    void CollectUnreached() {
        // Several nodes can name the same target, so the reasons are gathered per target first,
        // each different one once, and then joined with "; ".
        std::map<Reachable, std::vector<std::string>> reasons;
        for (const auto& [id, node] : t_.ChatData) {
            if (options_.chapter && ChapterOf(id) != options_.chapter) continue;
            for (int slot = 0; slot < 4; ++slot) {
                const auto s = node.CommandSlot(slot);
                const std::optional<Reachable> target = TargetOf(s);
                if (!target || report_.reached.contains(*target)) continue;
                std::string why = visits_.contains(id) ? "" : Guards(id);
                if (why.empty())
                    why = "named at node " + std::to_string(id) + ", which no explored path plays";
                auto& list = reasons[*target];
                if (std::find(list.begin(), list.end(), why) == list.end()) list.push_back(why);
            }
        }
        for (auto& [target, list] : reasons) {
            std::string joined;
            for (const std::string& why : list) joined += (joined.empty() ? "" : "; ") + why;
            report_.unreached.emplace(target, joined);
        }
        if (options_.chapter) return;
        // Runs after the named targets are entered, so a row that some node names keeps its more
        // useful reason.
        auto unnamed = [&](const Reachable& what) {
            if (!report_.reached.contains(what) && !report_.unreached.contains(what))
                report_.unreached.emplace(what, "no node names it");
        };
        for (const auto& [id, row] : t_.Achievement) unnamed({"achievement", id});
        for (const auto& [id, row] : t_.History) unnamed({"album", id});
        for (const auto& [id, row] : t_.Route) unnamed({"route", id});
        for (const auto& [id, row] : t_.Information) unnamed({"profile line", id});
    }

    // What a command slot makes reachable: a panel it shows or a row it unlocks.
    static std::optional<Reachable> TargetOf(const ChatData::Slot& s) {
        // The kinds are spelled as RecordingPanels, RecordUnlocks and Play spell them, because
        // reached and unreached things are matched by kind and id. Show with Dream and the value 3
        // gives "dream" 3. A slot without a number, or with any other pair of command and
        // parameter, has no target.
        const std::optional<int> value = ParseIntValue(s.value);
        if (!value) return std::nullopt;
        const Command command = ToCommand(s.command);
        const Parameter param = ToParameter(s.param);
        const char* kind = nullptr;
        if (command == Command::Show)
            kind = param == Parameter::End      ? "ending"
                   : param == Parameter::Dream  ? "dream"
                   : param == Parameter::Death  ? "death"
                   : param == Parameter::Dream2 ? "dream scene"
                                                : nullptr;
        else if (command == Command::Unlock)
            kind = param == Parameter::Achievement     ? "achievement"
                   : param == Parameter::History       ? "album"
                   : param == Parameter::CharacterInfo ? "profile line"
                                                       : nullptr;
        else if (command == Command::Set && param == Parameter::Route)
            kind = "route";
        if (!kind) return std::nullopt;
        return Reachable{kind, *value};
    }

    // Where a play met a decision it had no answer for, with the progress at that moment. The flag
    // tells Branch whether to count next nodes or choice options.
    struct Stop {
        int node;
        Progress progress;
        bool random;
    };

    const ExploreOptions& options_;
    const StoryFolder& story_;
    ExploreReport& report_;
    const Table& t_ = Table::Ins();
    const Tracked tracked_;
    std::deque<Start> queue_;
    std::set<std::tuple<int, Progress, int>> seen_;
    std::unique_ptr<StandInChatTab> tab_;
    // Points to the start that Run holds while Play works on it, so it is of use only during a
    // play.
    const Start* current_ = nullptr;
    std::vector<Decision> pathHere_;  // the decisions up to and including the one being played
    std::optional<Stop> stop_;
    bool playing_ = false;
    bool decisionTaken_ = false;
    // The node whose random pick has been answered on the present visit, 0 for none.
    int pickedAt_ = 0;
    std::map<int, int> visits_;
    std::map<int, std::map<int, StatRange>> statsSeen_;
};

// Options are shown counting from 1: option 1 at node 120 with the text "Stay" reads 120:2 "Stay".
// The negative markers are tested first, or they would come out as option numbers of 0 and below.
std::string PathText(const std::vector<Decision>& path) {
    if (path.empty()) return "no decision";
    std::string out;
    for (const Decision& d : path) {
        if (!out.empty()) out += ", ";
        if (d.option == kDreamSceneClosed)
            out += "dream scene closed";
        else if (d.option == kPanelTappedAway)
            out += "on to " + std::to_string(d.node);
        else if (d.random)
            out += "random " + std::to_string(d.node) + ":" + std::to_string(d.option + 1);
        else
            out +=
                std::to_string(d.node) + ":" + std::to_string(d.option + 1) + " \"" + d.text + "\"";
    }
    return out;
}

}  // namespace

// Sets up a private engine context and save folder, loads the story and runs the search. The
// stores and folders have to be in place before the story loads and the new game starts. On false,
// the report may be unfilled or cover only part of the search.
bool ExploreStory(const ExploreOptions& options, ExploreReport& report, std::string& error) {
    engine::Context context;
    // The progress store writes its files as the commands run: in memory where the system has
    // a memory folder.
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    // The process id in the name keeps explorations running at the same time out of each other's
    // files.
    const fs::path saves = base / ("velmora-explore-" + std::to_string(::getpid()));
    fs::create_directories(saves);
    engine::PlatformFolders::Ins().SetOverride(saves);
    context.Install<engine::PreferenceStore>(
        std::make_unique<engine::PreferenceStore>(engine::PreferenceStore::InMemory{}));
    engine::ResourceStore::Ins().SetRoot(options.story);
    DataBaseManager::Ins();  // keeps its node indexes as the tables register
    std::vector<Finding> findings;
    const StoryFolder story = StoryFolder::Load(options.story, findings);
    bool ok = story.Loaded();
    // Warnings do not stop the search; a single error does, since the story would be played from
    // faulty tables.
    for (const Finding& f : findings)
        if (f.severity == Severity::Error) {
            error += f.ToString() + "\n";
            ok = false;
        }
    if (ok) {
        // An exception from the setup or from a play becomes the error text, and the save folder
        // is still removed afterwards.
        try {
            Setting::Ins().Init();
            report.reviewStep1 = Setting::Ins().FindInt("REVIEW_REQUEST_STEP_1_CHAPTER");
            report.reviewStep2 = Setting::Ins().FindInt("REVIEW_REQUEST_STEP_2_CHAPTER");
            auto english = [](int id) {
                const Language* row = Table::Ins().Language.Find(id);
                return row ? std::string(row->eng.view()) : std::string();
            };
            // Button texts that ReplayScript waits for and taps when the review request appears; a
            // missing row gives an empty text.
            report.reviewLater = english(33);
            report.reviewSecondNo = english(30);
            report.reviewMailNo = english(36);
            DataManager::InitPlayerData();
            DataManager::LoadGameDataFromAutoSavedGameData();  // the character list
            DataManager::NewGame();                            // every stat at its default
            // Messages from loading and setup are dropped here, so that the problems in the report
            // are those of the search.
            engine::DiagnosticsLog::Ins().Clear();
            Explorer(options, story, report).Run();
        } catch (const std::exception& e) {
            error = std::string("the story cannot be played: ") + e.what();
            ok = false;
        }
    }
    // With the error code given, a folder that cannot be removed neither throws nor changes the
    // result.
    fs::remove_all(saves, ec);
    return ok;
}

// A stop at the budget is told in the first line, because "not reached" may then only mean not
// tried yet.
void PrintExploreReport(const ExploreReport& report, std::ostream& out) {
    out << "explored " << report.states << " states (" << report.frames << " frames)"
        << (report.budgetReached ? ", stopped at the budget: more remain" : "") << "\n";
    out << "reached (" << report.reached.size() << "):\n";
    for (const auto& [what, path] : report.reached)
        out << "  " << what.kind << " " << what.id << ": " << PathText(path) << "\n";
    out << "not reached (" << report.unreached.size() << "):\n";
    for (const auto& [what, why] : report.unreached)
        out << "  " << what.kind << " " << what.id << (why.empty() ? "" : ": " + why) << "\n";
    if (!report.problems.empty()) {
        out << "problems while playing:\n";
        for (const std::string& problem : report.problems) out << "  " << problem << "\n";
    }
}

void PrintExploreJson(const ExploreReport& report, std::ostream& out) {
    nlohmann::json json;
    json["states"] = report.states;
    json["frames"] = report.frames;
    json["budgetReached"] = report.budgetReached;
    // Set as an array even when nothing is added, so that an empty list is written as [] and the
    // key is present.
    json["reached"] = nlohmann::json::array();
    for (const auto& [what, path] : report.reached) {
        nlohmann::json steps = nlohmann::json::array();
        // Options count from 1 here too: index 2 is written as 3. The steps that are no choice get
        // 0 and are told apart by "step".
        for (const Decision& d : path)
            steps.push_back({{"node", d.node},
                             {"option", d.option < 0 ? 0 : d.option + 1},
                             {"step", d.option == kDreamSceneClosed  ? "dream scene closed"
                                      : d.option == kPanelTappedAway ? "panel tapped away"
                                      : d.random                     ? "random"
                                                                     : "choice"},
                             {"random", d.random},
                             {"text", d.text}});
        json["reached"].push_back({{"kind", what.kind}, {"id", what.id}, {"path", steps}});
    }
    json["unreached"] = nlohmann::json::array();
    for (const auto& [what, why] : report.unreached)
        json["unreached"].push_back({{"kind", what.kind}, {"id", what.id}, {"why", why}});
    json["problems"] = report.problems;
    out << json.dump(2) << "\n";
}

// Turns a path into a script that drives the real game's interface, waiting before most taps for
// the thing to appear. What the headless search skips, such as the review request and the notice,
// has to be dealt with here, as it would cover the chat.
std::string ReplayScript(const Reachable& target, const std::vector<Decision>& path,
                         const ExploreReport& report) {
    // The review state of a new game, as the dream endings move it on.
    enum class Review { None, More, Done } review = Review::None;
    std::string out = "# Plays a new game to " + target.kind + " " + std::to_string(target.id) +
                      " (written by storyc explore).\n"
                      "tap 540 960\n";
    // The game screen's second opening of a new game (the first chapter change) brings the
    // cross-promotion notice over the paused chat: closed (for the day), then play goes on.
    int chapterNow = 1;
    bool noticeClosed = false;
    // Called with the chapter of each step. From chapter 1 to 2 the lines closing the notice are
    // written; from 2 to 3 only the chapter is remembered. The same chapter again, or 0, changes
    // nothing.
    auto enterChapter = [&](int chapter) {
        if (chapter == chapterNow || chapter == 0) return;
        chapterNow = chapter;
        if (noticeClosed) return;
        noticeClosed = true;
        out +=
            "wait-node 60 PopUpRoot/GameLinkNotice/Panel/CloseButton\n"
            "tap-node PopUpRoot/GameLinkNotice/Panel/CloseButton\n"
            "tap-node MainCanvas/GameUI/TitleBar/PlayPause/Play\n";
    };
    for (const Decision& d : path) {
        if (d.option == kDreamSceneClosed) {
            out += "wait-node 600 MainCanvas/GameUI/Panels/Dream2\nwait 4\ntap 540 960\n";
        } else if (d.option == kPanelTappedAway) {
            out += "wait-node 600 MainCanvas/GameUI/Panels/End\nwait 4\ntap 540 960\n";
            // The ending's restart point is in the chapter the review request looks at.
            const int chapter = ChapterOf(d.node);
            auto answer = [&](const std::string& text) {
                out += "wait-for 60 " + text + "\ntap-text " + text + "\n";
            };
            // Each tapped-away panel moves the review state by one step at most: a first match
            // with the step 1 chapter answers "later", and a further panel leading to the step 2
            // chapter answers both remaining questions. After that none are expected.
            if (review == Review::None && report.reviewStep1 == chapter) {
                answer(report.reviewLater);
                review = Review::More;
            } else if (review == Review::More && report.reviewStep2 == chapter) {
                answer(report.reviewSecondNo);
                answer(report.reviewMailNo);
                review = Review::Done;
            }
            // Comes after the review answers, so the script deals with the request first and with
            // the notice second.
            enterChapter(chapter);
        } else if (d.random) {
            enterChapter(ChapterOf(d.node));
            // A random pick cannot be forced by tapping, so the script only notes which option the
            // path depends on; a replay that draws another one may go a different way.
            out += "# node " + std::to_string(d.node) + " picks its next node at random: option " +
                   std::to_string(d.option + 1) + " is needed here\n";
        } else {
            enterChapter(ChapterOf(d.node));
            // The choice is found by its English text, the same text OptionText cut out for this
            // option.
            out += "wait-for 600 " + d.text + "\ntap-text " + d.text + "\n";
        }
    }
    // Only endings, dreams, deaths and dream scenes open a panel to wait for. For an achievement,
    // album entry, route or profile line the script goes straight to its closing lines after the
    // last step.
    const char* panel = target.kind == "death"                              ? "Death"
                        : target.kind == "dream scene"                      ? "Dream2"
                        : target.kind == "ending" || target.kind == "dream" ? "End"
                                                                            : nullptr;
    if (panel) out += std::string("wait-node 600 MainCanvas/GameUI/Panels/") + panel + "\n";
    out += "print reached " + target.kind + " " + std::to_string(target.id) + "\nquit\n";
    return out;
}

}  // namespace velmora::storyc
