#pragma once
// Loads the public conformance files the URL tests are driven by.

#include <string>

#include <nlohmann/json.hpp>

namespace tarnwick::url::test {

// Where `file_name` of the conformance folder lives, for failure messages.
std::string conformance_path(const std::string& file_name);

// The parsed JSON array of `file_name` in the conformance folder, or a discarded value
// when the file is missing or unreadable.
nlohmann::json load_conformance_file(const std::string& file_name);

}  // namespace tarnwick::url::test
