#include "common/variables/resolve.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <random>
#include <vector>

#include "common/variables/references.h"

namespace tarnwick::variables {
namespace {

// Seeded once per thread from the system's entropy; a v4 UUID needs 122 unpredictable
// bits, which a full 256-bit seed gives the engine.
std::mt19937_64& random_engine() {
  thread_local std::mt19937_64 engine = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  return engine;
}

std::string undefined(std::string_view name, std::string_view environment) {
  std::string text = "Variable {{";
  text.append(name);
  text += "}} is not defined";
  if (!environment.empty()) {
    text += " in environment \"";
    text.append(environment);
    text += '"';
  }
  text += '.';
  return text;
}

std::optional<std::string> dynamic_value(std::string_view name, DynamicValues& dynamic) {
  if (name == "$uuid") return dynamic.uuid();
  if (name == "$timestamp") return dynamic.timestamp();
  if (name == "$isoTimestamp") return dynamic.iso_timestamp();
  if (name == "$randomInt") return dynamic.random_int();
  return std::nullopt;
}

std::string percent_encoded(std::string_view text) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

void replace_all(std::string& text, std::string_view what, std::string_view with) {
  std::size_t at = text.find(what);
  if (at == std::string::npos) return;
  std::string out;
  std::size_t from = 0;
  for (; at != std::string::npos; at = text.find(what, from)) {
    out.append(text, from, at - from);
    out.append(with);
    from = at + what.size();
  }
  out.append(text, from);
  text = std::move(out);
}

}  // namespace

std::string DynamicValues::uuid() {
  std::uniform_int_distribution<std::uint64_t> bits;
  std::uint64_t high = bits(random_engine());
  std::uint64_t low = bits(random_engine());
  high = (high & ~std::uint64_t{0xF000}) | 0x4000;                 // version 4
  low = (low & ~(std::uint64_t{0xC} << 60)) | (std::uint64_t{8} << 60);  // RFC 4122 variant
  char text[37];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
  return text;
}

std::string DynamicValues::timestamp() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

std::string DynamicValues::iso_timestamp() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const long long milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(milliseconds % 1000));
  return text;
}

std::string DynamicValues::random_int() {
  return std::to_string(std::uniform_int_distribution<int>(0, 1000)(random_engine()));
}

DynamicValues& system_dynamic_values() {
  static DynamicValues values;
  return values;
}

Result<std::string> resolve(std::string_view text, const Variables& variables, std::string_view environment,
                            DynamicValues& dynamic) {
  // The values are looked up first, so that the text is built in one allocation of its
  // final size: growing a body of megabytes would copy it again each time.
  struct Replacement {
    std::size_t begin;
    std::size_t end;
    const std::string* value;  // a variable's, or `generated`
    std::string generated;
  };
  std::vector<Replacement> replacements;
  std::size_t size = text.size();
  std::optional<std::string_view> missing;
  for_each_reference(text, [&](const Reference& reference) {
    Replacement& replacement = replacements.emplace_back(Replacement{reference.begin, reference.end, nullptr, {}});
    if (reference.dynamic) {
      if (auto value = dynamic_value(reference.name, dynamic)) {
        replacement.generated = std::move(*value);
      } else {
        missing = reference.name;
      }
    } else if (auto found = variables.find(reference.name); found != variables.end()) {
      replacement.value = &found->second.value;
    } else {
      missing = reference.name;
    }
    if (missing) return false;
    size = size - (reference.end - reference.begin) +
           (replacement.value != nullptr ? replacement.value->size() : replacement.generated.size());
    return true;
  });
  if (missing) return error(undefined(*missing, environment));
  std::string out;
  out.reserve(size);
  std::size_t copied = 0;
  for (const Replacement& replacement : replacements) {
    out.append(text.substr(copied, replacement.begin - copied));
    out.append(replacement.value != nullptr ? *replacement.value : replacement.generated);
    copied = replacement.end;
  }
  out.append(text.substr(copied));
  return out;
}

Status resolve_request(RequestData& request, std::vector<RequestHeader>& headers, const Variables& variables,
                       std::string_view environment, DynamicValues& dynamic) {
  auto domain = resolve(request.domain, variables, environment, dynamic);
  if (!domain) return std::move(domain).take_error();
  auto endpoint = resolve(request.endpoint, variables, environment, dynamic);
  if (!endpoint) return std::move(endpoint).take_error();
  std::vector<RequestHeader> rows;
  rows.reserve(headers.size());
  for (const RequestHeader& row : headers) {
    RequestHeader& resolved_row = rows.emplace_back(row);
    if (!row.enabled) continue;
    for (std::string* field : {&resolved_row.key, &resolved_row.value}) {
      auto resolved = resolve(*field, variables, environment, dynamic);
      if (!resolved) return std::move(resolved).take_error();
      *field = std::move(resolved).value();
    }
  }
  auto body = resolve(request.body, variables, environment, dynamic);
  if (!body) return std::move(body).take_error();
  request.domain = std::move(domain).value();
  request.endpoint = std::move(endpoint).value();
  request.body = std::move(body).value();
  headers = std::move(rows);
  return ok_status();
}

bool has_secrets(const Variables& variables) {
  return std::any_of(variables.begin(), variables.end(),
                     [](const auto& entry) { return entry.second.secret && !entry.second.value.empty(); });
}

std::string mask_secrets(std::string_view text, const Variables& variables) {
  std::vector<std::string> secrets;
  for (const auto& [name, variable] : variables) {
    if (!variable.secret || variable.value.empty()) continue;
    secrets.push_back(variable.value);
    if (std::string encoded = percent_encoded(variable.value); encoded != variable.value) {
      secrets.push_back(std::move(encoded));
    }
  }
  std::string masked(text);
  if (secrets.empty()) return masked;
  std::sort(secrets.begin(), secrets.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& secret : secrets) replace_all(masked, secret, secret_mask);
  return masked;
}

}  // namespace tarnwick::variables
