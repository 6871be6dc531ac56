#!/usr/bin/env python3
"""The readable form of response bodies against Python's json, on generated documents.

Python's json decides what each document holds. From that value this script derives the
readable form by the product's rules (keys in UTF-8 byte order with the last repeat kept, two
blanks per level, minimal escapes, integers that fit 64 bits as integers, every other number
as its shortest float text) and requires the driver to print exactly that. Documents Python
refuses, and those outside the product's limits (deeper than 127 levels, numbers beyond the
double range, lone surrogate escapes), must be refused ("-"). Python's output is reparsed
too: it must hold the same value with its keys already in order.

usage: pretty_body_vs_python.py DRIVER [COUNT] [SEED]
"""
import json
import math
import random
import struct
import subprocess
import sys
from decimal import Decimal

MAX_DEPTH = 127


class Refused(Exception):
    """The document is not JSON the product shows in readable form."""


class Members(list):
    """An object's (key, value) pairs in document order, repeats kept."""


def read_int(text):
    if text == "-0":
        return -0.0  # the integer literal -0 reads as the float -0.0
    value = int(text)
    if -(2**63) <= value < 2**64:
        return value
    return read_float(text)


def read_float(text):
    try:
        value = float(text) if not text.lstrip("-").isdigit() else float(int(text))
    except OverflowError:
        raise Refused("number out of range")
    if math.isinf(value):
        raise Refused("number out of range")
    return value


def refuse_constant(name):
    raise Refused("not a JSON number: " + name)


def python_reading(document):
    """Python's value of the document in our model, or Refused."""
    try:
        value = json.loads(document, object_pairs_hook=Members, parse_int=read_int,
                           parse_float=read_float, parse_constant=refuse_constant)
    except json.JSONDecodeError as error:
        raise Refused(str(error))
    except RecursionError:
        raise Refused("too deep for Python")
    check_limits(value, 0)
    return value


def check_limits(value, depth):
    if isinstance(value, (list, Members)):
        if depth + 1 > MAX_DEPTH:
            raise Refused("deeper than the limit")
        items = value if not isinstance(value, Members) else [v for _, v in value]
        if isinstance(value, Members):
            for key, _ in value:
                check_text(key)
        for item in items:
            check_limits(item, depth + 1)
    elif isinstance(value, str):
        check_text(value)


def check_text(text):
    if any(0xD800 <= ord(c) <= 0xDFFF for c in text):
        raise Refused("lone surrogate")


def model(value):
    """The value as the readable form must hold it: objects sorted by UTF-8 key bytes with
    the last repeat kept; numbers tagged so that 1 and 1.0 and 0.0 and -0.0 stay apart."""
    if isinstance(value, Members):
        last = {}
        for key, item in value:
            last[key] = item
        return ("object", [(key, model(last[key])) for key in sorted(last, key=lambda k: k.encode("utf-8"))])
    if isinstance(value, list):
        return ("array", [model(item) for item in value])
    if isinstance(value, bool) or value is None or isinstance(value, str):
        return ("scalar", value)
    if isinstance(value, int):
        return ("int", value)
    return ("float", repr(value))


def number_text(value):
    """Shortest text of a float: exponent form below 1e-5 and from 1e16 upwards (as "1e-7",
    "1.5e16"), otherwise always with a fraction."""
    if value == 0:
        return "-0.0" if math.copysign(1, value) < 0 else "0.0"
    sign = "-" if value < 0 else ""
    _, digit_tuple, exponent = Decimal(repr(abs(value))).as_tuple()
    digits = list(digit_tuple)
    while len(digits) > 1 and digits[-1] == 0:
        digits.pop()
        exponent += 1
    text = "".join(map(str, digits))
    power = exponent + len(digits) - 1  # value = d.ddd × 10^power
    if power >= 16 or power <= -6:
        return sign + text[0] + ("." + text[1:] if len(text) > 1 else "") + "e" + str(power)
    if power < 0:
        return sign + "0." + "0" * (-power - 1) + text
    if power + 1 >= len(text):
        return sign + text + "0" * (power + 1 - len(text)) + ".0"
    return sign + text[:power + 1] + "." + text[power + 1:]


def render(node, level=0):
    kind, content = node
    pad = "  " * level
    if kind == "object":
        if not content:
            return "{}"
        lines = [pad + "  " + json.dumps(key, ensure_ascii=False) + ": " + render(item, level + 1)
                 for key, item in content]
        return "{\n" + ",\n".join(lines) + "\n" + pad + "}"
    if kind == "array":
        if not content:
            return "[]"
        return "[\n" + ",\n".join(pad + "  " + render(item, level + 1) for item in content) + "\n" + pad + "]"
    if kind == "int":
        return str(content)
    if kind == "float":
        return number_text(float(content))
    return json.dumps(content, ensure_ascii=False)


