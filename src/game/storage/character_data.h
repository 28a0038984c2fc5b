// One character's progress: affinity stat, whether the character has been introduced, and
// whether the script or a checkpoint locked the character again. Kept in the progress store's
// character list (index = character number). Plain value type, no dependencies.
#pragma once

namespace velmora {

struct CharacterData {
    int stat = 0;             // affinity; a new record starts at DEFAULT_CHARACTER_STAT
    bool isUnlocked = false;  // the character has been introduced
    bool relocked = false;    // locked again after the unlock; memory only, false after a load
    bool operator==(const CharacterData&) const = default;
};

}  // namespace velmora
