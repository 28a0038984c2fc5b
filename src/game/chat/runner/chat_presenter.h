// What the chat runner needs from the screens around it: the view that shows the chat (the
// front elements laid over the list, the list's layout and scrolling, the background) and
// the game screen (taps allowed, the play and pause buttons, the store and the ticket balance
// for paid choices). The runner never sees a cell, a popover or the list view itself:
// ChatView presents for the chat tab, and the game screen (GameUIComponent) implements
// IChatGameScreen. Main loop only.
#pragma once

#include <string>

#include "game/story/vocabulary.h"

namespace velmora {

class IChatPresenter {
  public:
    virtual ~IChatPresenter() = default;

    // --- Front elements ----------------------------------------------------------------------
    // Brings `kind` forward for node `nodeId` and hides the other popovers (NONE, BLANK and
    // CHAT_CELL hide them all; SELECT changes nothing). The image popover keeps `snapToBottom`
    // for when it is hidden; the focused and animation popovers are told whether the list
    // shows its last entry.
    virtual void ShowFront(ePopoverUI kind, int nodeId, bool snapToBottom) = 0;
    virtual bool FocusedPopoverShowing() const = 0;
    // Pads the list's bottom by the focused popover's picture height and padding, so the last
    // messages stay above it (nothing without that popover).
    virtual void PadBelowFocusedPopover() = 0;
    virtual void SetScrollEnabled(bool enabled) = 0;  // the player may scroll the list

    // --- The list ----------------------------------------------------------------------------
    virtual bool ShowsLastEntry() const = 0;  // the last visible entry is the list's last one
    virtual bool IsScrolled() const = 0;      // scrolled away from its end
    // Reloads so that new cells measure themselves, trims the bottom padding and places them:
    // at the end when `snapToBottom`, else at the scroll position it had. A player reading
    // back (the list scrolled away from its end, or held by a drag) is left where they read.
    virtual void Relayout(bool snapToBottom) = 0;
    // Relayouts at the end whether or not the player was reading back (they asked for it).
    virtual void JumpToEnd() = 0;
    virtual void ReloadAtEnd() = 0;           // one reload positioned at the end
    virtual float ViewHeight() const = 0;     // units, the visible chat area
    virtual float BottomPadding() const = 0;  // units below the last entry
    virtual void SetBottomPadding(int padding) = 0;

    virtual void ShowBackground(const std::string& name) = 0;  // "" changes nothing

    // The typing dots at the list's end for a message on its way from side `position` (1 left,
    // incoming; 2 right, outgoing); any other position takes them away. Never an entry.
    virtual void SetTypingIndicator(int position) = 0;
};

class IChatGameScreen {
  public:
    virtual ~IChatGameScreen() = default;
    virtual bool Interactable() const = 0;  // false: taps on the chat are ignored
    virtual void SetInteractable(bool interactable) = 0;
    virtual void SetPlayPauseBtnEnable(bool enable) = 0;  // off while a choice waits
    // A choice costs more tickets than the player has: the store opens (nothing without one).
    virtual void OpenStore() {}
    // A choice spent tickets: the balance on screen follows.
    virtual void TicketsChanged() {}
};

}  // namespace velmora
