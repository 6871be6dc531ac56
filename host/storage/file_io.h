#pragma once
// Whole-file reads and atomic whole-file writes for the files the host keeps.
// Error texts are the operating system's description ("No such file or directory
// (os error 2)") or a reason of our own ("not a regular file (a named pipe)"); callers put
// their own sentence in front.

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "common/result.h"

namespace tarnwick::storage {

// The largest file we read. Real project files hold kilobytes to a few megabytes; the
// bound keeps a hostile or mistaken file (a sparse terabyte, a copied disk image) from
// taking the process's memory, while leaving room for requests with very large bodies:
// parsing a file of this size stays within the memory of an ordinary desktop.
inline constexpr std::uint64_t max_read_file_bytes = std::uint64_t{256} << 20;

std::string os_error_description(int error_number);

// The file's bytes as they are; nullopt when it does not exist. Only a regular file is
// read, and only when it holds at most `max_bytes`; the check is made on the opened file,
// which is opened without waiting, so that a named pipe, a device or a socket put in its
// place (directly or through a link) is refused rather than read or waited on.
Result<std::optional<std::string>> read_file_bytes(const std::filesystem::path& file,
                                                   std::uint64_t max_bytes = max_read_file_bytes);

// The file's text; nullopt when it does not exist. Content that is not UTF-8 fails with
// "stream did not contain valid UTF-8".
Result<std::optional<std::string>> read_text_file(const std::filesystem::path& file);

// Replaces the file's content so that a crash or a full disk leaves either the old or the
// new content, never a mix: an owner-only temporary file beside the target (through a
// symlinked target to its real folder), flushed, given the target's permission bits (or
// `new_file_mode` less the umask for a new file), then renamed over the target.
// Temporary files that earlier crashed writes of the same target left there are removed
// first (see file_io.cpp for how they are told apart from a live write's).
Status write_file_atomically(const std::filesystem::path& file, std::string_view content,
                             mode_t new_file_mode = 0666);

// An existing directory, following links; anything undeterminable counts as not.
bool is_existing_directory(const std::filesystem::path& path);

// Runs `step` and answers its result, or, when memory runs out on the way, the
// description of ENOMEM after `sentence`: a file too big for the memory left is the
// command's error, not the end of the program.
template <class Step>
auto unless_out_of_memory(std::string_view sentence, Step&& step) -> decltype(step()) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    return Error{std::string(sentence) + os_error_description(ENOMEM)};
  }
}

}  // namespace tarnwick::storage
