#include "ui/runtime/page_records.h"

#include <cstdint>
#include <functional>
#include <string_view>

#include "ui/runtime/console.h"
#include "ui/runtime/conversion.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

bool is_plain_object(const val& value) {
  return value.typeOf().as<std::string>() == "object" && !value.isNull() && !value.isArray();
}

// One key a record knows: how its value is read (a message on failure, "" on success).
struct KnownKey {
  std::string_view key;
  std::function<std::string(const val&)> read;
  bool required = true;
};

// Reads an object by the shared rules. The keys are taken in the object's own order, so the
// first value of a wrong type is the first one the reader meets; unknown keys are skipped;
// only after the whole object is a required key that did not occur reported, the first in
// the record's order. A property present with the value undefined counts as present.
std::string read_object(const val& object, std::string_view record, const std::vector<KnownKey>& keys) {
  if (!is_plain_object(object)) return invalid_type_message(object, "struct " + std::string(record));
  std::vector<bool> seen(keys.size(), false);
  val names = val::global("Object").call<val>("keys", object);
  unsigned count = names["length"].as<unsigned>();
  for (unsigned at = 0; at < count; ++at) {
    std::string name = names[at].as<std::string>();
    for (std::size_t known = 0; known < keys.size(); ++known) {
      if (keys[known].key != name) continue;
      seen[known] = true;
      std::string failure = keys[known].read(object[names[at]]);
      if (!failure.empty()) return failure;
      break;
    }
  }
  for (std::size_t known = 0; known < keys.size(); ++known) {
    if (!seen[known] && keys[known].required) return missing_field_message(keys[known].key);
  }
  return {};
}

template <class Item>
Result<std::vector<Item>> read_list(const val& value, Result<Item> (*read_item)(const val&)) {
  if (!value.isArray()) return error(invalid_type_message(value, "a sequence"));
  std::vector<Item> items;
  unsigned count = value["length"].as<unsigned>();
  items.reserve(count);
  for (unsigned at = 0; at < count; ++at) {
    Result<Item> item = read_item(value[at]);
    if (!item) return std::move(item).take_error();
    items.push_back(std::move(item).value());
  }
  return items;
}

KnownKey text_key(std::string_view key, std::string& out) {
  return {key, [&out](const val& value) -> std::string {
            if (!value.isString()) return invalid_type_message(value, "a string");
            out = value.as<std::string>();
            return {};
          }};
}

KnownKey boolean_key(std::string_view key, bool& out) {
  return {key, [&out](const val& value) -> std::string {
            if (value.typeOf().as<std::string>() != "boolean") return invalid_type_message(value, "a boolean");
            out = value.as<bool>();
            return {};
          }};
}

template <class Item>
KnownKey list_key(std::string_view key, std::vector<Item>& out, Result<Item> (*read_item)(const val&),
                  bool required = true) {
  return {key,
          [&out, read_item](const val& value) -> std::string {
            auto items = read_list(value, read_item);
            if (!items) return items.error();
            out = std::move(items).value();
            return {};
          },
          required};
}

KnownKey status_key(std::uint16_t& out) {
  return {"status", [&out](const val& value) -> std::string {
            if (value.typeOf().as<std::string>() != "number") return invalid_type_message(value, "u16");
            std::string whole = whole_number_text(value.as<double>());
            if (whole.empty()) return invalid_type_message(value, "u16");
            double number = value.as<double>();
            if (number < 0 || number > 65535) return "invalid value: integer `" + whole + "`, expected u16";
            out = static_cast<std::uint16_t>(number);
            return {};
          }};
}

template <class Record>
Result<Record> finish(std::string failure, Record record) {
  if (!failure.empty()) return error(std::move(failure));
  return record;
}

Result<RequestHeader> read_request_header(const val& value) {
  RequestHeader header;
  std::string failure = read_object(
      value, "RequestHeader",
      {text_key("key", header.key), text_key("value", header.value), boolean_key("enabled", header.enabled)});
  return finish(std::move(failure), std::move(header));
}

Result<ResponseHeader> read_response_header(const val& value) {
  ResponseHeader header;
  std::string failure =
      read_object(value, "ResponseHeader", {text_key("name", header.name), text_key("value", header.value)});
  return finish(std::move(failure), std::move(header));
}

Result<RequestSummary> read_request_summary(const val& value) {
  RequestSummary summary;
  std::string failure = read_object(value, "RequestSummary",
                                    {text_key("id", summary.id), text_key("name", summary.name),
                                     text_key("method", summary.method), text_key("domain", summary.domain),
                                     text_key("endpoint", summary.endpoint)});
  return finish(std::move(failure), std::move(summary));
}

}  // namespace

Result<ProjectSummary> read_project_summary(const val& value) {
  ProjectSummary project;
  std::string failure =
      read_object(value, "ProjectSummary", {text_key("path", project.path), text_key("name", project.name)});
  return finish(std::move(failure), std::move(project));
}

Result<std::vector<ProjectSummary>> read_project_summaries(const val& value) {
  return read_list(value, &read_project_summary);
}

Result<std::vector<RequestSummary>> read_request_summaries(const val& value) {
  return read_list(value, &read_request_summary);
}

Result<StoredRequest> read_stored_request(const val& value) {
  StoredRequest stored;
  RequestData& request = stored.request;
  std::string failure = read_object(
      value, "StoredRequest",
      {text_key("id", request.id), text_key("name", request.name), text_key("method", request.method),
       text_key("domain", request.domain), text_key("endpoint", request.endpoint), text_key("body", request.body),
       // The only key with a default: a request without rows.
       list_key("headers", stored.headers, &read_request_header, false)});
  return finish(std::move(failure), std::move(stored));
}

Result<HttpResponse> read_http_response(const val& value) {
  HttpResponse response;
  std::string failure = read_object(
      value, "HttpResponse",
      {text_key("method", response.method), status_key(response.status), text_key("statusText", response.status_text),
       text_key("url", response.url), list_key("headers", response.headers, &read_response_header),
       text_key("body", response.body)});
  return finish(std::move(failure), std::move(response));
}

Result<bool> read_boolean(const val& value) {
  if (value.typeOf().as<std::string>() != "boolean") return error(invalid_type_message(value, "a boolean"));
  return value.as<bool>();
}

Result<std::optional<std::string>> read_optional_text(const val& value) {
  if (value.isNull() || value.isUndefined()) return std::optional<std::string>();
  if (!value.isString()) return error(invalid_type_message(value, "a string"));
  return std::optional<std::string>(value.as<std::string>());
}

val request_header_value(const RequestHeader& header) {
  val object = val::object();
  object.set("key", page_text(header.key));
  object.set("value", page_text(header.value));
  object.set("enabled", header.enabled);
  return object;
}

void add_request_fields(val& object, const StoredRequest& stored) {
  const RequestData& request = stored.request;
  object.set("id", page_text(request.id));
  object.set("name", page_text(request.name));
  object.set("method", page_text(request.method));
  object.set("domain", page_text(request.domain));
  object.set("endpoint", page_text(request.endpoint));
  object.set("body", page_text(request.body));
  val headers = val::array();
  for (const RequestHeader& header : stored.headers) headers.call<void>("push", request_header_value(header));
  object.set("headers", headers);
}

val stored_request_value(const StoredRequest& request) {
  val object = val::object();
  add_request_fields(object, request);
  return object;
}

}  // namespace tarnwick::ui
