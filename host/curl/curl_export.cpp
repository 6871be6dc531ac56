#include "host/curl/curl_export.h"

#include "common/text/ascii_case.h"
#include "common/text/multipart_description.h"
#include "common/text/trim.h"
#include "host/http/exchange.h"
#include "host/http/request.h"
#include "host/curl/shell_quote.h"

namespace tarnwick::curl {
namespace {

// "Content-Type:" and "Expect:" only keep libcurl from adding a field for a body; without
// a body they change nothing and would only clutter the line.
bool is_body_field_removal(const std::string& line) {
  return line == "Content-Type:" || line == "Expect:";
}

void append_option(std::string& line, const char* option, const std::string& value) {
  line += ' ';
  line += option;
  line += ' ';
  line += shell_quote(value);
}

// A multipart form description is sent as parts curl builds itself: text parts with
// --form-string (taken literally), file parts with --form name=@"path", the path relative to
// the project folder the line is run in. curl writes the Content-Type with its boundary.
bool is_form_description(const PreparedRequest& request) {
  if (!request.body) return false;
  for (const http::HeaderField& field : request.headers.fields()) {
    if (field.name == "content-type") {
      return text::equals_ignoring_ascii_case(text::trim_white_space(field.value), "multipart/form-data");
    }
  }
  return false;
}

Status append_form_parts(std::string& line, const std::string& description) {
  for (const text::FormPart& part : text::read_form_parts(description)) {
    if (part.name.find_first_of("=;\"\r\n") != std::string::npos) {
      return error("The part name \"" + part.name + "\" cannot be written as a curl form argument.");
    }
    if (!part.is_file) {
      append_option(line, "--form-string", part.name + "=" + part.value);
      continue;
    }
    std::string path;
    for (char c : part.value) {
      if (c == '"' || c == '\\') path += '\\';
      path += c;
    }
    append_option(line, "--form", part.name + "=@\"" + path + "\"");
  }
  return ok_status();
}

}  // namespace

Result<std::string> curl_command(const PreparedRequest& request) {
  if (request.body && request.body->find('\0') != std::string::npos) {
    return error("The body holds a NUL byte, which a command line cannot carry.");
  }
  // --disable (first, or curl ignores it): a ~/.curlrc must not add to the request.
  // --globoff: [ ] { } in a URL are curl's patterns otherwise.
  std::string line = "curl --disable --globoff";
  if (request.target.scheme_type() == url::Scheme::Https) line += " --http1.1";  // curl would offer HTTP/2

  // GET and HEAD never carry a body, every other method always does (an empty one too),
  // and a body makes curl's method POST.
  if (request.method == "HEAD") {
    line += " --head";
  } else if (request.method != "GET" && request.method != "POST") {
    append_option(line, "--request", request.method);
  }
  const bool form = is_form_description(request);
  for (const std::string& field : http::request_field_lines(request.headers)) {
    if (!request.body && is_body_field_removal(field)) continue;
    if (form && text::ascii_lower(field).starts_with("content-type:")) continue;
    append_option(line, "--header", field);
  }
  if (form) {
    if (Status parts = append_form_parts(line, *request.body); !parts) return std::move(parts).take_error();
  } else if (request.body) {
    // --data-binary reads a file for a value starting with @; --data-raw never does, and
    // like --data-binary it sends a value given on the command line byte for byte.
    append_option(line, request.body->starts_with('@') ? "--data-raw" : "--data-binary", *request.body);
  }
  // --url: the URL is the option's value, never read as an option itself.
  append_option(line, "--url", http::wire_url(request.target));
  return line;
}

}  // namespace tarnwick::curl
