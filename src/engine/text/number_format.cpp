/*
 * Formats an integer through an ICU formatter built anew on each call, so calls share no formatter
 * state.
 */
#include "engine/text/number_format.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <memory>

namespace velmora::engine {

std::string FormatGroupedInteger(int64_t n, std::string_view localeName) {
    const icu::Locale locale = localeName.empty()
                                   ? icu::Locale::getDefault()
                                   : icu::Locale::createFromName(std::string(localeName).c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(locale, status));
    // Checked before the first dereference: a failed status or a null formatter yields ungrouped
    // digits, so 1234567 stays "1234567".
    if (U_FAILURE(status) || !format) return std::to_string(n);
    // Set explicitly so that grouping doesn't hang on the locale's own pattern.
    format->setGroupingUsed(true);
    format->setMaximumFractionDigits(0);
    icu::UnicodeString text;
    format->format(static_cast<int64_t>(n), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace velmora::engine
