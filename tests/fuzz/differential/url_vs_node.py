#!/usr/bin/env python3
"""The URL parser against Node's built-in URL, on generated inputs and bases.

Each case is parsed by both; they must agree that it fails, or agree on the href and on
every getter (protocol, username, password, host, hostname, port, pathname, search, hash,
origin).

usage: url_vs_node.py DRIVER NODE [COUNT] [SEED]
"""
import json
import os
import random
import re
import subprocess
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))

SCHEMES = ["http", "https", "HTTP", "hTtPs", "ws", "wss", "ftp", "file", "FILE", "mailto", "data", "javascript",
           "blob", "a+b-c.d", "sc", "x", "1a", "", "h\tt\ntp", "ht%74p", "ü"]
AFTER_SCHEME = [":", "://", ":/", ":\\\\", ":///", "://\\", ":\\/", ":////"]
USERINFO = ["", "", "", "user@", "user:pass@", ":@", "@", "u%20@", "a b:c@d@", "\u00fc:\u00df@", "user:pa:ss@",
            "%00@", "u@@", ":p@"]
HOSTS = ["example.com", "EXAMPLE.COM", "example.com.", "a..b", "", "xn--nxasmq6b", "xn--ls8h", "xn--", "xn--a",
         "XN--NXASMQ6B", "b\u00fccher.de", "B\u00dcCHER.de", "fa\u00df.de", "\ufb01.com", "\u65e5\u672c.jp",
         "\u4f8b\u3048.\u30c6\u30b9\u30c8", "\u2603.net", "a\u00adb", "a\u200cb", "a\u200db", "\uff05\uff14\uff11.com",
         "%41.com", "%zz", "a%2eb", "%e2%98%83", "127.0.0.1", "127.1", "0x7f.0.0.1", "0177.0.0.1", "1.2.3.4.5",
         "999.1.1.1", "4294967295", "4294967296", "0x100000000", "1.2.3.", "1.2.3.09", "09", "0x", "0xg", "1.0x",
         "[::1]", "[::]", "[1:2:3:4:5:6:7:8]", "[1:2:3:4:5:6:7:8:9]", "[::ffff:1.2.3.4]", "[::1.2.3]",
         "[0:0::0:0:8]", "[::1", "[g::1]", "[1::2::3]", "[::127.0.0.1.]", "[0:0:0:0:0:0:0:0:0]", "[fe80::1%25eth0]",
         "a b", "a<b", "a^b", "a|b", "a%b", "a\x00b", "h\ts", "localhost", "LOCALHOST", "\u0130.com",
         "\u0661\u0662.com", "a.\u0661", "\u00e0.xn--bcher-kva", "\u3002.com", "a\u3002b", "-a.com", "a-.com",
         "ab--c.com", "\U0001f600.com", "\ufffd", "\u0080", "a\x7fb"]
PORTS = ["", "", "", ":", ":0", ":80", ":443", ":21", ":8080", ":65535", ":65536", ":0080", ":a", ":-1",
         ":99999999999", ":1a"]
SEGMENTS = ["a", "b", ".", "..", "%2e", "%2E%2e", ".%2E", "", "\u00fc", "a b", "%", "%zz", "a?b", "a#b", "\\", "c:",
            "C|", "|", "^", "`", "{}", "\"", "<>", "'", "\t", "\n", "\u2028", "\x7f", "%00", "\U0001f600", "~", ";"]
QUERIES = ["", "", "?", "?a=b", "?a b", "?'\"<>`", "?\u00fc", "?%zz", "?#", "?a?b", "?\x00", "?{}|^"]
FRAGMENTS = ["", "", "#", "#f", "#a b", "#`\"<>", "#\u00fc", "##", "#?", "#\x00", "#{}|^"]
BASES = [None, None, None, "http://example.com/dir/file?q#f", "https://u:p@h:1/a/b/", "file:///C:/dir/file",
         "file://host/share/x", "file:///", "mailto:x@y", "data:,x", "sc://h/p", "sc:opaque", "sc:/p/q",
         "http://[::1]/", "about:blank", "not a base", "ws://h/", "blob:https://h/u"]
RELATIVE = ["//h/p", "/p", "p", "?q", "#f", "", ".", "..", "\\\\h\\p", "C:/x", "C|/x", "/C:/x", "http:foo",
            "HTTP:/foo", "file:x", "//", "///", "\\", "/..//a", "./a/../b", "?", "#", "../../..", "//[::1]:8/"]
SPECIAL = "\x00\x01\t\n\r \x1f\"#%/:<>?@[\\]^`{|}~\x7f\u00fc.\u3002\u00a0"


def path(rng):
    parts = [rng.choice(SEGMENTS) for _ in range(rng.randrange(0, 5))]
    text = ""
    for part in parts:
        text += rng.choice(["/", "/", "\\"]) + part
    return text


