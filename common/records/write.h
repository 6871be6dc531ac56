#pragma once
// Writing records: keys in field order, compact or pretty according to the writer.

#include <string>

#include "common/json/writer.h"
#include "common/records/read.h"
#include "common/records/records.h"

namespace tarnwick::records {

void write(json::Writer& out, const RequestHeader& header);
void write(json::Writer& out, const RequestData& request);
void write(json::Writer& out, const StoredRequest& request);
void write(json::Writer& out, const Project& project);
void write(json::Writer& out, const ProjectSummary& project);
void write(json::Writer& out, const ResponseHeader& header);
void write(json::Writer& out, const HttpResponse& response);

template <class Record>
void write(json::Writer& out, const std::vector<Record>& records) {
  out.begin_array();
  for (const auto& record : records) write(out, record);
  out.end_array();
}

void write(json::Writer& out, const HeadersByName& headers);

template <class Record>
std::string to_compact_json(const Record& record) {
  json::Writer out(json::Writer::Style::Compact);
  write(out, record);
  return out.take();
}

template <class Record>
std::string to_pretty_json(const Record& record) {
  json::Writer out(json::Writer::Style::Pretty);
  write(out, record);
  return out.take();
}

}  // namespace tarnwick::records
