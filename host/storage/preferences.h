#pragma once
// Small per-user choices of the window (the response body's view, a send's time limit):
// preferences.json in the user's state folder, an object of name -> value. Never in a
// project folder. A damaged file is reported and never overwritten.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/json/value.h"
#include "common/result.h"

namespace tarnwick::storage {

// A value is a boolean, a text or a whole number; null removes a preference when saving.
using PreferenceValue = std::variant<std::nullptr_t, bool, std::uint64_t, std::string>;

struct Preference {
  std::string name;
  PreferenceValue value;
};
using Preferences = std::vector<Preference>;  // in the order they were first saved

// Every saved preference; none when there is no file (or no folder yet).
Result<Preferences> load_preferences(const std::filesystem::path& state_folder);

// Sets (a null value: removes) one preference under the state folder's lock, creating the
// folder, and answers them all.
Result<Preferences> save_preference(const std::filesystem::path& state_folder, std::string_view name,
                                    PreferenceValue value);

// The command argument `value` as a preference value, with the reason it is not one.
Result<PreferenceValue> preference_value_of(const json::Value& value);

// {"name": value, ...}, compact.
std::string preferences_json(const Preferences& preferences);

}  // namespace tarnwick::storage
