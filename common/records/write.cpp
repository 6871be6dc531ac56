/*
 * Writes request, project and response records into a json::Writer, with an overload for each type
 * that opens and closes its own object. Keys come out in the order of the calls, so moving a
 * key/value pair changes the text produced. Header collections are passed to write again, which
 * picks the overload or template for their type.
 */
#include "common/records/write.h"

namespace tarnwick::records {

void write(json::Writer& out, const RequestHeader& header) {
  out.begin_object();
  out.key("key");
  out.string(header.key);
  out.key("value");
  out.string(header.value);
  out.key("enabled");
  out.boolean(header.enabled);
  out.end_object();
}

// Writes into an object the caller has already opened and must close. Both request overloads use
// it, so their shared keys stay the same.
static void write_fields(json::Writer& out, const RequestData& request) {
  out.key("id");
  out.string(request.id);
  out.key("name");
  out.string(request.name);
  out.key("method");
  out.string(request.method);
  out.key("domain");
  out.string(request.domain);
  out.key("endpoint");
  out.string(request.endpoint);
  out.key("body");
  out.string(request.body);
}

void write(json::Writer& out, const RequestData& request) {
  out.begin_object();
  write_fields(out, request);
  out.end_object();
}

void write(json::Writer& out, const StoredRequest& request) {
  out.begin_object();
  // The inner request's keys go directly into this object, beside headers, not under a key of
  // their own.
  write_fields(out, request.request);
  out.key("headers");
  write(out, request.headers);
  out.end_object();
}

void write(json::Writer& out, const Project& project) {
  out.begin_object();
  out.key("path");
  out.string(project.path);
  out.end_object();
}

void write(json::Writer& out, const ProjectSummary& project) {
  out.begin_object();
  out.key("path");
  out.string(project.path);
  out.key("name");
  out.string(project.name);
  out.end_object();
}

void write(json::Writer& out, const ResponseHeader& header) {
  out.begin_object();
  out.key("name");
  out.string(header.name);
  out.key("value");
  out.string(header.value);
  out.end_object();
}

void write(json::Writer& out, const HttpResponse& response) {
  out.begin_object();
  out.key("method");
  out.string(response.method);
  out.key("status");
  // The braces reject a narrowing conversion at compile time.
  out.number(std::uint64_t{response.status});
  out.key("statusText");
  out.string(response.status_text);
  out.key("url");
  out.string(response.url);
  out.key("headers");
  write(out, response.headers);
  out.key("body");
  out.string(response.body);
  out.end_object();
}

void write(json::Writer& out, const HeadersByName& headers) {
  // std::map keeps names in byte order, which is the order the file wants.
  out.begin_object();
  for (const auto& [name, rows] : headers) {
    // Each header name becomes a key with its rows as the value; an empty map gives an empty
    // object.
    out.key(name);
    write(out, rows);
  }
  out.end_object();
}

}  // namespace tarnwick::records
