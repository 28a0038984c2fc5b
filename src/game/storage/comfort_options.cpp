/*
 * Each getter asks the preference store again, with no copy kept here, and each setter flushes
 * right after its write.
 */
#include "game/storage/comfort_options.h"

#include <algorithm>

#include "engine/storage/preference_store.h"

namespace velmora {

namespace {
engine::PreferenceStore& Store() { return engine::PreferenceStore::Ins(); }
// Taken from the table's size, so a scale added there widens both the read check and the clamp.
constexpr int kLargestStep = static_cast<int>(ComfortOptions::kTextScales.size()) - 1;
}  // namespace

int ComfortOptions::TextSize() {
    const int step = Store().GetInt(kTextSizeKey, 0);
    // TextScale indexes kTextScales with this result unchecked; a stored 3 gives 0, whereas
    // SetTextSize(3) stores 2.
    return step < 0 || step > kLargestStep ? 0 : step;
}

void ComfortOptions::SetTextSize(int step) {
    Store().SetInt(kTextSizeKey, std::clamp(step, 0, kLargestStep));
    Store().Flush();
}

bool ComfortOptions::ReducedMotion() { return Store().GetBool(kReducedMotionKey, false); }

void ComfortOptions::SetReducedMotion(bool on) {
    Store().SetBool(kReducedMotionKey, on);
    Store().Flush();
}

bool ComfortOptions::AutoAdvance() { return Store().GetBool(kAutoAdvanceKey, false); }

void ComfortOptions::SetAutoAdvance(bool on) {
    Store().SetBool(kAutoAdvanceKey, on);
    Store().Flush();
}

}  // namespace velmora
