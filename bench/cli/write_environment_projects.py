"""Writes two projects of the same COUNT saved GETs to ORIGIN/small, each with a bearer
token row: PLAIN with the values written in, ENV with {{baseUrl}}, {{apiVersion}} and
{{token}} references resolved by a `local` environment (the token in the private file), so
that `run --env local` of ENV sends exactly the bytes `run` of PLAIN sends."""

import json
import sys


def write(folder, requests, headers):
    with open(f"{folder}/requests.json", "w", encoding="utf-8") as out:
        json.dump(requests, out, indent=2)
    with open(f"{folder}/headers.json", "w", encoding="utf-8") as out:
        json.dump(headers, out, indent=2)


def project(folder, count, domain, endpoint, token):
    requests = [{"id": f"request-{i}", "name": f"Request {i:03}", "method": "GET", "domain": domain,
                 "endpoint": endpoint.replace("{i}", str(i)), "body": ""} for i in range(count)]
    headers = {r["name"]: [{"key": "Authorization", "value": f"Bearer {token}", "enabled": True}] for r in requests}
    write(folder, requests, headers)


def main():
    plain, env, origin, count = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    token = "t" * 40
    project(plain, count, origin, "/small?request={i}&api=v2", token)
    project(env, count, "{{baseUrl}}", "/small?request={i}&api={{ apiVersion }}", "{{token}}")
    with open(f"{env}/http-client.env.json", "w", encoding="utf-8") as out:
        json.dump({"$shared": {"apiVersion": "v2"}, "local": {"baseUrl": origin},
                   "staging": {"baseUrl": "https://staging.example.com"}}, out, indent=2)
    with open(f"{env}/http-client.private.env.json", "w", encoding="utf-8") as out:
        json.dump({"local": {"token": token}}, out, indent=2)


if __name__ == "__main__":
    main()
