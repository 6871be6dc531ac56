#include "ui/runtime/page_records.h"

#include <cmath>
#include <string_view>

#include "ui/runtime/console.h"
#include "ui/runtime/conversion.h"

namespace tarnwick::ui {
namespace {

using emscripten::val;

bool is_plain_object(const val& value) {
  return value.typeOf().as<std::string>() == "object" && !value.isNull() && !value.isArray();
}

// Reads the fields of one object in order; the first failure is kept.
class ObjectReader {
 public:
  ObjectReader(const val& object, std::string_view record) : object_(object) {
    if (!is_plain_object(object)) failure_ = invalid_type_message(object, "struct " + std::string(record));
  }

  // The value under `key`, or nullopt (with the failure recorded) when it is absent.
  std::optional<val> field(std::string_view key) {
    if (failed()) return std::nullopt;
    val name = page_text(key);
    if (!name.in(object_)) {
      failure_ = missing_field_message(key);
      return std::nullopt;
    }
    return object_[name];
  }

  void text(std::string_view key, std::string& out) {
    std::optional<val> value = field(key);
    if (!value) return;
    if (!value->isString()) {
      failure_ = invalid_type_message(*value, "a string");
      return;
    }
    out = value->as<std::string>();
  }

  void boolean(std::string_view key, bool& out) {
    std::optional<val> value = field(key);
    if (!value) return;
    if (value->typeOf().as<std::string>() != "boolean") {
      failure_ = invalid_type_message(*value, "a boolean");
      return;
    }
    out = value->as<bool>();
  }

  template <class Item>
  void list(std::string_view key, std::vector<Item>& out, Result<Item> (*read_item)(const val&)) {
    std::optional<val> value = field(key);
    if (!value) return;
    auto items = read_list(*value, read_item);
    if (!items) {
      failure_ = items.error();
      return;
    }
    out = std::move(items).value();
  }

  void fail(std::string message) {
    if (!failed()) failure_ = std::move(message);
  }
  bool failed() const { return !failure_.empty(); }
  bool has(std::string_view key) const { return !failed() && page_text(key).in(object_); }

  template <class Record>
  Result<Record> finish(Record record) {
    if (failed()) return error(failure_);
    return record;
  }

  template <class Item>
  static Result<std::vector<Item>> read_list(const val& value, Result<Item> (*read_item)(const val&)) {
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

 private:
  val object_;
  std::string failure_;
};

Result<RequestHeader> read_request_header(const val& value) {
  ObjectReader reader(value, "RequestHeader");
  RequestHeader header;
  reader.text("key", header.key);
  reader.text("value", header.value);
  reader.boolean("enabled", header.enabled);
  return reader.finish(std::move(header));
}

Result<ResponseHeader> read_response_header(const val& value) {
  ObjectReader reader(value, "ResponseHeader");
  ResponseHeader header;
  reader.text("name", header.name);
  reader.text("value", header.value);
  return reader.finish(std::move(header));
}

Result<RequestSummary> read_request_summary(const val& value) {
  ObjectReader reader(value, "RequestSummary");
  RequestSummary summary;
  reader.text("id", summary.id);
  reader.text("name", summary.name);
  reader.text("method", summary.method);
  reader.text("domain", summary.domain);
  reader.text("endpoint", summary.endpoint);
  return reader.finish(std::move(summary));
}

void read_status(ObjectReader& reader, std::uint16_t& out) {
  std::optional<val> value = reader.field("status");
  if (!value) return;
  if (value->typeOf().as<std::string>() != "number") return reader.fail(invalid_type_message(*value, "u16"));
  std::string whole = whole_number_text(value->as<double>());
  if (whole.empty()) return reader.fail(invalid_type_message(*value, "u16"));
  double number = value->as<double>();
  if (number < 0 || number > 65535) return reader.fail("invalid value: integer `" + whole + "`, expected u16");
  out = static_cast<std::uint16_t>(number);
}

}  // namespace

Result<ProjectSummary> read_project_summary(const val& value) {
  ObjectReader reader(value, "ProjectSummary");
  ProjectSummary project;
  reader.text("path", project.path);
  reader.text("name", project.name);
  return reader.finish(std::move(project));
}

Result<std::vector<ProjectSummary>> read_project_summaries(const val& value) {
  return ObjectReader::read_list(value, &read_project_summary);
}

Result<std::vector<RequestSummary>> read_request_summaries(const val& value) {
  return ObjectReader::read_list(value, &read_request_summary);
}

Result<StoredRequest> read_stored_request(const val& value) {
  ObjectReader reader(value, "StoredRequest");
  StoredRequest stored;
  RequestData& request = stored.request;
  reader.text("id", request.id);
  reader.text("name", request.name);
  reader.text("method", request.method);
  reader.text("domain", request.domain);
  reader.text("endpoint", request.endpoint);
  reader.text("body", request.body);
  // The only key with a default: a request without rows.
  if (reader.has("headers")) reader.list("headers", stored.headers, &read_request_header);
  return reader.finish(std::move(stored));
}

Result<HttpResponse> read_http_response(const val& value) {
  ObjectReader reader(value, "HttpResponse");
  HttpResponse response;
  reader.text("method", response.method);
  read_status(reader, response.status);
  reader.text("statusText", response.status_text);
  reader.text("url", response.url);
  reader.list("headers", response.headers, &read_response_header);
  reader.text("body", response.body);
  return reader.finish(std::move(response));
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
