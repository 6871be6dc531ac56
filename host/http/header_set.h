#pragma once
// The request's header fields: one value per lower-case name, in the order in which the
// names first appeared.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/records/records.h"
#include "common/result.h"

namespace tarnwick::http {

struct HeaderField {
  std::string name;  // lower case
  std::string value;
};

class HeaderSet {
 public:
  // Replaces the value of an existing field of that name, else appends. `name` must be
  // lower case already.
  void set(std::string_view name, std::string_view value);
  void erase(std::string_view name);
  bool contains(std::string_view name) const;

  const std::vector<HeaderField>& fields() const { return fields_; }

 private:
  std::vector<HeaderField> fields_;
  // Where each name stands in fields_, so that a request of many rows is built in linear time.
  std::unordered_map<std::string, std::size_t> position_of_;
};

// Builds the set from the editor's rows: disabled rows are skipped unexamined; an enabled
// row needs a token name and a value without control characters (tab allowed); the last
// enabled row of a name wins.
Result<HeaderSet> build_header_set(const std::vector<RequestHeader>& rows);

}  // namespace tarnwick::http
