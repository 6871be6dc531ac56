"""Writes a project of COUNT saved POSTs to ORIGIN/small, each with a body of BODY_BYTES
bytes and one header row, in the store's own file forms."""

import json
import sys


def main():
    folder, origin, count, body_bytes = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    body = "b" * body_bytes
    requests = [{"id": f"request-{i}", "name": f"Request {i:04}", "method": "POST", "domain": origin,
                 "endpoint": "/small", "body": body} for i in range(count)]
    headers = {r["name"]: [{"key": "Content-Type", "value": "text/plain", "enabled": True}] for r in requests}
    with open(f"{folder}/requests.json", "w", encoding="utf-8") as out:
        json.dump(requests, out, indent=2)
    with open(f"{folder}/headers.json", "w", encoding="utf-8") as out:
        json.dump(headers, out, indent=2)


if __name__ == "__main__":
    main()
