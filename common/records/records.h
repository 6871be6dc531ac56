#pragma once
// The records that cross the command channel and live in the project files, each with its
// field list. Reading follows one set of rules for all of them (see read.h); writing puts
// keys in the order of the list.

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "common/records/fields.h"

namespace tarnwick {

// One header row as the user edits it.
struct RequestHeader {
  std::string key;
  std::string value;
  bool enabled = false;
  bool operator==(const RequestHeader&) const = default;
};

template <>
struct records::Describe<RequestHeader> {
  static constexpr std::string_view name = "RequestHeader";
  static constexpr std::tuple fields{field("key", &RequestHeader::key), field("value", &RequestHeader::value),
                                     field("enabled", &RequestHeader::enabled)};
};

// One saved request without its header rows: an element of requests.json.
struct RequestData {
  std::string id;
  std::string name;
  std::string method;
  std::string domain;
  std::string endpoint;
  std::string body;
  bool operator==(const RequestData&) const = default;
};

template <>
struct records::Describe<RequestData> {
  static constexpr std::string_view name = "RequestData";
  static constexpr std::tuple fields{field("id", &RequestData::id), field("name", &RequestData::name),
                                     field("method", &RequestData::method), field("domain", &RequestData::domain),
                                     field("endpoint", &RequestData::endpoint), field("body", &RequestData::body)};
};

// One saved request with its rows, as load_request and save_request answer.
struct StoredRequest {
  RequestData request;
  std::vector<RequestHeader> headers;
  bool operator==(const StoredRequest&) const = default;
};

template <>
struct records::Describe<StoredRequest> {
  static constexpr std::string_view name = "StoredRequest";
  // A request read without rows has none.
  static constexpr std::tuple fields{flattened(&StoredRequest::request),
                                     optional_field("headers", &StoredRequest::headers)};
};

// One registered project folder: an element of projects.json.
struct Project {
  std::string path;
  bool operator==(const Project&) const = default;
};

template <>
struct records::Describe<Project> {
  static constexpr std::string_view name = "Project";
  static constexpr std::tuple fields{field("path", &Project::path)};
};

// One project as the page shows it.
struct ProjectSummary {
  std::string path;
  std::string name;
  bool operator==(const ProjectSummary&) const = default;
};

template <>
struct records::Describe<ProjectSummary> {
  static constexpr std::string_view name = "ProjectSummary";
  static constexpr std::tuple fields{field("path", &ProjectSummary::path), field("name", &ProjectSummary::name)};
};

struct ResponseHeader {
  std::string name;
  std::string value;
  bool operator==(const ResponseHeader&) const = default;
};

template <>
struct records::Describe<ResponseHeader> {
  static constexpr std::string_view name = "ResponseHeader";
  static constexpr std::tuple fields{field("name", &ResponseHeader::name), field("value", &ResponseHeader::value)};
};

// The outcome of one sent request.
struct HttpResponse {
  std::string method;
  std::uint16_t status = 0;
  std::string status_text;
  std::string url;
  std::vector<ResponseHeader> headers;
  std::string body;
  bool operator==(const HttpResponse&) const = default;
};

template <>
struct records::Describe<HttpResponse> {
  static constexpr std::string_view name = "HttpResponse";
  static constexpr std::tuple fields{field("method", &HttpResponse::method), field("status", &HttpResponse::status),
                                     field("statusText", &HttpResponse::status_text), field("url", &HttpResponse::url),
                                     field("headers", &HttpResponse::headers), field("body", &HttpResponse::body)};
};

}  // namespace tarnwick
