// Parses the benchmark corpus with our URL parser and prints nanoseconds per URL for each
// part of the corpus, in the same format as node_url_bench.mjs.
//
// Usage: url_bench CORPUS_JSON [ROUNDS]

#include <time.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/http/url/url.h"

namespace {

struct Input {
  std::string text;
  std::optional<std::string> base;
};

std::vector<Input> read_part(const nlohmann::json& corpus, const char* name) {
  std::vector<Input> inputs;
  for (const auto& pair : corpus.at(name)) {
    Input input{pair.at(0).get<std::string>(), std::nullopt};
    if (pair.at(1).is_string()) input.base = pair.at(1).get<std::string>();
    inputs.push_back(std::move(input));
  }
  return inputs;
}

// Parses every input once, as a browser would for `new URL(input, base)`: the base is
// parsed too, and the serialisation is produced. Returns a checksum so nothing is elided.
std::size_t parse_all(const std::vector<Input>& inputs) {
  std::size_t checksum = 0;
  for (const Input& input : inputs) {
    if (input.base) {
      const auto base = tarnwick::url::parse(*input.base);
      if (!base) continue;
      const auto url = tarnwick::url::parse(input.text, &base.value());
      if (url) checksum += url->href().size();
    } else {
      const auto url = tarnwick::url::parse(input.text);
      if (url) checksum += url->href().size();
    }
  }
  return checksum;
}

// CPU time of this process: the machine is shared, and wall time would count the time
// other processes hold the cores.
double cpu_time_ns() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

void run_part(const char* name, const std::vector<Input>& inputs, int rounds) {
  std::size_t checksum = parse_all(inputs);  // warm-up
  double best = 1e300;
  for (int round = 0; round < rounds; ++round) {
    const double start = cpu_time_ns();
    checksum += parse_all(inputs);
    const double elapsed = cpu_time_ns() - start;
    best = std::min(best, elapsed / static_cast<double>(inputs.size()));
  }
  std::printf("%s %zu urls %.1f ns/url (checksum %zu)\n", name, inputs.size(), best, checksum);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: url_bench CORPUS_JSON [ROUNDS]\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  const auto corpus = nlohmann::json::parse(text.str(), nullptr, false);
  if (corpus.is_discarded()) {
    std::fprintf(stderr, "cannot read corpus %s\n", argv[1]);
    return 2;
  }
  const int rounds = argc > 2 ? std::stoi(argv[2]) : 20;
  run_part("realistic", read_part(corpus, "realistic"), rounds);
  run_part("conformance", read_part(corpus, "conformance"), rounds);
  return 0;
}
