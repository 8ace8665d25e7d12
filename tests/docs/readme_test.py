#!/usr/bin/env python3
"""The README's commands and examples work as written: its shell blocks run (all but ./play and
./test, which build) from a folder laid out like the source tree, with a home folder of their
own and no display (so the game plays its headless demo); the level file it shows loads and
plays; and every option --help lists is in its command-line table.

    tests/docs/readme_test.py SOURCE_DIR BUILD_DIR

Exit code 0 when everything works, 1 with the first failure on stderr, 77 (skipped) for a build
configured in Debian's games layout, which the README's install commands do not describe.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

SOURCE, BUILD = sys.argv[1], sys.argv[2]
README = open(os.path.join(SOURCE, "README.md"), encoding="utf-8").read()


def fail(message):
    sys.exit(f"readme_test: {message}")


def blocks(text):
    """The fenced code blocks: (language, body)."""
    return re.findall(r"^```(\w*)\n(.*?)^```$", text, flags=re.S | re.M)


def cache_value(name):
    for line in open(os.path.join(BUILD, "CMakeCache.txt"), encoding="utf-8"):
        if line.startswith(name + ":"):
            return line.split("=", 1)[1].strip()
    return ""


def sandbox(folder):
    """A folder laid out like the source tree, with a home and no display. Its ./build is a tree
    of its own, configured from the same sources and holding this build's program and module,
    so the README's install writes its own install manifest, never the real build's."""
    for name in ("assets", "tools"):
        os.symlink(os.path.join(SOURCE, name), os.path.join(folder, name))
    tree = os.path.join(folder, "build")
    result = subprocess.run(["cmake", "-S", SOURCE, "-B", tree, "-G", cache_value("CMAKE_GENERATOR"),
                             "-DDF_BUILD_TESTS=OFF", "-DDF_BUILD_BENCH=OFF"],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        fail(f"configuring a build tree failed:\n{result.stdout[-3000:]}")
    for name in ("dudeforge", "dudeforge-gl.so"):
        shutil.copy2(os.path.join(BUILD, name), os.path.join(tree, name))
    home = os.path.join(folder, "home")
    os.makedirs(home)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_DATA_HOME")}
    env["HOME"] = home
    return env


def run_shell_blocks(folder, env):
    ran = 0
    for language, body in blocks(README):
        lines = [line for line in body.splitlines() if line.strip()]
        # A shell block is one whose lines are commands: the usage synopsis and data files are not.
        if language or not lines or lines[0].startswith(("{", "dudeforge [")):
            continue
        for line in lines:
            command = line.split("  #")[0].strip()
            if command.startswith(("./play", "./test")):
                continue
            result = subprocess.run(["bash", "-c", command], cwd=folder, env=env, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, text=True, timeout=600)
            if result.returncode != 0:
                fail(f"`{command}` exited with {result.returncode}:\n{result.stderr[-3000:]}")
            ran += 1
    if ran < 4:
        fail(f"only {ran} README commands ran; the blocks were not found")


def run_level_example(folder, env):
    example = next((body for language, body in blocks(README) if body.startswith('{"name": "Level_')), None)
    if example is None:
        fail("the README's example level file was not found")
    level = os.path.join(folder, "example_level.json")
    with open(level, "w", encoding="utf-8") as f:
        f.write(example)
    program = os.path.join(BUILD, "dudeforge")
    result = subprocess.run([program, "--headless", "--level", level, "--seconds", "2", "--data-dir",
                             os.path.join(folder, "data")], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, timeout=300)
    if result.returncode != 0 or "error" in result.stderr:
        fail(f"the README's example level does not play (exit {result.returncode}):\n{result.stderr[-3000:]}")


def check_option_table():
    program = os.path.join(BUILD, "dudeforge")
    usage = subprocess.run([program, "--help"], stdout=subprocess.PIPE, text=True, check=True).stdout
    options = set()
    for line in usage.splitlines():
        m = re.match(r"  (-[^ ]+(?:, -[^ ]+)*)", line)
        if m:
            options.update(re.findall(r"-{1,2}[A-Za-z][A-Za-z-]*", m.group(1)))
    table = README[README.index("## Command line"):]
    table = table[:table.index("\n## ")]
    missing = sorted(o for o in options if f"`{o}" not in table)
    if missing:
        fail(f"options of --help missing from the README's command-line table: {', '.join(missing)}")


def main():
    cache = os.path.join(BUILD, "CMakeCache.txt")
    if os.path.isfile(cache) and "DF_GAMES_LAYOUT:BOOL=ON" in open(cache, encoding="utf-8").read():
        print("readme_test: skipped: the build installs in the games layout")
        return 77
    with tempfile.TemporaryDirectory(prefix="df_readme_") as folder:
        env = sandbox(folder)
        run_shell_blocks(folder, env)
        run_level_example(folder, env)
    check_option_table()
    return 0


if __name__ == "__main__":
    sys.exit(main())
