// Save documents: decoding refuses damaged bytes with a SaveFileError, and whatever decodes
// encodes back to bytes that decode to the same document.
#include <cstdlib>

#include "engine/storage/save_codec.h"
#include "fuzz/fuzz_input.h"

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SaveDocument document;
    try {
        document = DecodeSaveFile({data, size}, kSaveDocumentMagic, "fuzz");
    } catch (const SaveFileError&) {
        return 0;
    }
    // Compared as bytes: a float field may hold a NaN, which never equals itself.
    const std::vector<uint8_t> once = EncodeSaveFile(document, kSaveDocumentMagic);
    const std::vector<uint8_t> twice =
        EncodeSaveFile(DecodeSaveFile(once, kSaveDocumentMagic, "fuzz"), kSaveDocumentMagic);
    if (once != twice) std::abort();
    return 0;
}
