#include "ui/runtime/page_records.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "common/records/type_error.h"
#include "ui/runtime/console.h"
#include "ui/runtime/conversion.h"
#include "ui/runtime/page_scripts.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

// The page's typeof says "object" for null and for arrays too, so both are excluded by hand.
bool is_plain_object(const val& value) {
  return value.typeOf().as<std::string>() == "object" && !value.isNull() && !value.isArray();
}

// Declared ahead because read_record and read_into call each other.
template <class T>
std::string read_into(const val& value, T& into);

// Reads an object by the shared rules. The keys are taken in the object's own order, so the
// first value of a wrong type is the first one the reader meets; unknown keys are skipped;
// only after the whole object is a required key that did not occur reported, the first in
// the record's order. A property present with the value undefined counts as present.
template <class Record>
std::string read_record(const val& object, Record& record) {
  if (!is_plain_object(object)) return invalid_type_message(object, records::expected_words<Record>());
  records::SeenFields<Record> seen{};
  val names = val::global("Object").call<val>("keys", object);
  unsigned count = names["length"].as<unsigned>();
  // With {id: "a", name: 5, method: 7} the loop stops at name and never looks at method.
  // Object.keys puts integer-like keys first and the others in the order they were added.
  for (unsigned at = 0; at < count; ++at) {
    // Fresh for each key, so it stays empty when the key matches no field and the loop moves on.
    std::string failure;
    records::visit_field_named(record, names[at].as<std::string>(), [&](auto& member, std::size_t position) {
      seen[position] = true;
      failure = read_into(object[names[at]], member);
    });
    if (!failure.empty()) return failure;
  }
  if (auto missing = records::first_missing_key(record, seen)) return records::missing_field_text(*missing);
  return {};
}

// Three checks in order: a number, a whole one, and one within 0 to 65535. The first two fail as a
// wrong type, the last as a wrong value: 65535 is accepted, 65536 gives "invalid value". The range
// must be checked before the cast, because converting a double that does not fit is undefined
// behaviour.
std::string read_status(const val& value, std::uint16_t& into) {
  const std::string expected = records::expected_words<std::uint16_t>();
  if (value.typeOf().as<std::string>() != "number") return invalid_type_message(value, expected);
  std::string whole = whole_number_text(value.as<double>());
  if (whole.empty()) return invalid_type_message(value, expected);
  double number = value.as<double>();
  if (number < 0 || number > 65535) return "invalid value: " + records::found_integer(whole) + ", expected " + expected;
  into = static_cast<std::uint16_t>(number);
  return {};
}

// A message on failure, "" on success.
template <class T>
std::string read_into(const val& value, T& into) {
  if constexpr (std::is_same_v<T, std::string>) {
    if (!value.isString()) return invalid_type_message(value, records::expected_words<T>());
    into = value.as<std::string>();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (value.typeOf().as<std::string>() != "boolean") return invalid_type_message(value, records::expected_words<T>());
    into = value.as<bool>();
  } else if constexpr (std::is_same_v<T, std::uint16_t>) {
    return read_status(value, into);
  } else if constexpr (records::is_vector<T>) {
    if (!value.isArray()) return invalid_type_message(value, records::expected_words<T>());
    unsigned count = value["length"].as<unsigned>();
    into.reserve(count);
    for (unsigned at = 0; at < count; ++at) {
      // An element is appended only once it has been read completely, and the first bad one ends
      // the list with its message. Nothing is cleared first, so the target has to start empty.
      typename T::value_type item{};
      std::string failure = read_into(value[at], item);
      if (!failure.empty()) return failure;
      into.push_back(std::move(item));
    }
  } else {
    // Any type without a branch above is taken for a described record, so a new kind of field
    // needs its own branch.
    return read_record(value, into);
  }
  return {};
}

