#!/usr/bin/env python3
"""Writes a project folder with 10,000 saved requests of 3 header rows each, in the store's
own file layout (two-space indent, no final newline)."""
import json
import sys

folder = sys.argv[1]
requests, headers = [], {}
for i in range(10000):
    name = f"Request number {i}"
    requests.append({"id": f"request-{i}", "name": name, "method": "POST", "domain": "https://api.example.com",
                     "endpoint": f"/v1/users/{i}?expand=true", "body": json.dumps({"name": f"user {i}", "age": 42})})
    headers[name] = [{"key": "Authorization", "value": f"Bearer token-{i}", "enabled": True},
                     {"key": "Accept", "value": "application/json", "enabled": True},
                     {"key": "X-Trace", "value": str(i), "enabled": False}]
with open(f"{folder}/requests.json", "w", encoding="utf-8") as out:
    json.dump(requests, out, indent=2, ensure_ascii=False)
with open(f"{folder}/headers.json", "w", encoding="utf-8") as out:
    json.dump(dict(sorted(headers.items())), out, indent=2, ensure_ascii=False)
