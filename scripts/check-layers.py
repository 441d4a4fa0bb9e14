#!/usr/bin/env python3
"""Fails on any include that runs upward through the layers.

The order is the build's own: CMake writes ORLUND_LAYERS, lowest first, into
<build dir>/orlund-layers.txt. A file of a layer folder may include only its
own folder and the folders listed before it. Usage: check-layers.py BUILD_DIR
"""
import os
import re
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "ci")
with open(os.path.join(build, "orlund-layers.txt")) as f:
    layers = f.read().split()
rank = {layer: i for i, layer in enumerate(layers)}
# Longest first: a file of platform/kolt/ui belongs to platform/kolt.
by_length = sorted(layers, key=len, reverse=True)
include = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def layer_of(path):  # path relative to root
    for layer in by_length:
        if path == layer or path.startswith(layer + "/"):
            return layer
    return None


def resolve(src_dir, name):
    # As the compiler looks: the including file's folder, then the include
    # roots (the tree and platform/).
    for base in (src_dir, root, os.path.join(root, "platform")):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(candidate):
            return os.path.relpath(candidate, root)
    return None


failures = 0
for layer in layers:
    for dirpath, dirnames, filenames in os.walk(os.path.join(root, layer)):
        dirnames.sort()
        for name in sorted(filenames):
            if not name.endswith((".h", ".hpp", ".cpp", ".inc")):
                continue
            path = os.path.join(dirpath, name)
            own = layer_of(os.path.relpath(path, root))
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for target in include.findall(text):
                resolved = resolve(dirpath, target)
                other = layer_of(resolved) if resolved else None
                if other is not None and rank[other] > rank[own]:
                    print(f"{os.path.relpath(path, root)}: includes \"{target}\""
                          f" ({other} is above {own})")
                    failures += 1
if failures:
    print(f"check-layers: {failures} upward include(s); the order is ORLUND_LAYERS"
          " in the top CMakeLists.txt")
    sys.exit(1)