# ---- generated documents ----

CHARACTERS = list("abcAZ09 _-/") + ['"', "\\", "\x00", "\x01", "\x08", "\t", "\n", "\x0c", "\r", "\x1f", "\x7f",
                                    "\u00e9", "\u20ac", "\u2028", "\u3000", "\ufeff", "\uffff", "\U0001f600",
                                    "\U0010ffff"]
SHORT_ESCAPES = {'"': '\\"', "\\": "\\\\", "\b": "\\b", "\f": "\\f", "\n": "\\n", "\r": "\\r", "\t": "\\t",
                 "/": "\\/"}
KEYS = ["a", "b", "ab", "B", "", "a\x00", "\u00e9", "\u20ac", "\U0001f600", "\uffff", "z", "key", "value"]


def unicode_escape(rng, code_point):
    def unit(u):
        text = "\\u%04x" % u
        return text.upper().replace("\\U", "\\u") if rng.random() < 0.3 else text
    if code_point < 0x10000:
        return unit(code_point)
    code_point -= 0x10000
    return unit(0xD800 + (code_point >> 10)) + unit(0xDC00 + (code_point & 0x3FF))


def string_literal(rng, text):
    out = ['"']
    for c in text:
        must = c in '"\\' or ord(c) < 0x20
        if (must or rng.random() < 0.15) and c in SHORT_ESCAPES and rng.random() < 0.7:
            out.append(SHORT_ESCAPES[c])
        elif must or rng.random() < 0.1:
            out.append(unicode_escape(rng, ord(c)))
        else:
            out.append(c)
    if rng.random() < 0.01:  # a lone surrogate escape
        out.append("\\u%04x" % rng.choice([0xD800, 0xDBFF, 0xDC00, 0xDFFF]))
    out.append('"')
    return "".join(out)


def random_text(rng):
    return "".join(rng.choice(CHARACTERS) for _ in range(rng.randrange(0, 8)))


def integer_literal(rng):
    choice = rng.random()
    if choice < 0.5:
        return str(rng.choice([0, 1, -1, 2**63 - 1, -(2**63), 2**63, 2**64 - 1, 2**64, -(2**63) - 1, 10**20,
                               -(10**20), 2**53 + 1, 10**308, 10**309, -(10**400)]))
    if choice < 0.55:
        return "-0"
    return str(rng.randrange(-(2**70), 2**70) >> rng.randrange(0, 70))


def float_literal(rng):
    choice = rng.random()
    if choice < 0.35:
        while True:
            value = struct.unpack("<d", rng.randbytes(8))[0]
            if math.isfinite(value):
                break
        return rng.choice([repr(value), "%.17e" % value, "%.25g" % value, "%.3f" % value])
    if choice < 0.45:
        return rng.choice(["2.50", "1.0", "0.0", "-0.0", "1e-5", "9.9999e-6", "1e16", "9999999999999998.0",
                           "1E+2", "1e05", "5e-324", "2.4e-324", "1.7976931348623157e308", "1.8e308", "1e-400",
                           "0.1", "123456789012345678901234567890.5e-10", "0.00001", "100000000000000000000.0"])
    sign = "-" if rng.random() < 0.3 else ""
    whole = "0" if rng.random() < 0.3 else str(rng.randrange(1, 10)) + "".join(
        rng.choice("0123456789") for _ in range(rng.randrange(0, 25)))
    fraction = "." + "".join(rng.choice("0123456789") for _ in range(rng.randrange(1, 25))) if rng.random() < 0.7 else ""
    exponent = ""
    if not fraction or rng.random() < 0.5:
        exponent = rng.choice("eE") + rng.choice(["", "+", "-"]) + str(rng.randrange(0, 330)).zfill(rng.randrange(1, 4))
    return sign + whole + fraction + exponent


def blank(rng):
    if rng.random() < 0.6:
        return ""
    return "".join(rng.choice(" \t\n\r") for _ in range(rng.randrange(1, 4)))


