// Batch front end of the UTF-8 check and repair for the differential check against
// Python. Reads records "<byte count>\n<bytes>" and answers each with "valid\n" or
// "invalid\n", then "<byte count>\n<repaired bytes>".

#include <iostream>
#include <string>

#include "common/text/utf8.h"

int main() {
  std::ios::sync_with_stdio(false);
  std::string length_line;
  while (std::getline(std::cin, length_line)) {
    std::string bytes(std::stoul(length_line), '\0');
    if (!std::cin.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
      std::cerr << "input ended inside a record\n";
      return 2;
    }
    std::string repaired = tarnwick::text::to_utf8_lossy(bytes);
    std::cout << (tarnwick::text::is_valid_utf8(bytes) ? "valid\n" : "invalid\n") << repaired.size() << '\n'
              << repaired;
  }
  return 0;
}
