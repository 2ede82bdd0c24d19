#!/usr/bin/env python3
"""Depth of the project's own include chains.

Reads every header under src/ and apps/, resolves its includes by file name as the build does
(the including file's folder first, then the include folders of the target that owns it, in the
order its compile command gives them) and prints the deepest chain of project headers, file by
file. Headers outside src/ and apps/ (Qt, the standard library, generated export headers) are not
counted. For each FILE given, prints how many distinct project headers it pulls in.

The include folders of a target come from the compile commands of the build
(compile_commands.json: the -I folders under src/ and apps/ of a source in the same folder, or
of the batch file that includes it in a unity build); without a build, every folder under src/
and apps/ that holds a header, and the one above it, is one. A chain counts the headers below a
source file: a source that includes a.h, which includes b.h, has a chain of two.

Exits with 1 when the deepest chain holds more headers than --max-depth (default 4).
usage: include-depth.py [--build DIR] [--max-depth N] [--list] [FILE...]
"""

import argparse
import json
import os
import re
import shlex
import sys

ROOT = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
PROJECT_FOLDERS = ("src", "apps")
HEADER_SUFFIXES = (".h", ".hpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def in_project(path):
    rel = os.path.relpath(path, ROOT)
    return rel.split(os.sep)[0] in PROJECT_FOLDERS and not rel.startswith("..")


def project_headers():
    headers = []
    for top in PROJECT_FOLDERS:
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            headers += [os.path.join(folder, f) for f in files if f.endswith(HEADER_SUFFIXES)]
    return sorted(headers)


def include_folders(arguments, directory):
    """The -I / -iquote folders of one compile command that lie in the project."""
    folders = []
    i = 0
    while i < len(arguments):
        arg = arguments[i]
        for flag in ("-I", "-iquote", "-isystem"):
            if arg == flag and i + 1 < len(arguments):
                i += 1
                path = arguments[i]
            elif arg.startswith(flag) and len(arg) > len(flag):
                path = arg[len(flag):]
            else:
                continue
            path = os.path.realpath(os.path.join(directory, path))
            if in_project(path) and path not in folders:
                folders.append(path)
            break
        i += 1
    return folders


def folders_by_source(build):
    """Source file -> its project include folders, from the build's compile commands."""
    path = os.path.join(build, "compile_commands.json")
    if not os.path.isfile(path):
        return None
    with open(path, encoding="utf-8") as f:
        commands = json.load(f)
    result = {}
    for entry in commands:
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        source = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        folders = include_folders(arguments, entry["directory"])
        result[source] = folders
        # A unity build compiles a batch file that includes the target's sources.
        if re.search(r"/Unity/unity_[^/]*$", source):
            with open(source, encoding="utf-8", errors="replace") as f:
                for _, name in INCLUDE.findall(f.read()):
                    result[os.path.realpath(os.path.join(os.path.dirname(source), name))] = folders
    return result


class Includes:
    def __init__(self, by_source, headers):
        self.by_source = by_source or {}
        # Folder -> include folders of the target that compiles sources there.
        self.by_folder = {}
        for source, folders in sorted(self.by_source.items()):
            self.by_folder.setdefault(os.path.dirname(source), folders)
        # Without a build: every folder that holds a header, and the folder above it (headers are
        # included with their folder, "db/tquery.h").
        self.every_folder = sorted({os.path.dirname(h) for h in headers} |
                                   {os.path.dirname(os.path.dirname(h)) for h in headers})
        self.edges = {}

    def folders_for(self, path):
        if path in self.by_source:
            return self.by_source[path]
        folder = os.path.dirname(path)
        while in_project(folder):
            if folder in self.by_folder:
                return self.by_folder[folder]
            folder = os.path.dirname(folder)
        return self.every_folder

    def of(self, path):
        """Project headers that `path` includes directly, in order of appearance."""
        if path in self.edges:
            return self.edges[path]
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        found = []
        for quote, name in INCLUDE.findall(text):
            candidates = [os.path.dirname(path)] if quote == '"' else []
            for folder in candidates + self.folders_for(path):
                target = os.path.realpath(os.path.join(folder, name))
                if os.path.isfile(target):
                    if in_project(target) and target not in found:
                        found.append(target)
                    break
        self.edges[path] = found
        return found


def deepest_chains(includes, headers):
    """Header -> the longest chain of project headers starting with it (cycles broken)."""
    chains = {}
    on_path = set()

    def chain(header):
        if header in chains:
            return chains[header]
        on_path.add(header)
        best = []
        for child in includes.of(header):
            if child in on_path:
                continue  # a cycle that #pragma once cuts
            candidate = chain(child)
            if len(candidate) > len(best):
                best = candidate
        on_path.discard(header)
        chains[header] = [header] + best
        return chains[header]

    sys.setrecursionlimit(10000)
    for header in headers:
        chain(header)
    return chains


def pulled_in(includes, path):
    seen = set()
    pending = list(includes.of(path))
    while pending:
        header = pending.pop()
        if header in seen:
            continue
        seen.add(header)
        pending += includes.of(header)
    seen.discard(path)
    return sorted(seen)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.environ.get("KELDO_BUILD_DIR",
                                                          os.path.join(ROOT, "build")))
    parser.add_argument("--max-depth", type=int, default=4)
    parser.add_argument("--list", action="store_true", help="list the headers each FILE pulls in")
    parser.add_argument("files", nargs="*")
    options = parser.parse_args()

    headers = project_headers()
    by_source = folders_by_source(options.build)
    if by_source is None:
        print("include-depth: no compile_commands.json in %s; every folder under src/ and apps/ "
              "holding a header is an include folder" % options.build, file=sys.stderr)
    includes = Includes(by_source, headers)
    chains = deepest_chains(includes, headers)
    deepest = max(chains.values(), key=len) if chains else []
    print("deepest include chain: %d headers" % len(deepest))
    for depth, header in enumerate(deepest, 1):
        print("  %d %s" % (depth, os.path.relpath(header, ROOT)))
    for name in options.files:
        path = os.path.realpath(name)
        if not os.path.isfile(path):
            print("include-depth: no such file: %s" % name, file=sys.stderr)
            return 2
        found = pulled_in(includes, path)
        longest = max((chains[h] for h in includes.of(path) if h in chains), key=len,
                      default=[])
        print("%s pulls in %d project headers (longest chain %d)"
              % (os.path.relpath(path, ROOT), len(found), len(longest)))
        if options.list:
            for header in found:
                print("  " + os.path.relpath(header, ROOT))
    if len(deepest) > options.max_depth:
        print("include-depth: the deepest chain holds %d headers, more than %d"
              % (len(deepest), options.max_depth), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
