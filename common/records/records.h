#pragma once
// The records that cross the command channel and live in the project files.
// Reading follows one set of rules for all of them (see read.h); writing puts keys in
// the order of the fields below.

#include <cstdint>
#include <string>
#include <vector>

namespace tarnwick {

// One header row as the user edits it.
struct RequestHeader {
  std::string key;
  std::string value;
  bool enabled = false;
  bool operator==(const RequestHeader&) const = default;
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

// One saved request with its rows, as load_request and save_request answer.
struct StoredRequest {
  RequestData request;
  std::vector<RequestHeader> headers;
  bool operator==(const StoredRequest&) const = default;
};

// One registered project folder: an element of projects.json.
struct Project {
  std::string path;
  bool operator==(const Project&) const = default;
};

// One project as the page shows it.
struct ProjectSummary {
  std::string path;
  std::string name;
  bool operator==(const ProjectSummary&) const = default;
};

struct ResponseHeader {
  std::string name;
  std::string value;
  bool operator==(const ResponseHeader&) const = default;
};

// The outcome of one sent request.
struct HttpResponse {
  std::string method;
  std::uint16_t status = 0;
  std::string status_text;  // "statusText" on the wire
  std::string url;
  std::vector<ResponseHeader> headers;
  std::string body;
  bool operator==(const HttpResponse&) const = default;
};

}  // namespace tarnwick
