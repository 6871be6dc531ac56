#!/usr/bin/env python3
"""Writes the URL benchmark inputs as JSON: {"realistic": [[input, base], ...],
"conformance": [[input, base], ...]}, base being null for absolute inputs.

The realistic part is generated from a fixed seed, so every run parses the same URLs:
API endpoints, web pages, CDN assets, local development servers, IP hosts, user
information, international domain names and relative references against a base."""

import json
import random
import sys

COUNT = 20000

WORDS = ["api", "users", "items", "orders", "v1", "v2", "search", "static", "assets",
         "images", "docs", "blog", "2024", "posts", "comments", "profile", "settings",
         "download", "release", "latest", "index.html", "main.js", "style.css",
         "repos", "issues", "pulls", "graphql", "health", "metrics", "login", "auth",
         "token", "files", "archive", "report.pdf", "photo.jpg", "über", "café", "größe"]
TLDS = ["com", "org", "net", "io", "dev", "de", "co.uk", "app", "cloud"]
NAMES = ["example", "github", "googleapis", "cloudfront", "jsdelivr", "mozilla",
         "wikipedia", "stackoverflow", "internal-service", "shop", "news", "mail"]
IDN_NAMES = ["münchen", "bücher", "españa", "日本語", "пример", "παράδειγμα", "straße"]
PARAMS = ["q", "page", "per_page", "sort", "order", "filter", "id", "lang", "utm_source",
          "token", "redirect", "format", "fields", "include"]
VALUES = ["1", "20", "desc", "asc", "name", "en-US", "json", "a b", "x%20y", "ä", "42",
          "https://example.com/cb", "true", "2024-01-01T00:00:00Z"]


def host(rng):
    kind = rng.random()
    if kind < 0.06:
        return f"{rng.randint(1, 223)}.{rng.randint(0, 255)}.{rng.randint(0, 255)}.{rng.randint(1, 254)}"
    if kind < 0.09:
        return rng.choice(["[::1]", "[2001:db8::1]", "[fe80::1:2:3:4]", "[2001:DB8:0:0:8:800:200C:417A]"])
    if kind < 0.14:
        return "localhost"
    if kind < 0.18:
        return f"{rng.choice(IDN_NAMES)}.{rng.choice(TLDS)}"
    sub = rng.choice(["", "www.", "api.", "cdn.", "static.", "eu-west-1.", "docs."])
    name = rng.choice(NAMES)
    if rng.random() < 0.2:
        name = name.upper() if rng.random() < 0.5 else name.capitalize()
    return f"{sub}{name}.{rng.choice(TLDS)}"


def path(rng):
    segments = [rng.choice(WORDS) for _ in range(rng.randint(0, 6))]
    if rng.random() < 0.3:
        segments.append(str(rng.randint(1, 999999)))
    text = "/" + "/".join(segments)
    if rng.random() < 0.05:
        text += "/../" + rng.choice(WORDS)
    return text


def query(rng):
    if rng.random() < 0.55:
        return ""
    pairs = [f"{rng.choice(PARAMS)}={rng.choice(VALUES)}" for _ in range(rng.randint(1, 5))]
    return "?" + "&".join(pairs)


def absolute(rng):
    scheme = rng.choice(["https"] * 6 + ["http"] * 3 + ["ws", "wss", "ftp"])
    userinfo = ""
    if rng.random() < 0.04:
        userinfo = rng.choice(["user@", "user:secret@", "admin:p%40ss@"])
    port = ""
    if rng.random() < 0.15:
        port = ":" + str(rng.choice([80, 443, 3000, 5000, 8000, 8080, 8443, 9200]))
    fragment = "#" + rng.choice(WORDS) if rng.random() < 0.1 else ""
    return f"{scheme}://{userinfo}{host(rng)}{port}{path(rng)}{query(rng)}{fragment}"


def relative(rng):
    choice = rng.random()
    if choice < 0.4:
        return path(rng) + query(rng)
    if choice < 0.6:
        return "/".join(rng.choice(WORDS) for _ in range(rng.randint(1, 3))) + query(rng)
    if choice < 0.75:
        return "../" + rng.choice(WORDS)
    if choice < 0.9:
        return query(rng) or "?page=2"
    return "//" + host(rng) + path(rng)


def realistic(rng):
    corpus = []
    for _ in range(COUNT):
        if rng.random() < 0.8:
            corpus.append([absolute(rng), None])
        else:
            corpus.append([relative(rng), absolute(rng)])
    return corpus


def conformance(path_to_data):
    with open(path_to_data, encoding="utf-8", errors="surrogatepass") as f:
        data = json.load(f)
    cases = []
    for case in data:
        if not isinstance(case, dict):
            continue
        # Unpaired surrogates have no UTF-8 form; both parsers would see U+FFFD instead.
        fix = lambda s: s.encode("utf-16", "surrogatepass").decode("utf-16", "replace") if s else s
        cases.append([fix(case["input"]), fix(case["base"])])
    return cases


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_corpus.py URLTESTDATA_JSON OUTPUT_JSON")
    rng = random.Random(20260715)
    corpus = {"realistic": realistic(rng), "conformance": conformance(sys.argv[1])}
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        json.dump(corpus, f, ensure_ascii=False)


if __name__ == "__main__":
    main()
