#!/usr/bin/env python3
"""Builds the synthetic trees the benchmark walks, inside a sandbox folder.

search tree (drive C of the sandbox):
  C/data/dNN/sNNN/     100 x 1000 folders of 10 files each; about 3 % end in .tmp and about
                       3 % in .log; every 50th folder and every 20th file has a Chinese name
  C/logs/...           a folder tree with .log files among others (the "folder with subfolders")
  C/cache/             files directly in it, and a subfolder whose files are not wanted
delete tree: `folders` folders holding `per_folder` .tmp files and as many .dat files each.

Everything is created with os.makedirs and os.open, which keeps a million files to seconds.
"""

import argparse
import os
import sys

FLAGS = os.O_CREAT | os.O_WRONLY | os.O_EXCL


def touch(path):
    os.close(os.open(path, FLAGS, 0o644))


def file_name(k):
    """The name of the k-th file of the data tree."""
    if k % 33 == 0:
        ext = ".tmp"
    elif k % 37 == 1:
        ext = ".log"
    else:
        ext = ".dat"
    stem = f"\u6587\u6863{k}" if k % 20 == 7 else f"f{k}"  # 文档
    return stem + ext


def folder_name(j):
    return f"\u4e34\u65f6\u76ee\u5f55{j}" if j % 50 == 3 else f"s{j}"  # 临时目录


def build_search_tree(drive, top=100, sub=1000, per_folder=10):
    """Returns (folders, files, expected matches of the three bench rules)."""
    folders = files = matches = 0
    k = 0
    for i in range(top):
        for j in range(sub):
            folder = os.path.join(drive, "data", f"d{i}", folder_name(j))
            os.makedirs(folder)
            folders += 1
            for _ in range(per_folder):
                name = file_name(k)
                touch(os.path.join(folder, name))
                matches += name.endswith(".tmp")
                k += 1
        folders += 1
    files += k
    folders += 1  # data
    # The .log rule's folder: 20 x 20 subfolders with 5 files each, two of them .log.
    for a in range(20):
        for b in range(20):
            folder = os.path.join(drive, "logs", f"a{a}", f"\u65e5\u5fd7{b}")  # 日志
            os.makedirs(folder)
            for n in range(5):
                ext = ".log" if n < 2 else ".txt"
                touch(os.path.join(folder, f"run{n}{ext}"))
                files += 1
                matches += n < 2
    folders += 1 + 20 + 400
    # The "everything in one folder" rule: 1000 files directly in cache, none below it.
    os.makedirs(os.path.join(drive, "cache", "keep"))
    folders += 2
    for n in range(1000):
        touch(os.path.join(drive, "cache", f"c{n}.bin"))
        touch(os.path.join(drive, "cache", "keep", f"k{n}.bin"))
        files += 2
        matches += 1
    return folders, files, matches


def build_delete_tree(drive, folders=10000, per_folder=10):
    for i in range(folders):
        folder = os.path.join(drive, "junk", f"g{i // 100}", f"h{i}")
        os.makedirs(folder)
        for n in range(per_folder):
            touch(os.path.join(folder, f"t{n}.tmp"))
            touch(os.path.join(folder, f"d{n}.dat"))
    return folders * per_folder


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("kind", choices=["search", "delete"])
    parser.add_argument("drive", help="the host folder of drive C; must not exist yet")
    parser.add_argument("--top", type=int, default=100)
    parser.add_argument("--sub", type=int, default=1000)
    args = parser.parse_args()
    if os.path.exists(args.drive):
        sys.exit(f"{args.drive} exists already")
    if args.kind == "search":
        folders, files, matches = build_search_tree(args.drive, args.top, args.sub)
        print(f"{folders} folders, {files} files, {matches} expected matches")
    else:
        print(f"{build_delete_tree(args.drive)} matching files")


if __name__ == "__main__":
    main()
