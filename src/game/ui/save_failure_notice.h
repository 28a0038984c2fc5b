// The player hears once a session that their progress could not be saved: a one-button
// message, "Your progress could not be saved: <reason>" in the interface language, with the
// first failure DataManager kept. The application root owns one and calls Update every frame
// once the title is up (before that there are neither popups nor texts), so a failure during
// the boot shows on the title. Play goes on after the button. Main thread.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

class SaveFailureNotice {
  public:
    static constexpr int kMessageText = 83;  // Language row, "{0}" is the reason
    static constexpr int kButtonText = 22;   // Language row of the button ("OK")

    // The message for `reason` in the interface language.
    static std::string MessageText(std::string_view reason);

    // Shows the message when a save has failed and it was not shown yet; true when it did.
    bool Update();
    bool Shown() const { return shown_; }

  private:
    bool shown_ = false;
};

}  // namespace velmora
