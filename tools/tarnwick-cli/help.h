#pragma once
// The --help texts of the program and of each command.

#include <string>
#include <string_view>

namespace tarnwick::cli {

std::string program_help();

// The help of `command`, or an empty text when there is no such command.
std::string command_help(std::string_view command);

}  // namespace tarnwick::cli
