// Restarting the story from a checkpoint: the progress a Checkpoint row names replaces the
// player's (position, stats, events, relocked characters, disabled album entries), then the
// screen fades out and the chat reloads at the checkpoint's node. The timeline's route entries
// and the ending credits' restart buttons both go through it; the game screen is reached only
// through ICheckpointScreen. Main loop only.
#pragma once

namespace velmora {

struct Checkpoint;

// What a checkpoint restart needs of the game screen.
class ICheckpointScreen {
  public:
    virtual ~ICheckpointScreen() = default;
    virtual bool Interactable() const = 0;
    virtual void SetInteractable(bool value) = 0;
    // Ends every running task of the chat.
    virtual void StopChat() = 0;
    // Loads the chapter of `nodeId` and re-enters the game screen there.
    virtual void ReloadChat(int nodeId) = 0;
};

struct CheckpointRestart {
    static constexpr float kFadeSeconds = 1.0f;
    static constexpr int kFadePreset = 0;

    // Which lists of the row apply: the ending credits restart without the character and album
    // locks.
    enum class Scope { Full, StatsAndEvents };

    // Applies `checkpoint` and starts the fade; when the fade is done the chat reloads at its
    // resetID. A resetID whose chapter has no script or text table is reported and changes
    // nothing (the screen stays interactive): false. Characters, events and album entries the
    // tables do not know are reported and skipped; the rest applies.
    static bool Apply(const Checkpoint& checkpoint, ICheckpointScreen& screen,
                      Scope scope = Scope::Full);
};

}  // namespace velmora
