"""The Debian package, checked without installing it.

Builds it with scripts/package, then checks its name, that it holds exactly the expected
files with the usual owners and modes and no maintainer scripts, that every library its
programs need at run time (linked, and opened with dlopen) comes with a package it depends
on, that the extracted program starts and draws its window, and that desktop-file-validate,
appstreamcli and lintian accept it.
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app"))
from webdriver_client import check, failures, isolated_environment  # noqa: E402
from window_test import distinct_colours, x_windows_named  # noqa: E402


def run(command, **options):
    return subprocess.run(command, capture_output=True, text=True, **options)


def read_lines(path):
    with open(path) as listing:
        return [line.strip() for line in listing if line.strip()]


def package_names(field):
    """The package names a Depends field mentions, alternatives included."""
    names = set()
    for group in field.split(","):
        for alternative in group.split("|"):
            name = alternative.strip().split(" ")[0].split(":")[0]
            if name:
                names.add(name)
    return names


def installed_dependency_closure(roots):
    """Every installed package that installing `roots` brings along (Depends, Pre-Depends)."""
    listing = run(["dpkg-query", "-W", "-f", "${db:Status-Abbrev}\t${Package}\t${Provides}\t${Depends}, ${Pre-Depends}\n"])
    depends, providers = {}, {}
    for line in listing.stdout.splitlines():
        status, name, provides, needs = line.split("\t")
        if not status.startswith("ii"):
            continue
        depends[name] = package_names(needs)
        providers.setdefault(name, set()).add(name)
        for virtual in package_names(provides):
            providers.setdefault(virtual, set()).add(name)
    seen, pending = set(), list(roots)
    while pending:
        for real in providers.get(pending.pop(), ()):
            if real not in seen:
                seen.add(real)
                pending.extend(depends[real])
    return seen


def owning_packages(paths):
    """{path: the package that installed it, or None}, asked of dpkg in one go. Merged /usr
    means a file may be registered under /lib or /usr/lib whichever way the loader names it."""
    candidates = {}
    for path in paths:
        names = []
        for name in (path, os.path.realpath(path)):
            names += [name, name[len("/usr"):] if name.startswith("/usr/") else "/usr" + name]
        candidates[path] = names
    found = run(["dpkg", "-S"] + sorted({name for names in candidates.values() for name in names}))
    owner_of = {}
    for line in found.stdout.splitlines():
        packages, _, name = line.partition(": ")
        owner_of[name] = packages.split(",")[0].split(":")[0].strip()
    return {path: next((owner_of[name] for name in names if name in owner_of), None)
            for path, names in candidates.items()}


def loader_path(library_name):
    """Where the dynamic loader finds `library_name` (as dlopen would)."""
    cache = run(["ldconfig", "-p"]).stdout
    match = re.search(r"^\s*" + re.escape(library_name) + r" \([^)]*x86-64[^)]*\) => (\S+)$", cache, re.M)
    if not match:
        match = re.search(r"^\s*" + re.escape(library_name) + r" \([^)]*\) => (\S+)$", cache, re.M)
    return match.group(1) if match else None


def build_package(options):
    started = time.monotonic()
    out = os.path.join(options.work, "out")
    built = subprocess.run([os.path.join(options.source, "scripts", "package"),
                            "--build-dir", options.build_dir, "--output", out])
    print(f"     scripts/package took {time.monotonic() - started:.0f} s", flush=True)
    packages = glob.glob(os.path.join(out, "*.deb"))
    check("scripts/package builds one package", built.returncode == 0 and len(packages) == 1, packages)
    return packages[0] if len(packages) == 1 else None


def check_name_and_control(deb):
    version = run(["dpkg-deb", "-f", deb, "Version"]).stdout.strip()
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    check("the package is named tarnwick_<version>_<arch>.deb",
          os.path.basename(deb) == f"tarnwick_{version}_{arch}.deb" and version == "0.1.0", os.path.basename(deb))
    control_tar = subprocess.run(["dpkg-deb", "--ctrl-tarfile", deb], capture_output=True).stdout
    listing = subprocess.run(["tar", "-t"], input=control_tar, capture_output=True).stdout.decode().split()
    names = {os.path.basename(name) for name in listing if not name.endswith("/")}
    check("the package has no maintainer scripts", names <= {"control", "md5sums"}, names)


def check_contents(deb, expected):
    listing = run(["dpkg-deb", "-c", deb]).stdout.splitlines()
    files, wrong_modes, wrong_owners = set(), [], []
    for line in listing:
        mode, owner, _size, _date, _time, path = line.split(None, 5)
        path = path.removeprefix("./")
        if owner != "root/root":
            wrong_owners.append(line)
        if mode.startswith("d"):
            if mode != "drwxr-xr-x":
                wrong_modes.append(line)
            continue
        files.add(path)
        wanted = "-rwxr-xr-x" if path.startswith("usr/bin/") else "-rw-r--r--"
        if mode != wanted:
            wrong_modes.append(line)
    check("the package holds exactly the expected files", files == set(expected),
          {"missing": sorted(set(expected) - files), "unexpected": sorted(files - set(expected))})
    check("every entry belongs to root", not wrong_owners, wrong_owners)
    check("programs are 0755, other files 0644, folders 0755", not wrong_modes, wrong_modes)


def elf_files(root):
    found = []
    for folder, _dirs, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as file:
                if file.read(4) == b"\x7fELF":
                    found.append(path)
    return found


def check_libraries(deb, root, dlopened):
    depends = package_names(run(["dpkg-deb", "-f", deb, "Depends"]).stdout)
    closure = installed_dependency_closure(depends)
    dlopened_packages = dict(entry.split("=", 1) for entry in dlopened)
    programs = elf_files(root)
    check("the package holds programs", programs, root)
    for program in programs:
        name = os.path.relpath(program, root)
        dynamic = run(["readelf", "-d", program]).stdout
        needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]", dynamic)
        check(f"{name} is stripped", "not stripped" not in run(["file", program]).stdout)
        # A library named in the program that it does not link is one it opens itself.
        with open(program, "rb") as file:
            named = {match.decode() for match in re.findall(rb"lib[A-Za-z0-9_+.-]*?\.so(?:\.[0-9]+)*", file.read())}
        unlisted = named - set(needed) - set(dlopened_packages)
        check(f"{name}: every library it opens itself is in the dlopened list", not unlisted, sorted(unlisted))

        ldd = run(["ldd", program]).stdout
        check(f"{name}: ldd finds every library", "not found" not in ldd, ldd)
        # "name => /path (address)", and "/path (address)" for the dynamic loader itself.
        resolved = dict(re.findall(r"^\s*(\S+) => (/\S+)", ldd, re.M))
        resolved.update((os.path.basename(path), path) for path in re.findall(r"^\s*(/\S+) \(", ldd, re.M))
        owners = owning_packages(resolved.values())
        for library in needed:
            owner = owners.get(resolved.get(library))
            check(f"{name}: linked {library} comes with a package in Depends ({owner})", owner in depends, depends)
        outside = {path: owner for path, owner in owners.items() if owner not in closure}
        check(f"{name}: every library ldd lists comes with Depends or what they depend on", not outside, outside)

    for library, listed_package in dlopened_packages.items():
        path = loader_path(library)
        owner = owning_packages([path])[path] if path else None
        check(f"dlopened {library} comes with {listed_package}, which is in Depends",
              owner == listed_package and owner in depends, (path, owner, sorted(depends)))


def check_program_starts(root, work):
    home = tempfile.mkdtemp(prefix="tarnwick-package-")
    env = isolated_environment(home)
    env["HOME"] = home
    app = subprocess.Popen([os.path.join(root, "usr", "bin", "tarnwick")], env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    try:
        deadline = time.monotonic() + 60
        windows = []
        while time.monotonic() < deadline and app.poll() is None:
            windows = [(w, h) for (w, h, viewable) in x_windows_named("Tarnwick") if viewable]
            if windows:
                break
            time.sleep(0.25)
        check("the extracted program shows one 800 x 600 window titled 'Tarnwick'", windows == [(800, 600)],
              (windows, app.poll()))
        # Painting trails the mapping on a loaded machine: give the page a while to draw.
        screen, colours = os.path.join(work, "screen.png"), 0
        while time.monotonic() < deadline + 30:
            subprocess.run(["import", "-window", "root", screen], check=True)
            colours = distinct_colours(screen, "800x600+0+0")
            if colours >= 8:
                break
            time.sleep(0.5)
        check("its window on the X screen is not blank", colours >= 8, colours)
        print(f"     screenshot: {screen}")
        check("it is still running", app.poll() is None, app.poll())
    finally:
        app.terminate()
        output = app.communicate(timeout=10)[0].decode(errors="replace")
        if output:
            print("     program output:\n" + output)
        shutil.rmtree(home, ignore_errors=True)


def check_validators(deb, root):
    desktop = os.path.join(root, "usr/share/applications/com.orvalis.tarnwick.desktop")
    result = run(["desktop-file-validate", desktop])
    check("desktop-file-validate accepts the desktop entry", result.returncode == 0 and not result.stdout.strip(),
          result.stdout + result.stderr)
    # The whole tree: metainfo, and that its desktop entry and icons are where it says.
    result = run(["appstreamcli", "validate-tree", "--no-net", "--pedantic", root])
    print("     appstreamcli: " + (result.stdout + result.stderr).strip().replace("\n", "\n     "))
    check("appstreamcli validates the installed tree", result.returncode == 0, result.returncode)
    result = run(["lintian", "--fail-on", "error", "--info", deb])
    print("     lintian:\n     " + (result.stdout + result.stderr).strip().replace("\n", "\n     "))
    check("lintian finds no error", result.returncode == 0, result.returncode)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--expected-files", required=True)
    parser.add_argument("--dlopened", required=True)
    options = parser.parse_args()
    shutil.rmtree(options.work, ignore_errors=True)
    os.makedirs(options.work)

    deb = build_package(options)
    if deb:
        root = os.path.join(options.work, "root")
        subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
        check_name_and_control(deb)
        check_contents(deb, read_lines(options.expected_files))
        check_libraries(deb, root, read_lines(options.dlopened))
        check_program_starts(root, options.work)
        check_validators(deb, root)
    print(f"{len(failures)} failed" if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