def value_text(rng, depth):
    roll = rng.random()
    if depth < 6 and roll < 0.25:
        members = []
        for _ in range(rng.randrange(0, 6)):
            key = rng.choice(KEYS) if rng.random() < 0.7 else random_text(rng)
            members.append(blank(rng) + string_literal(rng, key) + blank(rng) + ":" + value_text(rng, depth + 1))
        return blank(rng) + "{" + ",".join(members) + blank(rng) + "}" + blank(rng)
    if depth < 6 and roll < 0.45:
        items = [value_text(rng, depth + 1) for _ in range(rng.randrange(0, 6))]
        return blank(rng) + "[" + ",".join(items) + blank(rng) + "]" + blank(rng)
    if roll < 0.6:
        text = string_literal(rng, random_text(rng))
    elif roll < 0.72:
        text = integer_literal(rng)
    elif roll < 0.9:
        text = float_literal(rng)
    else:
        text = rng.choice(["true", "false", "null"])
    return blank(rng) + text + blank(rng)


def nested(rng, levels):
    opening, closing = "", ""
    for _ in range(levels):
        if rng.random() < 0.5:
            opening, closing = opening + "[", "]" + closing
        else:
            opening, closing = opening + '{"k":', "}" + closing
    return opening + rng.choice(["1", "\"x\"", "null"]) + closing


def mutated(rng, document):
    roll = rng.random()
    at = rng.randrange(0, len(document) + 1)
    if roll < 0.3:
        return document[:at]
    if roll < 0.6:
        return document[:at] + rng.choice(list('{}[],:"\\ 0-eE.+x') + ["NaN", "Infinity", "/**/", "\ufeff"]) + document[at:]
    if roll < 0.8:
        return document + rng.choice([" x", ",", "]", "}", " 1", "\x00", "\u00a0"])
    return document[:at] + document[at + 1:]


def documents(rng, count):
    for levels in (1, 126, 127, 128, 129, 300):
        yield nested(rng, levels)
    yield from ["", " ", '{"b":1,"a":2}', '{"a":1,"a":2}', "-0", "[-0, 0, -0.0]", "NaN", "[Infinity]",
                "1e400", "-1e400", '"\\ud800"', '"\\udc00\\ud800"', '"\\ud83d\\ude00"', "\ufeff{}", "<html></html>"]
    for _ in range(count):
        document = value_text(rng, 0)
        yield mutated(rng, document) if rng.random() < 0.15 else document


def run_driver(driver, texts):
    payload = b"".join(b"%d\n%s" % (len(t), t) for t in (text.encode("utf-8") for text in texts))
    output = subprocess.run([driver], input=payload, capture_output=True, check=True).stdout
    answers, at = [], 0
    while at < len(output):
        line_end = output.index(b"\n", at)
        head = output[at:line_end]
        at = line_end + 1
        if head == b"-":
            answers.append(None)
            continue
        size = int(head)
        answers.append(output[at:at + size].decode("utf-8"))
        at += size
    return answers


def reparse_problem(ours, expected_node):
    """Why Python does not read our text back as the expected value in key order, or None."""
    try:
        value = json.loads(ours, object_pairs_hook=Members)
    except ValueError as error:
        return "Python cannot read it: %s" % error

    def in_order(v):
        if isinstance(v, Members):
            keys = [k.encode("utf-8") for k, _ in v]
            return keys == sorted(set(keys)) and all(in_order(item) for _, item in v)
        if isinstance(v, list):
            return all(in_order(item) for item in v)
        return True

    if not in_order(value):
        return "keys not in byte order or repeated"
    if model(value) != expected_node:
        return "another value"
    return None


def main():
    driver = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 4000
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 8
    rng = random.Random(seed)
    texts = list(documents(rng, count))
    answers = run_driver(driver, texts)
    if len(answers) != len(texts):
        print("driver answered %d of %d documents" % (len(answers), len(texts)))
        return 1
    failures, shown = 0, 0
    accepted = 0
    for text, ours in zip(texts, answers):
        try:
            node = model(python_reading(text))
            expected = render(node)
        except Refused as refusal:
            node, expected = None, None
            reason = str(refusal)
        problem = None
        if expected is None and ours is not None:
            problem = "shown in readable form, but Python/limits refuse it (%s)" % reason
        elif expected is not None and ours is None:
            problem = "refused, but Python reads it"
        elif expected is not None:
            accepted += 1
            if ours != expected:
                problem = "readable form differs:\n--- expected\n%s\n--- ours\n%s" % (expected, ours)
            else:
                problem = reparse_problem(ours, node)
        if problem:
            failures += 1
            if shown < 5:
                shown += 1
                print("document %r\n  %s" % (text[:400], problem))
    print("%d documents (seed %d): %d in readable form, %d refused, %d disagreements"
          % (len(texts), seed, accepted, len(texts) - accepted, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
