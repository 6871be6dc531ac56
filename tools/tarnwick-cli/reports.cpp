#include "tools/tarnwick-cli/reports.h"

#include <cstdio>

#include "common/json/writer.h"
#include "common/text/utf8.h"

namespace tarnwick::cli {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// Names and paths are whatever bytes the files and folders hold; a report is UTF-8 text,
// so bytes that are not UTF-8 are replaced.
std::string as_text(std::string_view bytes) {
  if (text::is_valid_utf8(bytes)) return std::string(bytes);
  return text::to_utf8_lossy(bytes);
}

// U+FFFE and U+FFFF, which XML 1.0 forbids like most control characters.
bool is_xml_noncharacter(std::string_view text, std::size_t at) {
  return text.substr(at, 2) == "\xEF\xBF" && at + 2 < text.size() &&
         (text[at + 2] == '\xBE' || text[at + 2] == '\xBF');
}

// XML 1.0 has no way to write most control characters, not even escaped: they are
// replaced visibly.
void append_xml_text(std::string& out, std::string_view bytes) {
  const std::string text = as_text(bytes);
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (is_xml_noncharacter(text, at)) {
      out += replacement;
      at += 2;
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += replacement;
        } else {
          out += c;
        }
    }
  }
}

// The value is escaped but the name is not, so the name must already be a valid XML attribute
// name. The leading space lets calls follow one another directly.
void attribute(std::string& out, const char* name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  append_xml_text(out, value);
  out += '"';
}

// JUnit times are in seconds: 1250 milliseconds become "1.250".
std::string seconds(double milliseconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", milliseconds / 1000);
  return text;
}

// Gives a bare number such as "12.3" for 12.34, which json_report hands to raw_value as it stands.
std::string decimal(double milliseconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", milliseconds);
  return text;
}

std::string status_line(const RunOutcome& outcome) {
  return std::to_string(outcome.status) + " " + outcome.status_text;
}

// Errors and failures come as separate arguments because totals.failed does not tell them apart.
// Both have the same type, so swapping them at a call compiles and silently exchanges the two
// figures; note that errors come first here but second in the output.
void counts(std::string& out, std::size_t tests, const RunTotals& totals, std::size_t errors, std::size_t failures) {
  attribute(out, "tests", std::to_string(tests));
  attribute(out, "failures", std::to_string(failures));
  attribute(out, "errors", std::to_string(errors));
  attribute(out, "skipped", std::to_string(totals.skipped));
  attribute(out, "time", seconds(totals.milliseconds));
}

// Writes one testcase whose child element carries the result: system-out for a pass, failure for a
// status that counts as failed, error for a call that got no usable answer, skipped for a request
// not sent. The project name serves as the classname of every case.
void test_case(std::string& out, const std::string& project_name, const RunOutcome& outcome) {
  out += "    <testcase";
  attribute(out, "name", outcome.name);
  attribute(out, "classname", project_name);
  attribute(out, "time", seconds(outcome.milliseconds));
  out += ">\n";
  // The URL may be empty, for instance "GET (no URL): Domain is required." for a failed call.
  std::string request = outcome.method + " " + (outcome.url.empty() ? "(no URL)" : outcome.url);
  switch (outcome.kind) {
    case RunOutcome::Kind::Passed:
      out += "      <system-out>";
      append_xml_text(out, request + " answered " + status_line(outcome));
      out += "</system-out>\n";
      break;
    case RunOutcome::Kind::FailedStatus:
      out += "      <failure";
      attribute(out, "message", status_line(outcome));
      attribute(out, "type", "status");
      out += ">";
      append_xml_text(out, request + " answered " + status_line(outcome));
      out += "</failure>\n";
      break;
    case RunOutcome::Kind::FailedCall:
      out += "      <error";
      attribute(out, "message", outcome.error);
      attribute(out, "type", "request");
      out += ">";
      append_xml_text(out, request + ": " + outcome.error);
      out += "</error>\n";
      break;
    case RunOutcome::Kind::Skipped:
      out += "      <skipped";
      attribute(out, "message", "not sent: --bail stopped the run at the first failure");
      out += "/>\n";
      break;
  }
  out += "    </testcase>\n";
}

