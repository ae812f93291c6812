#!/usr/bin/env python3
"""The layout of qor_upl/ as its includes (and, given a build, its object
files) draw it: the includes that run from a lower floor up to a higher one,
and the circles.

  python3 scripts/layout.py              the includes of the checkout
  python3 scripts/layout.py build        also the symbols that each object
                                         file of build/ takes from another

A room is a file together with its header (same path, other extension).
The floors, top down: entry (start of the run, arguments, registry, set-up,
header reader and header checks), drivers (the flat upload_<mode> sources, and the folders of
a mode with no engine header, which hold the companions of its driver),
engines (the mode folders with an engine header, and the flat
upload_bom_variants and upload_ic that the BOM modes share), object details and status
(set_details/, status/, qor_upl_set_details*, qor_upl_status_functions*,
qor_upl_object_helpers), run control (every other qor_upl_ file).
A circle is a set of rooms that reach each other; one inside a folder is a
folder's own, one across folders is what the layout must not have.
The object files show what the includes cannot: a function defined in one
file and called from another, whichever header declares it; they are also
read with each folder counted as one, where a loop means folders that use
each other even when no file reaches itself again."""
import collections
import os
import re
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
UPL = os.path.join(ROOT, 'qor_upl')
ENTRY = {'qor_data_upload', 'qor_upl_args', 'qor_register_modules', 'qor_upl_setup', 'qor_upl_header_reader',
         'qor_upl_header_checks'}
# flat sources of the BOM modes that are engines, not drivers of a mode of their own
FLAT_ENGINES = {'upload_bom_variants', 'upload_ic'}
DETAILS = ('qor_upl_set_details', 'qor_upl_status_functions', 'qor_upl_object_helpers')
FLOOR_NAMES = {5: 'entry', 4: 'drivers', 3: 'engines', 2: 'object details and status', 1: 'run control'}


def source_files():
    found = []
    for folder, _, names in os.walk(UPL):
        for name in names:
            if name.endswith(('.cpp', '.h')):
                found.append(os.path.relpath(os.path.join(folder, name), UPL))
    return sorted(found)


FILES = source_files()
FILE_SET = set(FILES)


def room(path):
    return path.rsplit('.', 1)[0]


def folder(path):
    return path.split('/', 1)[0] if '/' in path else '.'


def floor(room_name):
    if '/' not in room_name:
        if room_name in ENTRY:
            return 5
        if room_name in FLAT_ENGINES:
            return 3
        if room_name.startswith('upload_'):
            return 4
        if room_name.startswith(DETAILS):
            return 2
        return 1
    top = folder(room_name)
    if top in ('set_details', 'status'):
        return 2
    has_engine = any(f.startswith(top + '/') and f.endswith('_engine.h') for f in FILE_SET)
    return 3 if has_engine else 4


def circles(edges, nodes):
    """Strongly connected sets of more than one node (iterative Tarjan)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for start in nodes:
        if start in index:
            continue
        work = [(start, iter(sorted(edges[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges[child]))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                members = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    members.append(member)
                    if member == node:
                        break
                if len(members) > 1:
                    found.append(sorted(members))
    return found


def print_circles(what, edges, nodes):
    for members in circles(edges, nodes):
        folders = sorted({folder(m) for m in members})
        where = 'inside ' + folders[0] if len(folders) == 1 else 'ACROSS ' + ', '.join(folders)
        print(f'  circle of {len(members)} {what} ({where}): {" ".join(members)}')


def include_graph():
    edges, lines = collections.defaultdict(set), []
    for path in FILES:
        with open(os.path.join(UPL, path), errors='replace') as source:
            for text in source:
                match = re.match(r'\s*#\s*include\s+"([^"]+)"', text)
                if not match:
                    continue
                target = next((c for c in (match.group(1), os.path.normpath(os.path.join(os.path.dirname(path), match.group(1))))
                               if c in FILE_SET), None)
                if target is not None and room(path) != room(target):
                    edges[room(path)].add(room(target))
                    lines.append((path, target))
    up = [(a, b) for a, b in lines if floor(room(a)) < floor(room(b))]
    print(f'includes inside qor_upl/: {len(lines)}; running up the floors: {len(up)}')
    for a, b in up:
        print(f'  up: {a} ({FLOOR_NAMES[floor(room(a))]}) -> {b} ({FLOOR_NAMES[floor(room(b))]})')
    print_circles('rooms', edges, sorted({room(f) for f in FILES}))


def symbols(command, obj):
    return subprocess.run(command + [obj], capture_output=True, text=True, check=False).stdout.splitlines()


def object_graph(build):
    objects = os.path.join(build, 'qor_upl', 'CMakeFiles', 'qor_upl.dir')
    units = {}
    for folder_path, _, names in os.walk(objects):
        for name in names:
            unit = os.path.relpath(os.path.join(folder_path, name), objects)[:-2]
            if name.endswith('.o') and unit in FILE_SET:
                units[unit] = os.path.join(folder_path, name)
    defined = {}
    for unit, obj in units.items():
        for text in symbols(['nm', '-C', '-g', '--defined-only'], obj):
            parts = text.split(' ', 2)
            if len(parts) == 3 and parts[1] in 'TDBR':
                defined.setdefault(parts[2], unit)
    edges = collections.defaultdict(set)
    for unit, obj in units.items():
        for text in symbols(['nm', '-C', '-u'], obj):
            name = text.strip()[2:].strip()
            if defined.get(name, unit) != unit:
                edges[unit].add(defined[name])
    print(f'object files of qor_upl/: {len(units)}; each takes symbols from another')
    print_circles('files', edges, sorted(units))
    # the same, each folder counted as one (the flat files of qor_upl/ left out)
    folder_edges = collections.defaultdict(set)
    for unit, used in edges.items():
        for other in used:
            if '/' in unit and '/' in other and folder(unit) != folder(other):
                folder_edges[folder(unit)].add(folder(other))
    folders = sorted({folder(u) for u in units if '/' in u})
    loops = circles(folder_edges, folders)
    print(f'folders of qor_upl/: {len(folders)}; loops among them: {len(loops)}')
    for members in loops:
        print(f'  loop of {len(members)} folders: {" ".join(members)}')


include_graph()
if len(sys.argv) > 1:
    object_graph(sys.argv[1])
