#include "host/storage/environment_files.h"

#include <algorithm>
#include <map>
#include <set>

#include "common/json/parse.h"
#include "common/json/write_value.h"
#include "common/json/writer.h"
#include "common/records/read.h"
#include "common/variables/references.h"
#include "host/storage/file_io.h"

namespace tarnwick::storage {
namespace {

using json::Member;
using json::Object;
using json::Value;

std::string_view file_name(bool secret) { return secret ? private_environment_file : public_environment_file; }

std::string compact(const Value& value, std::string_view source) {
  json::Writer out(json::Writer::Style::Compact);
  json::write_value(out, value, source);
  return out.take();
}

std::string pretty(const Value& value, std::string_view source) {
  json::Writer out(json::Writer::Style::Pretty);
  json::write_value(out, value, source);
  std::string text = out.take();
  text += '\n';  // a file meant for git ends its last line
  return text;
}

// A key whose value is an object names an environment; an empty key would read as no
// environment at all, so it is kept as it is like any other key.
bool is_environment(const Member& member) { return member.value.is_object() && !member.key.empty(); }

bool is_row(const Member& member) { return member.value.is_string() && variables::is_variable_name(member.key); }

Environment& environment_named(ProjectEnvironments& into, const std::string& name) {
  auto found = std::find_if(into.environments.begin(), into.environments.end(),
                            [&](const Environment& environment) { return environment.name == name; });
  if (found != into.environments.end()) return *found;
  into.names.push_back(name);
  return into.environments.emplace_back(Environment{name, {}, {}});
}

// A name given twice in one object: the later value in the first one's place, as a
// JavaScript reader of the file takes it (and as a rewrite writes it).
template <class Entries>
void put_last(Entries& entries, typename Entries::value_type entry) {
  auto same = std::find_if(entries.begin(), entries.end(),
                           [&](const auto& other) { return other.name == entry.name && other.secret == entry.secret; });
  if (same != entries.end()) {
    *same = std::move(entry);
  } else {
    entries.push_back(std::move(entry));
  }
}

void add_values(const Object& values, bool secret, std::string_view source, Environment& into) {
  for (const Member& member : values) {
    if (is_row(member)) {
      put_last(into.variables, EnvironmentVariable{member.key, member.value.as_string(), secret});
    } else {
      put_last(into.kept, KeptEntry{member.key, compact(member.value, source), secret});
    }
  }
}

Value string_value(const std::string& text) { return Value{text, 0, 0}; }

// An environment's object with `rows` in place of its rows: a row's value goes where a row
// of its name stood, or else where a kept value of its name stood (which it replaces);
// other rows are taken out, other values stay; rows not met are added at the end.
Value rewritten_values(const Object* old_values, const std::vector<const EnvironmentVariable*>& rows) {
  Object values;
  std::set<std::string_view> written;
  std::set<std::string_view> old_rows;
  auto row_named = [&](std::string_view name) -> const EnvironmentVariable* {
    for (const EnvironmentVariable* row : rows) {
      if (row->name == name) return row;
    }
    return nullptr;
  };
  if (old_values != nullptr) {
    for (const Member& member : *old_values) {
      if (is_row(member)) old_rows.insert(member.key);
    }
    for (const Member& member : *old_values) {
      const EnvironmentVariable* row = row_named(member.key);
      const bool replaced = row != nullptr && (is_row(member) || !old_rows.contains(member.key));
      if (replaced) {
        if (written.insert(row->name).second) values.push_back(Member{member.key, 0, string_value(row->value)});
      } else if (!is_row(member)) {
        values.push_back(member);
      }
    }
  }
  for (const EnvironmentVariable* row : rows) {
    if (written.insert(row->name).second) values.push_back(Member{row->name, 0, string_value(row->value)});
  }
  return Value{std::move(values), 0, 0};
}

std::vector<const EnvironmentVariable*> rows_of(const std::vector<EnvironmentVariable>& variables, bool secret) {
  std::vector<const EnvironmentVariable*> rows;
  for (const EnvironmentVariable& variable : variables) {
    if (variable.secret == secret) rows.push_back(&variable);
  }
  return rows;
}

}  // namespace

Result<EnvironmentFile> read_environment_file(const std::filesystem::path& folder, bool secret) {
  const std::string name(file_name(secret));
  auto text = read_text_file(folder / name);
  if (!text) return error("Could not read environments: " + name + ": " + text.error());
  if (!text->has_value()) return EnvironmentFile{secret, std::nullopt, {}};
  return parse_environment_file(std::move(**text), secret);
}

Result<EnvironmentFile> parse_environment_file(std::string text, bool secret) {
  const std::string name(file_name(secret));
  EnvironmentFile file;
  file.secret = secret;
  file.text = std::move(text);
  const std::string invalid = "Environment file " + name + " is invalid JSON: ";
  return unless_out_of_memory("Could not read environments: " + name + ": ", [&]() -> Result<EnvironmentFile> {
    auto parsed = json::parse(*file.text);
    if (!parsed) return error(invalid + parsed.error());
    if (!parsed->is_object()) {
      return error(invalid + records::invalid_type(*parsed, "an object of environments", *file.text).text);
    }
    file.tree = std::move(parsed).value();
    return std::move(file);
  });
}

void add_environments(const EnvironmentFile& file, ProjectEnvironments& into) {
  if (!file.text) return;
  for (const Member& member : file.tree.as_object()) {
    if (!is_environment(member)) continue;  // kept, never shown
    Environment& environment = member.key == variables::shared_environment
                                   ? into.shared
                                   : environment_named(into, member.key);
    add_values(member.value.as_object(), file.secret, *file.text, environment);
  }
}

bool has_environment(const EnvironmentFile& file, std::string_view name) {
  if (!file.text) return false;
  const Object& top = file.tree.as_object();
  return std::any_of(top.begin(), top.end(),
                     [&](const Member& member) { return member.key == name && is_environment(member); });
}

std::optional<std::string> rewritten_environment_file(const EnvironmentFile& file,
                                                      const std::vector<EnvironmentVariable>& shared,
                                                      const std::vector<EnvironmentEdit>& environments) {
  const std::string_view source = file.text ? std::string_view(*file.text) : std::string_view();
  Object top;
  std::set<std::string> placed;  // environments (by new name) already written, "$shared" too
  const std::string shared_name(variables::shared_environment);
  if (file.text) {
    // An environment given twice is read as one, and so written as one where it first
    // stood: each occurrence's values, in order.
    std::map<std::string_view, Object> merged;
    for (const Member& member : file.tree.as_object()) {
      if (!is_environment(member)) continue;
      Object& values = merged[member.key];
      values.insert(values.end(), member.value.as_object().begin(), member.value.as_object().end());
    }
    std::set<std::string_view> met;
    for (const Member& member : file.tree.as_object()) {
      if (!is_environment(member)) {
        top.push_back(member);
        continue;
      }
      if (!met.insert(member.key).second) continue;
      const Object& values = merged[member.key];
      if (member.key == shared_name) {
        placed.insert(shared_name);
        top.push_back(Member{shared_name, 0, rewritten_values(&values, rows_of(shared, file.secret))});
        continue;
      }
      auto edit = std::find_if(environments.begin(), environments.end(),
                               [&](const EnvironmentEdit& e) { return !e.previous.empty() && e.previous == member.key; });
      if (edit == environments.end()) continue;  // deleted
      if (!placed.insert(edit->name).second) continue;
      top.push_back(Member{edit->name, 0, rewritten_values(&values, rows_of(edit->variables, file.secret))});
    }
  }
  if (!placed.contains(shared_name)) {
    auto rows = rows_of(shared, file.secret);
    if (!rows.empty()) top.push_back(Member{shared_name, 0, rewritten_values(nullptr, rows)});
  }
  for (const EnvironmentEdit& edit : environments) {
    if (placed.contains(edit.name)) continue;
    auto rows = rows_of(edit.variables, file.secret);
    if (rows.empty() && (file.secret || !edit.add_when_absent)) continue;
    placed.insert(edit.name);
    top.push_back(Member{edit.name, 0, rewritten_values(nullptr, rows)});
  }

  const Value rewritten{std::move(top), 0, 0};
  if (!file.text) {
    if (rewritten.as_object().empty()) return std::nullopt;
    return pretty(rewritten, source);
  }
  std::string text = pretty(rewritten, source);
  if (text == pretty(file.tree, source)) return std::nullopt;
  return text;
}

}  // namespace tarnwick::storage
