// Save documents: decoding, as each kind of save document, refuses damaged bytes with a
// SaveFileError, and whatever decodes encodes back to bytes that decode to the same document.
#include <cstdlib>

#include "engine/storage/save_codec.h"
#include "fuzz/fuzz_input.h"

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const DocumentKind kind :
         {DocumentKind::Legacy, DocumentKind::Autosave, DocumentKind::Collectables}) {
        SaveDocument document;
        try {
            document = DecodeSaveFile({data, size}, kind, "fuzz");
        } catch (const SaveFileError&) {
            continue;
        }
        // Compared as bytes: a float field may hold a NaN, which never equals itself.
        const std::vector<uint8_t> once = EncodeSaveFile(document, kind);
        const std::vector<uint8_t> twice = EncodeSaveFile(DecodeSaveFile(once, kind, "fuzz"), kind);
        if (once != twice) std::abort();
    }
    return 0;
}
