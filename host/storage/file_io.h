#pragma once
// Whole-file reads and atomic whole-file writes for the files the host keeps.
// Error texts are the operating system's description ("No such file or directory
// (os error 2)"); callers put their own sentence in front.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "common/result.h"

namespace tarnwick::storage {

std::string os_error_description(int error_number);

// The file's bytes as they are; nullopt when it does not exist.
Result<std::optional<std::string>> read_file_bytes(const std::filesystem::path& file);

// The file's text; nullopt when it does not exist. Content that is not UTF-8 fails with
// "stream did not contain valid UTF-8".
Result<std::optional<std::string>> read_text_file(const std::filesystem::path& file);

// Replaces the file's content so that a crash or a full disk leaves either the old or the
// new content, never a mix: a temporary file beside the target (through a symlinked target
// to its real folder), flushed, given the target's permission bits (or `new_file_mode` for
// a new file), then renamed over the target.
Status write_file_atomically(const std::filesystem::path& file, std::string_view content,
                             mode_t new_file_mode = 0666);

// An existing directory, following links; anything undeterminable counts as not.
bool is_existing_directory(const std::filesystem::path& path);

}  // namespace tarnwick::storage
