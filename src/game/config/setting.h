// Configuration values: the rows of the SettingValue table, looked up by key at run time
// (default ids, stat bounds, ticket amounts, links...). A context service (`Setting::Ins()`,
// also reached as `Core::System().Setting()`); the boot runs Init() once the common tables are
// loaded. A missing key, a duplicate key or a read before
// Init() is an error of the shipped data and throws SettingError; the boot catches it.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velmora {

class SettingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The in-memory copy of one SettingValue row. The caller decides which typed value a key means.
class SecuredSettingValue {
  public:
    SecuredSettingValue(std::string key, int intValue, float floatValue, std::string stringValue);

    const std::string& ToKey() const { return key_; }
    int ToInt() const { return intValue_; }
    float ToFloat() const { return floatValue_; }
    const std::string& ToString() const { return stringValue_; }

  private:
    std::string key_;  // trimmed of surrounding white space
    int intValue_;
    float floatValue_;
    std::string stringValue_;
};

class Setting {
  public:
    static Setting& Ins();  // the values of the current context

    // Builds the key map from every row of Table::Ins().SettingValue, keys trimmed. Throws
    // SettingError when two rows share a key after trimming; the previous state is kept then.
    void Init();
    bool IsInitialised() const { return initialised_; }

    // The row's value of that type. Throws SettingError for an unknown key or before Init().
    int ToInt(std::string_view key) const;
    float ToFloat(std::string_view key) const;
    const std::string& ToString(std::string_view key) const;
    // The integer of an optional key: none before Init() or when no row carries the key.
    std::optional<int> FindInt(std::string_view key) const;

  private:
    const SecuredSettingValue& Get(std::string_view key) const;

    std::unordered_map<std::string, SecuredSettingValue> values_;  // trimmed key -> row
    bool initialised_ = false;
};

}  // namespace velmora
