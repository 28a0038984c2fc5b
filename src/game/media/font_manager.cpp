/*
 * Counts the requests to apply a font and changes nothing else.
 */
#include "game/media/font_manager.h"

namespace velmora {

void FontManager::ChangeAllFonts() { ++changeCount_; }

}  // namespace velmora
