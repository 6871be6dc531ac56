// Parses the benchmark corpus with Node's built-in URL and prints nanoseconds per URL for
// each part, in the same format as url_bench.
//
// Usage: node node_url_bench.mjs CORPUS_JSON [ROUNDS]

import { readFileSync } from "node:fs";

const [corpusPath, roundsText] = process.argv.slice(2);
if (!corpusPath) {
  console.error("usage: node node_url_bench.mjs CORPUS_JSON [ROUNDS]");
  process.exit(2);
}
const corpus = JSON.parse(readFileSync(corpusPath, "utf8"));
const rounds = Number(roundsText ?? 20);

// Same work as url_bench: parse (with the base, when there is one) and serialise.
function parseAll(inputs) {
  let checksum = 0;
  for (const [input, base] of inputs) {
    try {
      const url = base === null ? new URL(input) : new URL(input, base);
      checksum += url.href.length;
    } catch {
      // a failing input costs what a failure costs
    }
  }
  return checksum;
}

// CPU time of this process (user and system), as url_bench measures: the machine is
// shared, and wall time would count the time other processes hold the cores.
function cpuTimeNs() {
  const { user, system } = process.cpuUsage();
  return (user + system) * 1000;
}

function runPart(name, inputs) {
  let checksum = parseAll(inputs);  // warm-up
  let best = Infinity;
  for (let round = 0; round < rounds; ++round) {
    const start = cpuTimeNs();
    checksum += parseAll(inputs);
    const elapsed = cpuTimeNs() - start;
    best = Math.min(best, elapsed / inputs.length);
  }
  console.log(`${name} ${inputs.length} urls ${best.toFixed(1)} ns/url (checksum ${checksum})`);
}

runPart("realistic", corpus.realistic);
runPart("conformance", corpus.conformance);
