// Batch front end of the readable body form for the differential check against Python.
// Reads records "<byte count>\n<bytes>" from stdin until it ends and answers each with
// "<byte count>\n<readable form>" or "-\n" when the body is shown as received.

#include <iostream>
#include <iterator>
#include <string>

#include "common/json/pretty_response_body.h"

int main() {
  std::ios::sync_with_stdio(false);
  std::string length_line;
  while (std::getline(std::cin, length_line)) {
    std::string body(std::stoul(length_line), '\0');
    if (!std::cin.read(body.data(), static_cast<std::streamsize>(body.size()))) {
      std::cerr << "input ended inside a record\n";
      return 2;
    }
    auto pretty = tarnwick::json::pretty_response_body(body);
    if (pretty) std::cout << pretty->size() << '\n' << *pretty;
    else std::cout << "-\n";
  }
  return 0;
}