// Both kinds of failure become "failed"; a reader of the JSON tells them apart by the key that
// follows, "status" or "error".
const char* outcome_word(RunOutcome::Kind kind) {
  switch (kind) {
    case RunOutcome::Kind::Passed: return "passed";
    case RunOutcome::Kind::FailedStatus:
    case RunOutcome::Kind::FailedCall: return "failed";
    case RunOutcome::Kind::Skipped: return "skipped";
  }
  // Reached only by a value outside the enumerators. With no default in the switch, a compiler can
  // warn when a new Kind is not handled.
  return "skipped";
}

}  // namespace

// Errors and failures are counted from the outcomes first, since they go into the opening tags
// ahead of the cases. Two passes, one FailedStatus, one FailedCall and one skipped request give
// tests 5, failures 1 and errors 1. With a single suite in the file, testsuites and testsuite
// carry the same figures.
std::string junit_report(const std::string& project_name, const std::vector<RunOutcome>& outcomes,
                         const RunTotals& totals) {
  std::size_t errors = 0;
  std::size_t failures = 0;
  for (const RunOutcome& outcome : outcomes) {
    if (outcome.kind == RunOutcome::Kind::FailedCall) ++errors;
    if (outcome.kind == RunOutcome::Kind::FailedStatus) ++failures;
  }
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites";
  attribute(out, "name", "tarnwick-cli");
  counts(out, outcomes.size(), totals, errors, failures);
  out += ">\n  <testsuite";
  attribute(out, "name", project_name);
  counts(out, outcomes.size(), totals, errors, failures);
  out += ">\n";
  for (const RunOutcome& outcome : outcomes) test_case(out, project_name, outcome);
  out += "  </testsuite>\n</testsuites>\n";
  return out;
}

std::string json_report(const std::string& project_folder, const std::vector<RunOutcome>& outcomes,
                        const RunTotals& totals) {
  json::Writer out(json::Writer::Style::Pretty);
  auto text_value = [&out](std::string_view bytes) { out.string(as_text(bytes)); };
  out.begin_object();
  out.key("project");
  text_value(project_folder);
  out.key("passed");
  out.number(static_cast<std::uint64_t>(totals.passed));
  out.key("failed");
  out.number(static_cast<std::uint64_t>(totals.failed));
  out.key("skipped");
  out.number(static_cast<std::uint64_t>(totals.skipped));
  out.key("timeMs");
  out.raw_value(decimal(totals.milliseconds));
  out.key("requests");
  out.begin_array();
  for (const RunOutcome& outcome : outcomes) {
    out.begin_object();
    out.key("name");
    text_value(outcome.name);
    out.key("outcome");
    out.string(outcome_word(outcome.kind));
    out.key("method");
    text_value(outcome.method);
    out.key("url");
    text_value(outcome.url);
    if (outcome.kind == RunOutcome::Kind::Passed || outcome.kind == RunOutcome::Kind::FailedStatus) {
      out.key("status");
      out.number(static_cast<std::uint64_t>(outcome.status));
      out.key("statusText");
      text_value(outcome.status_text);
      out.key("bodyBytes");
      out.number(static_cast<std::uint64_t>(outcome.body_bytes));
    }
    if (outcome.kind == RunOutcome::Kind::FailedCall) {
      out.key("error");
      text_value(outcome.error);
      if (!outcome.cause.empty()) {
        out.key("cause");
        text_value(outcome.cause);
      }
    }
    if (outcome.kind != RunOutcome::Kind::Skipped) {
      out.key("timeMs");
      out.raw_value(decimal(outcome.milliseconds));
    }
    out.end_object();
  }
  out.end_array();
  out.end_object();
  return out.take() + "\n";
}

}  // namespace tarnwick::cli
