// Taps on the chat area by the element in front, on the runner alone: a recording presenter
// stands in for the chat view, so what a tap does (cut the wait short, resume, relayout) is
// seen without a list view, cells or popovers.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/context.h"
#include "engine/loop/loop.h"
#include "engine/loop/scheduler.h"
#include "game/chat/runner/chat_log.h"
#include "game/chat/runner/chat_presenter.h"
#include "game/chat/runner/chat_runner.h"

namespace velmora {
namespace {

struct RecordingPresenter final : IChatPresenter {
    void ShowFront(ePopoverUI, int, bool) override {}
    bool FocusedPopoverShowing() const override { return false; }
    void PadBelowFocusedPopover() override {}
    void SetScrollEnabled(bool) override {}
    bool ShowsLastEntry() const override { return !scrolled; }
    bool IsScrolled() const override { return scrolled; }
    void Relayout(bool) override { ++relayouts; }
    void JumpToEnd() override { ++relayouts; }
    void ReloadAtEnd() override {}
    float ViewHeight() const override { return 1600.0f; }
    float BottomPadding() const override { return 100.0f; }
    void SetBottomPadding(int) override {}
    void ShowBackground(const std::string&) override {}
    void SetTypingIndicator(int) override {}

    bool scrolled = false;
    int relayouts = 0;
};

class RunnerTapTest : public ::testing::Test {
  protected:
    // Whether a tap asked to cut the wait short: a long wait started now ends at once.
    bool SkipRequested() {
        bool done = false;
        engine::Scheduler::Ins().Start(
            [](ChatRunner& runner, bool& flag) -> engine::Task {
                co_await runner.SkippableWait(10.0f);
                flag = true;
            }(runner_, done),
            this);
        engine::Scheduler::Ins().StopAll(this);
        return done;
    }

    engine::Context context_;
    RecordingPresenter presenter_;
    ChatLog log_;
    ChatRunner runner_{presenter_, log_};
};

TEST_F(RunnerTapTest, WhatATapDoesDependsOnTheFrontElementAndTheRunState) {
    using P = ePopoverUI;
    struct Case {
        const char* name;
        P front;
        bool running;
        bool scrolled;
        bool doubleTap;  // a second tap 0.2 s after a counted one
        bool skips;
        bool relayouts;
        bool runsAfter;
    };
    const Case cases[] = {
        {"cell, running: skip", P::CHAT_CELL, true, false, false, true, false, true},
        {"none, paused at the end: resume", P::NONE, false, false, false, false, false, true},
        {"blank, paused away: skip, stay paused", P::BLANK, false, true, false, true, false, false},
        {"select, paused, double tap away: back to the end", P::SELECT, false, true, true, false,
         true, false},
        {"cell, paused, double tap at the end: nothing", P::CHAT_CELL, false, false, true, false,
         false, false},
        {"focused, paused: skip", P::focusedChatPopoverUIComponent, false, true, false, true, false,
         false},
        {"monologue, running: skip", P::monologPopoverUIComponent, true, false, false, true, false,
         true},
        {"animation: nothing", P::animationPopoverUIComponent, true, false, false, false, false,
         true},
        {"picture: relayout and skip", P::imagePopoverUIComponent, true, true, false, true, true,
         true},
    };
    engine::Loop& loop = engine::Loop::Ins();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner_.SetPopoverUIComponent(c.front, 0, false, false);
        loop.RunFor(1.0);  // well past the last counted tap
        if (c.doubleTap) {
            runner_.OnComponentDisappears();
            presenter_.scrolled = true;  // the first tap counts without resuming
            runner_.OnChatAreaClick(false);
            SkipRequested();
            loop.RunFor(0.2);
        }
        if (c.running)
            runner_.SetOnRunning();
        else
            runner_.OnComponentDisappears();
        presenter_.scrolled = c.scrolled;
        presenter_.relayouts = 0;

        runner_.OnChatAreaClick(false);
        EXPECT_EQ(SkipRequested(), c.skips);
        EXPECT_EQ(presenter_.relayouts > 0, c.relayouts);
        EXPECT_EQ(runner_.IsRunningOn(), c.runsAfter);
    }
}

}  // namespace
}  // namespace velmora
