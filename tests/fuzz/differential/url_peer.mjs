// Node's built-in URL as the peer: reads JSON lines [input, base or null] and answers each
// with one JSON line, the URL's href and getters or {"failure": "…"}.
import { createInterface } from 'node:readline';

const fields = ['href', 'protocol', 'username', 'password', 'host', 'hostname', 'port', 'pathname', 'search',
  'hash', 'origin'];
const lines = createInterface({ input: process.stdin, crlfDelay: Infinity });
const out = [];
for await (const line of lines) {
  const [input, base] = JSON.parse(line);
  try {
    const url = base === null ? new URL(input) : new URL(input, base);
    out.push(JSON.stringify(Object.fromEntries(fields.map((f) => [f, url[f]]))));
  } catch (error) {
    out.push(JSON.stringify({ failure: String(error.code || error.message) }));
  }
}
process.stdout.write(out.join('\n') + (out.length ? '\n' : ''));
