// An environment file of any content: reading it never fails but with an error, and
// saving back exactly what was read keeps everything that is read, so a rewrite loses
// nothing of a file another tool wrote; the rewrite of a rewrite changes nothing.
// The first byte says which of the two files it is.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/storage/environment_files.h"

using namespace tarnwick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool secret = (data[0] & 1) != 0;
  auto file = storage::parse_environment_file(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), secret);
  if (!file) return 0;
  ProjectEnvironments read;
  storage::add_environments(*file, read);

  std::vector<storage::EnvironmentEdit> edits;
  for (const Environment& environment : read.environments) {
    edits.push_back({environment.name, environment.name, environment.variables, true});
  }
  auto rewritten = storage::rewritten_environment_file(*file, read.shared.variables, edits);
  if (!rewritten) return 0;
  auto again = storage::parse_environment_file(*rewritten, secret);
  if (!again) std::abort();
  ProjectEnvironments reread;
  storage::add_environments(*again, reread);
  if (!(reread == read)) std::abort();
  if (storage::rewritten_environment_file(*again, reread.shared.variables, edits)) std::abort();
  return 0;
}
