#include "host/storage/preferences.h"

#include <algorithm>
#include <system_error>

#include "common/json/parse.h"
#include "common/json/writer.h"
#include "host/storage/file_io.h"
#include "host/storage/folder_lock.h"

namespace tarnwick::storage {
namespace {

// A few choices take bytes; anything near this is not a file we wrote.
constexpr std::uint64_t max_preferences_bytes = 1 << 20;
constexpr std::size_t max_name_bytes = 64;
// Whole numbers the page reads back exactly.
constexpr std::uint64_t max_whole_number = std::uint64_t{1} << 53;

std::filesystem::path preferences_file(const std::filesystem::path& folder) { return folder / "preferences.json"; }

Status check_name(std::string_view name) {
  bool plain = !name.empty() && name.size() <= max_name_bytes &&
               std::all_of(name.begin(), name.end(), [](char c) {
                 return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
               });
  if (!plain) return error("A preference name is 1 to 64 ASCII letters, digits, dots, underscores or hyphens.");
  return ok_status();
}

Result<Preferences> read_preferences(const std::filesystem::path& file) {
  auto bytes = read_file_bytes(file, max_preferences_bytes);
  if (!bytes) return error("Could not read preferences: " + bytes.error());
  if (!bytes->has_value()) return Preferences{};
  auto parsed = json::parse(**bytes);
  if (!parsed || !parsed->is_object()) {
    return error("Could not read preferences: " + file.string() + " is not a JSON object; fix or remove it.");
  }
  Preferences preferences;
  for (const json::Member& member : parsed->as_object()) {
    auto value = preference_value_of(member.value);
    // A value of a kind this version does not know is skipped, not fatal: a later version
    // may write one.
    if (!value || std::holds_alternative<std::nullptr_t>(*value) || !check_name(member.key)) continue;
    auto same = std::find_if(preferences.begin(), preferences.end(),
                             [&](const Preference& p) { return p.name == member.key; });
    if (same != preferences.end()) {
      same->value = std::move(value).value();
    } else {
      preferences.push_back({member.key, std::move(value).value()});
    }
  }
  return preferences;
}

void write_value(json::Writer& writer, const PreferenceValue& value) {
  if (const bool* flag = std::get_if<bool>(&value)) {
    writer.boolean(*flag);
  } else if (const std::uint64_t* number = std::get_if<std::uint64_t>(&value)) {
    writer.number(*number);
  } else if (const std::string* text = std::get_if<std::string>(&value)) {
    writer.string(*text);
  } else {
    writer.null();
  }
}

std::string to_json(const Preferences& preferences, json::Writer::Style style) {
  json::Writer writer(style);
  writer.begin_object();
  for (const Preference& preference : preferences) {
    writer.key(preference.name);
    write_value(writer, preference.value);
  }
  writer.end_object();
  return writer.take();
}

}  // namespace

Result<PreferenceValue> preference_value_of(const json::Value& value) {
  if (value.is_null()) return PreferenceValue{nullptr};
  if (value.is_bool()) return PreferenceValue{value.as_bool()};
  if (value.is_string()) return PreferenceValue{value.as_string()};
  if (value.is_number()) {
    const json::Number& number = value.as_number();
    if (number.kind == json::Number::Kind::Unsigned && number.unsigned_value <= max_whole_number) {
      return PreferenceValue{number.unsigned_value};
    }
  }
  return error("expected a boolean, a text, a whole number from 0 to 2^53, or null");
}

Result<Preferences> load_preferences(const std::filesystem::path& state_folder) {
  return read_preferences(preferences_file(state_folder));
}

Result<Preferences> save_preference(const std::filesystem::path& state_folder, std::string_view name,
                                    PreferenceValue value) {
  if (Status named = check_name(name); !named) return std::move(named).take_error();
  std::error_code failure;
  std::filesystem::create_directories(state_folder, failure);
  if (failure) return error("Could not create the state folder: " + os_error_description(failure.value()));
  // Two windows saving at once must not lose each other's choice.
  auto lock = FolderLock::acquire(state_folder, LockMode::exclusive);
  if (!lock) return error("Could not lock the state folder: " + lock.error());
  const std::filesystem::path file = preferences_file(state_folder);
  auto read = read_preferences(file);
  if (!read) return std::move(read).take_error();
  Preferences preferences = std::move(read).value();
  auto same = std::find_if(preferences.begin(), preferences.end(), [&](const Preference& p) { return p.name == name; });
  if (std::holds_alternative<std::nullptr_t>(value)) {
    if (same != preferences.end()) preferences.erase(same);
  } else if (same != preferences.end()) {
    same->value = std::move(value);
  } else {
    preferences.push_back({std::string(name), std::move(value)});
  }
  if (Status written = write_file_atomically(file, to_json(preferences, json::Writer::Style::Pretty) + "\n", 0600);
      !written) {
    return error("Could not write preferences: " + written.error());
  }
  return preferences;
}

std::string preferences_json(const Preferences& preferences) { return to_json(preferences, json::Writer::Style::Compact); }

}  // namespace tarnwick::storage