def absolute(rng):
    scheme = rng.choice(SCHEMES)
    text = scheme + rng.choice(AFTER_SCHEME)
    if rng.random() < 0.85:
        text += rng.choice(USERINFO) + rng.choice(HOSTS) + rng.choice(PORTS)
    return text + path(rng) + rng.choice(QUERIES) + rng.choice(FRAGMENTS)


def relative(rng):
    text = rng.choice(RELATIVE)
    if rng.random() < 0.5:
        text += path(rng)
    return text + rng.choice(QUERIES) + rng.choice(FRAGMENTS)


def mutated(rng, text):
    for _ in range(rng.randrange(1, 4)):
        at = rng.randrange(0, len(text) + 1)
        roll = rng.random()
        if roll < 0.6:
            text = text[:at] + rng.choice(SPECIAL) + text[at:]
        elif roll < 0.8:
            text = text[:at] + text[at + 1:]
        else:
            text = text[:at] + text[at:].upper()
    return text


def cases(rng, count):
    for _ in range(count):
        base = rng.choice(BASES)
        text = absolute(rng) if base is None or rng.random() < 0.3 else relative(rng)
        if rng.random() < 0.25:
            text = mutated(rng, text)
        if rng.random() < 0.1:
            text = rng.choice(["", " ", "\t", "\x00", "\x1f"]) + text + rng.choice(["", " ", "\n", "\x01"])
        yield [text, base]


# Bases whose path is opaque: only a fragment ("#…") may be resolved against them.
OPAQUE_BASES = {"mailto:x@y", "data:,x", "sc:opaque", "about:blank", "blob:https://h/u"}
SCHEME_START = re.compile(r"[A-Za-z][A-Za-z0-9+\-.]*:")


def node_accepts_against_opaque_base(text, base):
    """Node 20's URL (ada 2.9) resolves a relative input that contains "#" against a base
    with an opaque path ("a#b" against "data:,x" gives "data:,x/a#b"). The URL Standard
    refuses every relative input there that does not start with "#", and so do we: for
    these cases our answer must be a failure, and Node's is not compared."""
    if base not in OPAQUE_BASES:
        return False
    text = text.strip(C0_AND_SPACE).replace("\t", "").replace("\n", "").replace("\r", "")
    return not SCHEME_START.match(text) and not text.startswith("#")


def has_punycode_label(hostname):
    return any(label.lower().startswith("xn--") for label in hostname.split("."))


def node_refuses_ascii_punycode(mine, peer):
    """Node 20 refuses an ASCII host with an "xn--" label that is not valid Punycode of a
    valid label ("http://xn--a/"). The URL Standard only lower-cases an ASCII host, and the
    web-platform-tests data agrees ("http://a.b.c.xn--pokxncvks", "https://xn--/" parse)."""
    return "failure" in peer and "failure" not in mine and has_punycode_label(mine["hostname"])


def with_newer_path_set(peer):
    """Node 20 predates "^" joining the path percent-encode set; ours encodes it as "%5E".
    Node's answer with that one change, for paths that are not opaque."""
    path = peer["pathname"]
    if "^" not in path or not path.startswith("/"):
        return peer
    href = peer["href"]
    cut = min([at for at in (href.find("?"), href.find("#")) if at >= 0] + [len(href)])
    if not href[:cut].endswith(path):
        return peer
    newer = dict(peer)
    newer["pathname"] = path.replace("^", "%5E")
    newer["href"] = href[:cut - len(path)] + newer["pathname"] + href[cut:]
    return newer


C0_AND_SPACE = "".join(map(chr, range(0x21)))
DOUBLE_DOT_AT_PATH_END = re.compile(r"(^|[/\\])(\.|%2e){2}([?#]|$)", re.IGNORECASE)


def with_empty_segment_kept(text, mine, peer):
    """Node 20 drops the empty segment that a ".." at the end of the path leaves behind when
    it empties the path ("sc://h?q" for "..?q" against "sc://h/p"); the URL Standard keeps
    it ("sc://h/?q"). Node's answer with that segment put back."""
    if "failure" in mine or peer["pathname"] != "" or mine["pathname"] != "/":
        return peer
    text = text.strip(C0_AND_SPACE).replace("\t", "").replace("\n", "").replace("\r", "")
    if not DOUBLE_DOT_AT_PATH_END.search(text):
        return peer
    href = peer["href"]
    cut = min([at for at in (href.find("?"), href.find("#")) if at >= 0] + [len(href)])
    kept = dict(peer)
    kept["pathname"] = "/"
    kept["href"] = href[:cut] + "/" + href[cut:]
    return kept


def with_trailing_space_encoded(peer):
    """Node 20 predates the rule that the last space of an opaque path right before "?" or
    "#" is written "%20" ("sc:a %20?q"; the web-platform-tests data has such cases). Node's
    answer with that one change."""
    path, href = peer["pathname"], peer["href"]
    if path.startswith("/") or peer["host"] or not path.endswith(" "):
        return peer
    cut = min([at for at in (href.find("?"), href.find("#")) if at >= 0] + [len(href)])
    if cut == len(href) or not href[:cut].endswith(path):
        return peer
    newer = dict(peer)
    newer["pathname"] = path[:-1] + "%20"
    newer["href"] = href[:cut - 1] + "%20" + href[cut:]
    return newer