// A list of records whose fields are all texts, read in one crossing (record_texts.js packs
// the texts into one string): ten thousand request summaries read field by field took about
// 95 ms, most of it in the crossings. Nothing when the answer is not such a list; it is then
// read field by field, which words what is wrong.
template <class Record>
std::optional<std::vector<Record>> read_text_records(const val& value) {
  static const val pack = val::global("Function").new_(val(std::string(page_script("runtime/scripts/record_texts.js"))))();
  static const val keys = [] {
    val names = val::array();
    Record record{};
    records::for_each_field(record, [&names](const auto& field, const std::string&) {
      names.call<void>("push", page_text(field.key));
      return true;
    });
    return names;
  }();
  val packed = pack(value, keys);
  if (!packed.isString()) return std::nullopt;
  const std::string texts = packed.as<std::string>();
  const std::size_t count = value["length"].as<unsigned>();
  // A text ending in half a surrogate pair takes the "\0" after it along when made UTF-8, so
  // the texts are taken only when every separator is still there.
  if (static_cast<std::size_t>(std::count(texts.begin(), texts.end(), '\0')) != count * records::field_count<Record>()) {
    return std::nullopt;
  }
  std::vector<Record> read(count);
  std::string_view rest = texts;
  for (Record& record : read) {
    records::for_each_field(record, [&rest](const auto&, std::string& member) {
      const std::size_t end = rest.find('\0');
      member.assign(rest.substr(0, end));
      rest.remove_prefix(end + 1);
      return true;
    });
  }
  return read;
}

template <class T>
Result<T> read(const val& value) {
  // On failure this partly filled value is dropped; the caller gets only the message.
  T into{};
  std::string failure = read_into(value, into);
  if (!failure.empty()) return error(std::move(failure));
  return into;
}

// Declared ahead because add_fields and page_value call each other for nested records.
template <class T>
val page_value(const T& value);

template <class Record>
void add_fields(val& object, const Record& record) {
  records::for_each_field(record, [&object](const auto& field, const auto& member) {
    object.set(std::string(field.key), page_value(member));
    return true;
  });
}

// A writable record has to consist of texts, booleans, vectors and further described records;
// there is no branch for numbers.
template <class T>
val page_value(const T& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    return page_text(value);
  } else if constexpr (std::is_same_v<T, bool>) {
    return val(value);
  } else if constexpr (records::is_vector<T>) {
    val items = val::array();
    for (const auto& item : value) items.call<void>("push", page_value(item));
    return items;
  } else {
    val object = val::object();
    add_fields(object, value);
    return object;
  }
}

}  // namespace

Result<ProjectSummary> read_project_summary(const val& value) { return read<ProjectSummary>(value); }

Result<std::vector<ProjectSummary>> read_project_summaries(const val& value) {
  return read<std::vector<ProjectSummary>>(value);
}

Result<std::vector<RequestSummary>> read_request_summaries(const val& value) {
  if (auto summaries = read_text_records<RequestSummary>(value)) return std::move(*summaries);
  return read<std::vector<RequestSummary>>(value);
}

Result<StoredRequest> read_stored_request(const val& value) { return read<StoredRequest>(value); }

Result<HttpResponse> read_http_response(const val& value) { return read<HttpResponse>(value); }

// No truthiness is applied: 1 and "true" fail as a wrong type.
Result<bool> read_boolean(const val& value) { return read<bool>(value); }

Result<std::vector<HistorySummary>> read_history(const val& value) { return read<std::vector<HistorySummary>>(value); }

Result<HistoryEntry> read_history_entry(const val& value) { return read<HistoryEntry>(value); }

Result<std::optional<std::string>> read_optional_text(const val& value) {
  // Tested first, because reading either as text would be a type error. An empty text is still a
  // text and differs from nothing.
  if (value.isNull() || value.isUndefined()) return std::optional<std::string>();
  auto text = read<std::string>(value);
  if (!text) return std::move(text).take_error();
  return std::optional<std::string>(std::move(text).value());
}

Result<ProjectEnvironments> read_project_environments(const val& value) { return read<ProjectEnvironments>(value); }

// Writes into an object the caller already has, so the request's keys can stand beside other
// members; a member of the same name is overwritten.
void add_request_fields(val& object, const StoredRequest& request) { add_fields(object, request); }

val stored_request_value(const StoredRequest& request) { return page_value(request); }

val environment_variables_value(const std::vector<EnvironmentVariable>& variables) { return page_value(variables); }

}  // namespace tarnwick::ui
