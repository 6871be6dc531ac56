#include "host/http/multipart_form.h"

#include <filesystem>
#include <random>
#include <system_error>

#include "common/text/ascii_case.h"
#include "host/http/request.h"
#include "host/storage/file_io.h"
#include "host/storage/project_folder.h"

namespace tarnwick::http {
namespace {

namespace fs = std::filesystem;

// A name or file name inside a quoted parameter: the quote and line breaks are
// percent-encoded, as browsers and curl write them, so a name can never end the field.
std::string quoted_parameter(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') {
      out += "%22";
    } else if (c == '\r') {
      out += "%0D";
    } else if (c == '\n') {
      out += "%0A";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string refused(std::string_view path, std::string_view why) {
  return "Could not attach the file \"" + std::string(path) + "\": " + std::string(why);
}

// The file's bytes, read only when it lies inside the folder. `budget` is what the form's
// files may still hold.
Result<std::string> read_part_file(std::string_view path, const fs::path& folder, std::uint64_t& budget) {
  fs::path relative(path);
  if (path.empty()) return error(refused(path, "the part names no file."));
  if (relative.is_absolute()) return error(refused(path, "give a path inside the project folder."));
  for (const fs::path& component : relative) {
    if (component == "..") return error(refused(path, "a path with \"..\" may not leave the project folder."));
  }
  std::error_code failed;
  fs::path real = fs::canonical(folder / relative, failed);
  if (failed) return error(refused(path, storage::os_error_description(failed.value())));
  auto [inside, rest] = std::mismatch(folder.begin(), folder.end(), real.begin(), real.end());
  if (inside != folder.end()) return error(refused(path, "it leads outside the project folder."));
  auto bytes = storage::read_file_bytes(real, budget);
  if (!bytes) {
    if (bytes.error().starts_with("larger than")) {
      return error(refused(path, "the form's files are larger than 64 MiB together."));
    }
    return error(refused(path, bytes.error()));
  }
  if (!bytes.value()) return error(refused(path, "no such file."));
  budget -= bytes.value()->size();
  return std::move(*bytes.value());
}

// The content type of a file part, by its name's extension, as curl -F gives it: the few
// types a browser's upload commonly names, the rest as bytes.
std::string_view file_content_type(std::string_view file_name) {
  struct Known {
    std::string_view extension, type;
  };
  static constexpr Known known[] = {
      {".gif", "image/gif"},      {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"},    {".png", "image/png"},
      {".svg", "image/svg+xml"},  {".txt", "text/plain"}, {".htm", "text/html"},      {".html", "text/html"},
      {".pdf", "application/pdf"}, {".xml", "application/xml"},
  };
  const std::string lower = text::ascii_lower(file_name);
  for (const Known& each : known) {
    if (lower.size() > each.extension.size() && lower.ends_with(each.extension)) return each.type;
  }
  return "application/octet-stream";
}

std::string file_name_of(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::string new_multipart_boundary() {
  constexpr std::string_view alphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::random_device source;
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string boundary = "------------------------";
  for (int i = 0; i < 24; ++i) boundary += alphabet[pick(source)];
  return boundary;
}

Result<std::string> multipart_body(const std::vector<text::FormPart>& parts, std::string_view project_folder,
                                   std::string_view boundary) {
  auto folder_text = storage::resolve_project_folder_bytes(project_folder);
  if (!folder_text) return std::move(folder_text).take_error();
  const fs::path folder(folder_text.value());
  std::uint64_t budget = max_multipart_file_bytes;
  std::string body;
  for (const text::FormPart& part : parts) {
    body += "--";
    body += boundary;
    body += "\r\nContent-Disposition: form-data; name=" + quoted_parameter(part.name);
    if (part.is_file) {
      auto bytes = read_part_file(part.value, folder, budget);
      if (!bytes) return std::move(bytes).take_error();
      const std::string file_name = file_name_of(part.value);
      body += "; filename=" + quoted_parameter(file_name);
      body += "\r\nContent-Type: ";
      body += file_content_type(file_name);
      body += "\r\n\r\n";
      body += bytes.value();
    } else {
      body += "\r\n\r\n";
      body += part.value;
    }
    body += "\r\n";
  }
  body += "--";
  body += boundary;
  body += "--\r\n";
  return body;
}

Result<SendRequestArgs> with_multipart_body(SendRequestArgs args, std::string_view project_folder) {
  if (!text::is_multipart_form(args.headers) || method_drops_body(args.method)) return args;
  const std::string boundary = new_multipart_boundary();
  auto body = multipart_body(text::read_form_parts(args.body), project_folder, boundary);
  if (!body) return std::move(body).take_error();
  args.body = std::move(body).value();
  for (RequestHeader& row : args.headers) {
    if (row.enabled && text::equals_ignoring_ascii_case(row.key, "content-type")) {
      row.value = "multipart/form-data; boundary=" + boundary;
    }
  }
  return args;
}

}  // namespace tarnwick::http
