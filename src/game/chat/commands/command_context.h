// What the script commands reach outside the progress store: the chat runner (chat list,
// layout, its skippable wait, pause, fade flag, background), the game screen's panels for
// endings, deaths and dreams, and the full-screen transition. The chat runner implements
// ICommandContext and hands out the other two; the game screen implements IChapterEndPanels;
// the scene's transition implements IScreenTransition. Tests implement all three with fakes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/loop/task.h"
#include "game/storage/saved_chat_data.h"
#include "game/story/vocabulary.h"

namespace velmora {

// The full-screen cover effect. Both calls start at once, run `onComplete` (when given) once
// the screen is covered / uncovered, and answer the duration they use, seconds.
class IScreenTransition {
  public:
    virtual ~IScreenTransition() = default;
    // `presetId` picks the look (-1 keeps the current one; out of range means preset 0).
    virtual float FadeOut(int presetId, float seconds, std::function<void()> onComplete) = 0;
    // Like FadeOut, but keeps the colour in force.
    virtual float FadeIn(int presetId, float seconds, std::function<void()> onComplete) = 0;
};

// The panels a `Show` command opens. `endId` is the key of an End row (it may name no row).
class IChapterEndPanels {
  public:
    virtual ~IChapterEndPanels() = default;
    // The ending panel; `type` is Parameter::End or Parameter::Dream.
    virtual void ShowEnd(int endId, Parameter type) = 0;
    // The second dream panel over the paused chat; `type` is Parameter::Dream2.
    virtual void ShowDream2(int endId, Parameter type) = 0;
    // Fade out, then the death screen for `endId`.
    virtual void MoveToDeathScene(int endId) = 0;
};

// The chat runner as the commands see it. Every call happens on the main loop inside a task
// the runner owns, so stopping the runner's tasks stops the commands too. The transition's
// completion actions capture the context: the runner must outlive them.
class ICommandContext {
  public:
    virtual ~ICommandContext() = default;

    // --- Chat list and layout ----------------------------------------------------------------
    virtual const std::vector<SavedChatData>& SaveChatDataList() const = 0;  // oldest first
    virtual void ClearSaveChatDataList() = 0;              // the list in memory only; cells stay
    virtual float ChatViewHeight() const = 0;              // units, the visible chat area
    virtual void SetBottomPadding(int padding) = 0;        // units below the last entry
    virtual void ResizeScrollRect(bool snapToBottom) = 0;  // the runner's relayout
    // Marks a snap to the top as in progress until the next node starts, so the scrolling it
    // causes does not pause the runner.
    virtual void SetSnapToTopInProgress() = 0;

    // --- Waits -------------------------------------------------------------------------------
    // The chat-speed option read when the node in progress started; > 0.
    virtual float ChatSpeed() const = 0;
    // The runner's wait that a tap on the chat cuts short (game seconds; 0 lasts one frame).
    virtual engine::Task SkippableWait(float seconds) = 0;

    // --- Script fades ------------------------------------------------------------------------
    virtual void SetFading(bool fading) = 0;  // while set, the chat list must not scroll
    // Re-derives whether the list may scroll from the front element and the fade flag.
    virtual void UpdateScrollPermission() = 0;
    virtual void SetGameScreenInteractable(bool interactable) = 0;  // taps ignored while false
    virtual IScreenTransition& Transition() = 0;

    // --- Screen and run state ----------------------------------------------------------------
    virtual void SetBackGroundImg(const std::string& name) = 0;  // "" changes nothing
    virtual void OnComponentDisappears() = 0;                    // pause at the next continuation
    virtual void ReleaseAnimationClips() = 0;  // frees the clips swapped into the animator
    virtual IChapterEndPanels& ChapterEndPanels() = 0;
};

}  // namespace velmora
