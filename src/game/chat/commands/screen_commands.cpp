// Commands that act on the chat screen: the script's screen fades (Transite) and the snap of
// the chat list to the top (SnapToTop). Both keep the runner's chain waiting while they run.
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/chat/commands/command_values.h"
#include "game/chat/commands/commands.h"
#include "game/chat/runner/chat_log.h"
#include "game/story/data_error.h"
#include "game/story/value_parsers.h"

namespace velmora {

using commands_internal::CurrentNode;

namespace {

// The node's own delay, seconds; 0 without a node.
float NodeDelay(const ChatData* node) { return node ? std::max(0.0f, node->delay) : 0.0f; }

}  // namespace

engine::Task Command_Transite::Process(ICommandContext& context, Parameter param,
                                       std::string value) const {
    const auto parsed = ParseIntValue(value);
    if (!parsed)
        ReportDataError(commands_internal::CurrentNodeIdText() + "/Transite value:" + value +
                        " is wrong!!");
    const int presetId = parsed.value_or(0);
    // The fade takes the node's delay as written: the chat speed only hurries the messages.
    const float duration = NodeDelay(CurrentNode());
    switch (param) {
        case Parameter::FadeOut: {
            context.SetGameScreenInteractable(false);
            context.SetFading(true);
            context.UpdateScrollPermission();
            const float seconds = context.Transition().FadeOut(presetId, duration, nullptr);
            co_await engine::WaitSeconds(seconds);  // a tap does not shorten a fade
            break;
        }
        case Parameter::FadeIn: {
            const float seconds = context.Transition().FadeIn(presetId, duration, [&context] {
                context.SetGameScreenInteractable(true);
                context.SetFading(false);
            });
            co_await engine::WaitSeconds(seconds);
            break;
        }
        default:
            break;  // ends at once, without a frame
    }
}

engine::Task Command_SnapToTop::Process(ICommandContext& context, Parameter, std::string) const {
    context.SetSnapToTopInProgress();
    const ChatData* node = CurrentNode();
    // One view of padding pushes every shown entry above the view except the last message,
    // which the relayout's trim keeps at the top. On a Blank node the last message (with its
    // header) goes out of sight as well.
    float height = context.ChatViewHeight();
    if (node && node->type == static_cast<int>(NodeType::Blank))
        height += LastMessageHeight(context.SaveChatDataList());
    context.SetBottomPadding(static_cast<int>(std::ceil(height)));
    context.ResizeScrollRect(true);
    const float speed = context.ChatSpeed();
    co_await context.SkippableWait(NodeDelay(node) / (speed > 0.0f ? speed : 1.0f));
}

}  // namespace velmora
