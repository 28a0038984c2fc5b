/*
 * Advances tweens once per frame and runs their callbacks. The manager's frame hook calls Update,
 * which moves each running root by Goto; Goto finds the loop pass and the time within it and calls
 * Render, and a sequence's Render in turn calls Goto on its children. Handles hold just an id that
 * is looked up at each use, so they go inert once the tween is over. Callbacks can re-enter the
 * manager at almost any point, so nodes are merely marked killed and Collect frees them when busy_
 * is back to 0.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/loop/loop.h"

namespace velmora::engine {

using internal::SequenceNode;
using internal::TweenNode;

namespace {
constexpr double kEps = internal::kTweenTimeEpsilon;
// A frame jumping over more loops of a sequence than this replays only the last ones.
constexpr long long kMaxLoopStepsPerMove = 64;

// Starts at 1 because 0 is the id of a handle without a tween.
uint64_t g_nextId = 1;  // process-wide, so a handle never matches a node of another context

void Report(const std::string& message) { DiagnosticsLog::Ins().Report("tween: " + message); }

// Searches nested tweens too, so one child of the owner is enough for KillAll to end the whole
// sequence it sits in.
bool OwnedBy(const TweenNode& node, TweenManager::Owner owner) {
    if (node.owner == owner) return true;
    if (!node.IsSequence()) return false;
    const auto& children = static_cast<const SequenceNode&>(node).Children();
    return std::any_of(children.begin(), children.end(),
                       [owner](const SequenceNode::Child& c) { return OwnedBy(*c.node, owner); });
}
}  // namespace

// ---- nodes ----

namespace internal {

TweenNode& TweenNode::Root() {
    TweenNode* node = this;
    while (node->parent) node = node->parent;
    return *node;
}

// The killed flag is read from the root alone, so setting it there stops every tween nested below.
bool TweenNode::Alive() const {
    const TweenNode* node = this;
    while (node->parent) node = node->parent;
    return !node->killed;
}

double TweenNode::Timeline(long long atPass, double local) const {
    // With duration 2, a yoyo's pass 1 at local time 0.5 shows the timeline at 1.5.
    return loopType == LoopType::Yoyo && atPass % 2 == 1 ? duration - local : local;
}

// Marks without freeing, because the failing node's own methods are still on the call stack.
void TweenNode::Fail(const char* what, const char* why) {
    Report(std::string(what) + " failed: " + why);
    Root().killed = true;
}

// Moves the playhead to pos, in seconds that include the delay. The order is onStart, Capture,
// Render, onUpdate, onComplete, and a callback may kill the tween at any of them: false tells the
// caller to stop at once.
bool TweenNode::Goto(double pos) {
    if (pos < 0.0) {
        // Puts back the state from before the start, if there is one to put back. started and
        // captured stay set, so a replay skips onStart and Capture, while clearing finished lets
        // onComplete fire again.
        if (started && position >= 0.0) {
            position = kBeforeStart;
            pass = 0;
            finished = false;
            Render(kBeforeStart);
        }
        return Alive();
    }
    if (!started) {
        if (pos + kEps < delay) {
            // The waiting time has to be stored, since Update adds the next frame's time to it.
            position = pos;
            return true;
        }
        // Set before the callback, so that a jump to the end made from inside onStart does not
        // fire it again.
        started = true;
        if (!Fire(onStart, "start callback")) return false;
    }
    // After onStart, which may place what moves; also when onStart itself completed the tween.
    if (!captured) {
        captured = true;
        Capture();
        if (!Alive()) return false;
    }

    // Where the playhead falls: which loop pass, how far into it. A pass boundary belongs to
    // the pass it ends, so a finished loop shows its end values.
    const double p = std::max(0.0, pos - delay);
    // Endless tweens have no end here. A finite one of duration 0 is at its end at once and so
    // skips the division below.
    const bool atEnd = loops >= 0 && p + kEps >= duration * loops;
    long long newPass = loops - 1;
    double local = duration;
    if (!atEnd) {
        // With duration 1 and 3 loops, p = 2.5 is pass 2 at 0.5, while p = 2.0 is moved back to
        // pass 1 at 1.0. Times within the epsilon of a boundary snap to it.
        newPass = static_cast<long long>(std::floor(p / duration));
        local = p - static_cast<double>(newPass) * duration;
        if (newPass > 0 && local <= kEps) {
            --newPass;
            local = duration;
        } else if (duration - local <= kEps) {
            local = duration;
        }
        local = std::clamp(local, 0.0, duration);
    }

    // A sequence plays out every pass boundary it crosses, so the tweens inside finish (and
    // call back) before a restart puts them back to their start values.
    if (IsSequence()) {
        // A jump from pass 0 to pass 100 resumes at pass 36 and plays 64 boundaries.
        pass = std::max(pass, newPass - kMaxLoopStepsPerMove);
        while (pass < newPass) {
            Render(Timeline(pass, duration));
            if (!Alive()) return false;
            ++pass;
            // A restart rewinds the children before the next pass; a yoyo continues from where the
            // last pass left them.
            if (loopType == LoopType::Restart) {
                Render(kBeforeStart);
                if (!Alive()) return false;
            }
        }
        // The mirror case, reached when an outer sequence plays backwards: bring the pass to its
        // beginning, then enter the previous one from its end.
        while (pass > newPass) {
            Render(Timeline(pass, 0.0));
            if (!Alive()) return false;
            --pass;
            if (loopType == LoopType::Restart) {
                Render(duration);
                if (!Alive()) return false;
            }
        }
    }
    // Stored before Render and onUpdate, so a callback that completes this tween works from the
    // new place.
    pass = newPass;
    position = pos;
    Render(Timeline(newPass, local));
    if (!Fire(onUpdate, "update callback")) return false;
    if (!atEnd) {
        // Moving back from the end reopens the tween, and reaching it again calls onComplete
        // again.
        finished = false;
        return true;
    }
    if (finished) return true;
    // Set before the callback, so that a jump to the end from inside it does not call it twice.
    finished = true;
    return Fire(onComplete, "complete callback");
}

bool TweenNode::Complete() {
    double target = Span();
    // An endless yoyo of duration 1 in pass 1 is on its way back, so it goes to the end of pass 2,
    // at 3 seconds plus delay, and rests on its end values.
    if (loops < 0) {
        // The end of the current forward pass (for a yoyo going back, of the next one).
        const long long endPass = pass + (loopType == LoopType::Yoyo && pass % 2 == 1 ? 1 : 0);
        target = delay + duration * static_cast<double>(endPass + 1);
    }
    if (!Goto(target)) return false;
    if (finished) return true;
    // Goto does not finish an endless tween, so its completion is recorded and reported here.
    finished = true;
    return Fire(onComplete, "complete callback");
}

void SequenceNode::Place(double at, std::unique_ptr<TweenNode> node) {
    at = std::max(0.0, at);
    // Keeps children sorted by start time; one placed at a time already taken goes after those
    // there, so equal times run in the order they were added.
    const auto where = std::upper_bound(children_.begin(), children_.end(), at,
                                        [](double t, const Child& c) { return t < c.at; });
    // With duration 2, a tween of span 1 placed at 1.5 stretches the sequence to 2.5. The span is
    // read here, before the node is moved into the list.
    duration = std::max(duration, at + node->Span());
    node->parent = this;
    children_.insert(where, Child{at, std::move(node)});
    lastAt_ = at;
}

void SequenceNode::AddInterval(double seconds) {
    // A Join after an interval therefore starts together with the interval, not after it.
    lastAt_ = duration;
    duration += seconds;
}

// Eases the sequence's own time first and hands the result to the children, which then apply their
// own timing.
void SequenceNode::Render(double timeline) {
    const double eased = timeline < 0.0   ? kBeforeStart
                         : duration > 0.0 ? EaseValue(ease, timeline / duration) * duration
                                          : 0.0;
    // Forwards the children move in time order, backwards in reverse, so where two tweens
    // drive the same value the one later on the timeline has the last word.
    const bool forward = eased >= cursor_;
    cursor_ = eased;
    const size_t count = children_.size();
    for (size_t i = 0; i < count; ++i) {
        const Child& child = children_[forward ? i : count - 1 - i];
        TweenNode& node = *child.node;
        const double into = eased - child.at;
        // For a child at 1 with span 0.5, sequence time 0.8 is before its start, 1.2 gives 0.2,
        // and 3 gives 0.5.
        const double pos =
            eased < 0.0 || into + kEps < 0.0 ? kBeforeStart : std::clamp(into, 0.0, node.Span());
        // Skips children with nothing to do: already at that position, or not started and not yet
        // due. Finished ones thus get no further update callbacks. The exact comparison works
        // because Goto stores the very value passed to it.
        if (node.started ? pos == node.position : pos < 0.0) continue;
        if (!node.Goto(pos)) return;
    }
}

}  // namespace internal

// ---- handles ----

TweenNode* TweenHandle::Node() const {
    // Without a context or manager the handle simply acts as one whose tween is over.
    TweenManager* manager = TweenManager::Find();
    return manager && id_ ? manager->Lookup(id_) : nullptr;
}

bool TweenHandle::IsActive() const { return Node() != nullptr; }

bool TweenHandle::IsPlaying() const {
    TweenNode* node = Node();
    // Pausing is a matter for the root, so a nested tween plays whenever its sequence does.
    return node && !node->Root().paused;
}

double TweenHandle::Duration() const {
    TweenNode* node = Node();
    // The length of one pass, without delay or repeats.
    return node ? node->duration : 0.0;
}

void TweenHandle::Kill(bool complete) const {
    if (TweenManager* manager = TweenManager::Find()) manager->Kill(id_, complete);
}

void TweenHandle::Pause() const {
    TweenNode* node = Node();
    if (!node) return;
    // Update looks at the paused flag of roots only, so setting it on a child would have no
    // effect.
    if (node->parent) return Report("a tween inside a sequence is paused through its sequence");
    node->paused = true;
}

void TweenHandle::Play() const {
    TweenNode* node = Node();
    if (!node) return;
    if (node->parent) return Report("a tween inside a sequence is played through its sequence");
    node->paused = false;
}

void TweenHandle::SetEaseImpl(Ease ease) const {
    if (TweenNode* node = Node()) node->ease = ease;
}

void TweenHandle::SetDelayImpl(double seconds) const {
    TweenNode* node = Node();
    if (!node) return;
    // Placing a tween adds its span to the sequence's duration, so a later change of delay would
    // leave that total wrong. The same holds for loops.
    if (node->started || node->parent)
        return Report("the delay is fixed once a tween starts or joins a sequence");
    // Also true for NaN, which becomes 0.
    if (!(seconds >= 0.0)) {
        Report("a delay must be 0 or more seconds, not " + std::to_string(seconds));
        seconds = 0.0;
    }
    node->delay = seconds;
}

void TweenHandle::SetLoopsImpl(int count, LoopType type) const {
    TweenNode* node = Node();
    if (!node) return;
    if (node->started || node->parent)
        return Report("loops are fixed once a tween starts or joins a sequence");
    if (count == 0 || count < -1)
        return Report("loops must be 1 or more, or -1 for endless, not " + std::to_string(count));
    // Goto divides by the duration to find the pass. Sequences are exempt because they are created
    // with duration 0 and grow as tweens are added.
    if (count < 0 && !(node->duration > 0.0) && !node->IsSequence())
        return Report("an endless tween needs a duration above 0");
    node->loops = count;
    node->loopType = type;
}

void TweenHandle::SetOwnerImpl(Owner owner) const {
    if (TweenNode* node = Node()) node->owner = owner;
}

void TweenHandle::SetRelativeImpl(bool relative) const {
    TweenNode* node = Node();
    if (!node) return;
    if (!node->SupportsRelative()) return Report("only a tween of a value can be relative");
    // Allowed inside a sequence, unlike delay and loops, as it does not alter the length.
    if (node->started) return Report("relative is fixed once a tween starts");
    node->SetRelative(relative);
}

// slot names the callback member to fill, so one function serves them all.
void TweenHandle::SetCallbackImpl(std::function<void()> TweenNode::*slot,
                                  std::function<void()> fn) const {
    if (TweenNode* node = Node()) node->*slot = std::move(fn);
}

Sequence& Sequence::Append(const Tween& tween) {
    // The 0.0 is a filler: a time is used only by Insert.
    if (TweenManager* m = TweenManager::Find())
        m->PlaceTween(id_, TweenManager::Placement::Append, 0.0, tween.Id());
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (TweenManager* m = TweenManager::Find())
        m->PlaceTween(id_, TweenManager::Placement::Join, 0.0, tween.Id());
    return *this;
}

Sequence& Sequence::Insert(double at, const Tween& tween) {
    if (TweenManager* m = TweenManager::Find())
        m->PlaceTween(id_, TweenManager::Placement::Insert, at, tween.Id());
    return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
    if (TweenManager* m = TweenManager::Find()) m->AddInterval(id_, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (TweenManager* m = TweenManager::Find())
        m->PlaceCallback(id_, TweenManager::Placement::Append, 0.0, std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(double at, std::function<void()> fn) {
    if (TweenManager* m = TweenManager::Find())
        m->PlaceCallback(id_, TweenManager::Placement::Insert, at, std::move(fn));
    return *this;
}

// ---- manager ----

TweenManager::TweenManager() : loop_(&Loop::Ins()) {
    hook_ = loop_->AddFrameHook([this] { Update(loop_->DeltaTime()); }, this);
}

// The loop was created before this manager (see the constructor), so it is still there.
TweenManager::~TweenManager() { loop_->RemoveHook(hook_); }

TweenManager& TweenManager::Ins() { return Context::Current().Service<TweenManager>(); }

TweenManager* TweenManager::Find() {
    return Context::HasCurrent() ? Context::Current().Find<TweenManager>() : nullptr;
}

Sequence TweenManager::CreateSequence() {
    return Sequence(Adopt(std::make_unique<SequenceNode>(), 0.0));
}

// Takes ownership in roots_ and registers the id for lookups. The returned id is all a handle
// gets.
uint64_t TweenManager::Adopt(std::unique_ptr<TweenNode> node, double duration) {
    if (!(duration >= 0.0)) {
        Report("a duration must be 0 or more seconds, not " + std::to_string(duration));
        duration = 0.0;
    }
    node->duration = duration;
    // Lets Update skip the tween in the frame it was made.
    node->createdFrame = loop_->FrameCount();
    loop_->KeepAwake();  // made after this frame's update: it starts moving in the next frame
    node->id = g_nextId++;
    nodes_[node->id] = node.get();
    roots_.push_back(std::move(node));
    return roots_.back()->id;
}

uint64_t TweenManager::Reject(const char* why) {
    Report(why);
    return 0;
}

TweenNode* TweenManager::Lookup(uint64_t id) const {
    const auto it = nodes_.find(id);
    // A killed node waiting for Collect already counts as gone.
    return it != nodes_.end() && it->second->Alive() ? it->second : nullptr;
}

void TweenManager::Kill(uint64_t id, bool complete) {
    TweenNode* node = Lookup(id);
    if (!node) return;
    // The sequence owns the child and its timing, so it can't lose one on its own.
    if (node->parent) return Report("a tween inside a sequence is killed through its sequence");
    KillRoot(*node, complete);
    Collect();
}

void TweenManager::KillRoot(TweenNode& root, bool complete) {
    if (complete) {
        // Callbacks run by the jump to the end may ask for it again: once is enough.
        if (root.completing) return;
        root.completing = true;
        // Holds Collect off while Complete runs callbacks, one of which may kill tweens and would
        // otherwise free this node in the middle of its jump.
        ++busy_;
        root.Complete();
        --busy_;
    }
    root.killed = true;
}

void TweenManager::KillAll(Owner owner, bool complete) {
    ++busy_;
    // Only the tweens there now: completion callbacks may add more.
    const size_t count = roots_.size();
    for (size_t i = 0; i < count; ++i) {
        TweenNode* node = roots_[i].get();
        // A slot is null when its tween has moved into a sequence and Collect has not run since.
        if (node && !node->killed && OwnedBy(*node, owner)) KillRoot(*node, complete);
    }
    --busy_;
    Collect();
}

void TweenManager::KillEverything(bool complete) {
    ++busy_;
    const size_t count = roots_.size();
    for (size_t i = 0; i < count; ++i) {
        TweenNode* node = roots_[i].get();
        if (node && !node->killed) KillRoot(*node, complete);
    }
    --busy_;
    Collect();
}

// Counts roots, so a sequence is one however many tweens it holds.
size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(
        std::count_if(roots_.begin(), roots_.end(), [](const auto& n) { return n && !n->killed; }));
}

size_t TweenManager::ActiveCount(Owner owner) const {
    return static_cast<size_t>(std::count_if(roots_.begin(), roots_.end(), [owner](const auto& n) {
        return n && !n->killed && OwnedBy(*n, owner);
    }));
}

// Finds a sequence that may still be changed. Once nested, its span is already part of the
// parent's duration, so growing it would upset the parent. Refusing nested ones also rules out two
// sequences containing each other.
SequenceNode* TweenManager::OpenSequence(uint64_t id, const char* what) {
    TweenNode* node = Lookup(id);
    if (!node || !node->IsSequence()) {
        Report(std::string("can't ") + what + ": the sequence is over");
        return nullptr;
    }
    if (node->started || node->parent) {
        Report(std::string("can't ") + what + ": the sequence has started or is nested");
        return nullptr;
    }
    return static_cast<SequenceNode*>(node);
}

void TweenManager::PlaceTween(uint64_t sequence, Placement how, double at, uint64_t tween) {
    SequenceNode* seq = OpenSequence(sequence, "add a tween");
    if (!seq) return;
    TweenNode* node = Lookup(tween);
    if (!node) return Report("a sequence can't take a tween that is over");
    if (node == seq || node->parent || node->started)
        return Report("a sequence takes only a tween that has not started and is in no other");
    // A live node without a parent is in roots_, so the search finds it. The slot is emptied, not
    // erased, because a loop over roots_ by index may be running further up the stack.
    const auto slot = std::find_if(roots_.begin(), roots_.end(),
                                   [node](const auto& n) { return n.get() == node; });
    std::unique_ptr<TweenNode> owned = std::move(*slot);  // the slot is dropped by Collect
    // Without a finite number of loops the sequence could not work out where this tween ends.
    if (owned->loops < 0) {
        Report("an endless tween plays once inside a sequence");
        owned->loops = 1;
    }
    // After a tween placed at 2 with span 1, Append gives 3 and Join gives 2, for a sequence that
    // ended at 2 before.
    const double when = how == Placement::Append ? seq->duration
                        : how == Placement::Join ? seq->LastPlacedAt()
                                                 : at;
    seq->Place(when, std::move(owned));
}

void TweenManager::PlaceCallback(uint64_t sequence, Placement how, double at,
                                 std::function<void()> fn) {
    SequenceNode* seq = OpenSequence(sequence, "add a callback");
    if (!seq) return;
    // Goes straight into the sequence without Adopt, since it is at no time a root, but still
    // needs an id of its own in nodes_.
    auto node = std::make_unique<internal::CallbackNode>(std::move(fn));
    node->id = g_nextId++;
    nodes_[node->id] = node.get();
    seq->Place(how == Placement::Append ? seq->duration : at, std::move(node));
}

void TweenManager::AddInterval(uint64_t sequence, double seconds) {
    SequenceNode* seq = OpenSequence(sequence, "add an interval");
    if (!seq) return;
    if (!(seconds >= 0.0)) {
        Report("an interval must be 0 or more seconds, not " + std::to_string(seconds));
        return;
    }
    seq->AddInterval(seconds);
}

void TweenManager::Update(double dt) {
    // Negative and NaN steps count as no time passed.
    if (!(dt >= 0.0)) dt = 0.0;
    const uint64_t frame = loop_->FrameCount();
    ++busy_;
    const size_t count = roots_.size();  // tweens made during the update wait a frame anyway
    // Walks by index and reads the slot anew each time: a callback that creates a tween can make
    // roots_ reallocate. The nodes themselves do not move.
    for (size_t i = 0; i < count; ++i) {
        TweenNode* node = roots_[i].get();
        if (!node || node->killed || node->paused) continue;
        // A tween moves something every frame; an endless one is a decoration (a pulse, a
        // breathing icon) that looks the same at a lower rate.
        if (node->loops < 0)
            loop_->KeepAmbient();
        else
            loop_->KeepAwake();
        // Comes after the wake-up calls, so a new tween keeps the loop running but is not charged
        // for time that passed before it existed.
        if (node->createdFrame == frame) continue;
        // A finished root is dropped, and its handles go inactive, even before Collect frees it.
        if (node->Goto(node->position + dt) && node->finished) node->killed = true;
    }
    --busy_;
    Collect();
}

// nodes_ holds plain pointers, so the ids of a whole tree must go before the tree is destroyed.
void TweenManager::Unregister(const TweenNode& node) {
    nodes_.erase(node.id);
    if (!node.IsSequence()) return;
    for (const auto& child : static_cast<const SequenceNode&>(node).Children())
        Unregister(*child.node);
}

void TweenManager::Collect() {
    // Someone up the stack is still using nodes; the outermost caller collects when it is done.
    if (busy_ > 0) return;
    std::vector<std::unique_ptr<TweenNode>> dead;
    for (auto& node : roots_) {
        if (node && node->killed) {
            Unregister(*node);
            // Moved aside first, so that roots_ and nodes_ are already consistent when destructors
            // of captured objects call back into the manager.
            dead.push_back(std::move(node));
        }
    }
    std::erase(roots_, nullptr);
    // Destroying callbacks may run destructors of what they captured; keep those from
    // collecting again while this runs.
    ++busy_;
    dead.clear();
    --busy_;
}

}  // namespace velmora::engine
