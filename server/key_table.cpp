/*
 * Turns the keys file into a map from game to key id to expected request key, and checks requests
 * against it. Parse does the encryption once per key, so Check only looks up and compares. One bad
 * entry rejects the whole file, and the half-built table is dropped.
 */
#include "server/key_table.h"

#include <openssl/crypto.h>

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/crypto/encryption.h"

namespace velmora::saved {

std::optional<KeyTable> KeyTable::Parse(std::string_view text, std::string& error) {
    // With exceptions off, malformed JSON comes back as a discarded value, which the next test
    // catches.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("games") ||
        !document["games"].is_array()) {
        error = "expected an object with a \"games\" array";
        return std::nullopt;
    }
    KeyTable table;
    const engine::Encryption encryption;
    for (const nlohmann::json& game : document["games"]) {
        if (!game.is_object() || !game.contains("GameServiceId") ||
            !game["GameServiceId"].is_string() || !game.contains("Keys") ||
            !game["Keys"].is_object()) {
            error = "each game needs a \"GameServiceId\" text and a \"Keys\" object";
            return std::nullopt;
        }
        const std::string gameId = game["GameServiceId"];
        // Creates the game even when its Keys object is empty: it is then known, but each key id
        // gives InvalidGameServiceAuthID. A game listed twice has its keys merged, the later entry
        // winning for the same id.
        auto& keys = table.games_[gameId];
        for (const auto& [idText, passPhrase] : game["Keys"].items()) {
            int64_t id = 0;
            // The whole text must be a number that fits int64_t: "13" gives 13, while "", "13x"
            // and " 13" are refused.
            const auto [end, failure] =
                std::from_chars(idText.data(), idText.data() + idText.size(), id);
            if (failure != std::errc() || end != idText.data() + idText.size() ||
                !passPhrase.is_string() || passPhrase.get_ref<const std::string&>().empty()) {
                // The id is no secret; the pass phrase is never named.
                error = "game " + gameId + ": key \"" + idText +
                        "\" needs a number as its id and a pass phrase text";
                return std::nullopt;
            }
            keys[id] = encryption.Encrypt(gameId, passPhrase.get<std::string>());
        }
    }
    return table;
}

ServiceResult KeyTable::Check(const std::string& gameId, int64_t keyId,
                              std::string_view key) const {
    const auto game = games_.find(gameId);
    if (game == games_.end()) return ServiceResult::InvalidGameServiceID;
    const auto token = game->second.find(keyId);
    if (token == game->second.end()) return ServiceResult::InvalidGameServiceAuthID;
    // The lengths are compared first because CRYPTO_memcmp reads key.size() bytes from both sides.
    if (key.size() != token->second.size() ||
        CRYPTO_memcmp(key.data(), token->second.data(), key.size()) != 0) {
        return ServiceResult::InvalidGameServiceAuth;
    }
    return ServiceResult::SUCCESS;
}

}  // namespace velmora::saved