DOT_SEGMENTS = {".", "..", "%2e", "%2e%2e", ".%2e", "%2e."}


def has_dot_segment(path):
    return path.startswith("/") and any(segment.lower() in DOT_SEGMENTS for segment in path.split("/"))


def node_keeps_dot_segments(mine, peer):
    """Node 20 sometimes leaves dot segments in a path after a segment that starts with a
    dot ("sc:/a/.b/.." stays as it is; the URL Standard gives "sc:/a/"). A parsed path
    never holds one: then ours must have none, and Node's answer is not compared."""
    return "failure" not in peer and "failure" not in mine and has_dot_segment(peer["pathname"]) \
        and not has_dot_segment(mine["pathname"])


RTL_CLASSES = {"R", "AL", "AN"}


def breaks_bidi_rule(label):
    """Whether a label of a domain with right-to-left text fails one of the six conditions
    every such label must meet (RFC 5893, section 2), which Node 20 does not check."""
    classes = [unicodedata.bidirectional(c) for c in label]
    if not classes:
        return False
    if classes[0] not in ("L", "R", "AL"):
        return True
    trimmed = classes
    while trimmed and trimmed[-1] == "NSM":
        trimmed = trimmed[:-1]
    if classes[0] in ("R", "AL"):
        allowed = {"R", "AL", "AN", "EN", "ES", "CS", "ET", "ON", "BN", "NSM"}
        return (not set(classes) <= allowed or not trimmed or trimmed[-1] not in ("R", "AL", "EN", "AN")
                or ("EN" in classes and "AN" in classes))
    allowed = {"L", "EN", "ES", "CS", "ET", "ON", "BN", "NSM"}
    return not set(classes) <= allowed or not trimmed or trimmed[-1] not in ("L", "EN")


def node_skips_bidi_rule(mine, peer):
    if "failure" in peer or mine.get("failure") != "invalid international domain name":
        return False
    labels = []
    for label in peer["hostname"].split("."):
        try:
            labels.append(label[4:].encode("ascii").decode("punycode") if label.startswith("xn--") else label)
        except UnicodeError:
            return False
    is_bidi_domain = any(unicodedata.bidirectional(c) in RTL_CLASSES for label in labels for c in label)
    return is_bidi_domain and any(breaks_bidi_rule(label) for label in labels)


def run(command, lines):
    payload = "".join(json.dumps(line, ensure_ascii=False) + "\n" for line in lines).encode("utf-8")
    output = subprocess.run(command, input=payload, capture_output=True, check=True).stdout.decode("utf-8")
    return [json.loads(line) for line in output.splitlines()]


def main():
    driver, node = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 6000
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 8
    rng = random.Random(seed)
    requests = list(cases(rng, count))
    ours = run([driver], requests)
    theirs = run([node, os.path.join(HERE, "url_peer.mjs")], requests)
    if len(ours) != len(requests) or len(theirs) != len(requests):
        print("answers missing: ours %d, Node %d, of %d" % (len(ours), len(theirs), len(requests)))
        return 1
    failures = 0
    parsed = 0
    passed_over = {}

    def note(kind):
        passed_over[kind] = passed_over.get(kind, 0) + 1

    for request, mine, peer in zip(requests, ours, theirs):
        if node_accepts_against_opaque_base(*request):
            if "failure" not in peer:
                note("relative input with '#' against an opaque base")
            peer = {"failure": "refused by the URL Standard"}
        elif node_refuses_ascii_punycode(mine, peer):
            note("ASCII host with an invalid xn-- label")
            continue
        elif node_skips_bidi_rule(mine, peer):
            note("right-to-left host breaking the bidi rule")
            continue
        elif node_keeps_dot_segments(mine, peer):
            note("dot segments left in the path")
            continue
        elif "failure" not in peer:
            for kind, fixed in (("'^' in a path", with_newer_path_set),
                                ("space before '?' or '#' in an opaque path", with_trailing_space_encoded),
                                ("empty segment after a final '..'",
                                 lambda p: with_empty_segment_kept(request[0], mine, p))):
                newer = fixed(peer)
                if newer != peer:
                    note(kind)
                    peer = newer
        if "failure" in mine and "failure" in peer:
            continue
        if "failure" not in mine:
            parsed += 1
        if mine == peer:
            continue
        failures += 1
        if failures <= 8:
            print("input %r base %r" % tuple(request))
            if "failure" in mine or "failure" in peer:
                print("  ours: %s\n  Node: %s" % (mine, peer))
            else:
                for key in peer:
                    if mine.get(key) != peer[key]:
                        print("  %s: ours %r, Node %r" % (key, mine.get(key), peer[key]))
    print("%d cases (seed %d): %d parse, %d disagreements" % (len(requests), seed, parsed, failures))
    for kind, count in sorted(passed_over.items()):
        print("  Node 20 differs from the URL Standard (%s): %d cases" % (kind, count))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
