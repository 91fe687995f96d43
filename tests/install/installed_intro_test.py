"""The intro as a user gets it, in two ways, and taken away again:

  prefix     cmake --install into a scratch prefix;
  deb        the Debian package made by CPack, listed with dpkg-deb, checked by lintian
             and unpacked with dpkg -x into a scratch root;
  uninstall  cmake --install into a scratch prefix, twice, cpack, then scripts/uninstall.

Either way of installing, the installed capture tool runs from another folder without
--data, finds its data files from its own place, and records the whole intro with the
frame hashes of the golden table; the installed files are the ones a desktop, a
software centre (AppStream) and man expect.

usage: installed_intro_test.py prefix|deb|uninstall BUILD_DIR GOLDEN_FRAMES VERSION"""

import os
import shutil
import subprocess
import sys
import tempfile
from xml.etree import ElementTree

# The AppStream id, which names the desktop entry and the metadata.
APP_ID = "org.example.emberfog"


class TestFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def run(args, **kwargs):
    result = subprocess.run(args, capture_output=True, text=True, **kwargs)
    check(result.returncode == 0,
          f"{' '.join(args)}: exit code {result.returncode}\n{result.stdout}{result.stderr}")
    return result


def golden_frames(path):
    frames = {}
    with open(path) as table:
        for line in table:
            if line.strip() and not line.startswith("#"):
                frame, screen, dac = line.split()[:3]
                frames[frame] = (screen, dac)
    return frames


def check_capture_from_elsewhere(capture, scratch, golden):
    """The installed capture tool, started in an empty folder without --data, with no
    XDG folder that could hold the files: only its own place can lead to them."""
    elsewhere = os.path.join(scratch, "elsewhere")
    os.makedirs(elsewhere)
    env = dict(os.environ, XDG_DATA_DIRS=os.path.join(scratch, "no-such-folder"))
    run([capture, "--quiet", "--hashes", "hashes.txt"], cwd=elsewhere, env=env, timeout=600)
    recorded = {}
    with open(os.path.join(elsewhere, "hashes.txt")) as hashes:
        for line in hashes:
            fields = line.split()
            if fields[0] != "audio":
                recorded[fields[0]] = (fields[2], fields[3])
    wrong = [f"frame {frame}: {recorded.get(frame)} instead of {want}"
             for frame, want in golden.items() if recorded.get(frame) != want]
    check(not wrong, "the installed capture's frames differ: " + "; ".join(wrong))
    return len(recorded)


def png_size(path):
    with open(path, "rb") as png:
        header = png.read(24)
    check(header[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG")
    return int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")


def check_metainfo(path, version):
    """The AppStream metadata: valid, naming the desktop entry by its id, the release
    this build is."""
    result = subprocess.run(["appstreamcli", "validate", "--no-net", path], capture_output=True, text=True)
    check(result.returncode == 0, f"appstreamcli validate --no-net: {result.stdout}{result.stderr}")
    component = ElementTree.parse(path).getroot()
    check(component.findtext("id") == APP_ID, f"the metainfo's id is {component.findtext('id')!r}")
    check(component.findtext("launchable[@type='desktop-id']") == f"{APP_ID}.desktop",
          "the metainfo does not launch the desktop entry")
    releases = [release.get("version") for release in component.iterfind("releases/release")]
    check(releases[:1] == [version], f"the metainfo's newest release is {releases[:1]}, not {version}")


def check_installed_files(root, program_dir, version):
    """Programs, data, desktop entry, AppStream metadata, icons and manual pages under
    `root` (a prefix)."""
    for program in ("emberfog", "emberfog-capture"):
        check(os.access(os.path.join(root, program_dir, program), os.X_OK), f"no {program_dir}/{program}")
    result = run([os.path.join(root, program_dir, "emberfog"), "--version"], stdin=subprocess.DEVNULL)
    check(result.stdout == f"emberfog {version}\n", f"--version said {result.stdout!r}")
    for name in ("emberfog.dat", "emberfog.s3m"):
        check(os.path.isfile(os.path.join(root, "share/emberfog", name)), f"no share/emberfog/{name}")
    desktop = os.path.join(root, f"share/applications/{APP_ID}.desktop")
    result = run(["desktop-file-validate", desktop])
    check(not result.stdout.strip(), f"desktop-file-validate: {result.stdout}")
    with open(desktop) as entry:
        lines = entry.read().splitlines()
    for line in ("Exec=emberfog --wait-at-end", "Icon=emberfog", "Terminal=true"):
        check(line in lines, f"the desktop entry has no {line}")
    check_metainfo(os.path.join(root, f"share/metainfo/{APP_ID}.metainfo.xml"), version)
    for size in (32, 64, 128, 256):
        icon = os.path.join(root, f"share/icons/hicolor/{size}x{size}/apps/emberfog.png")
        check(os.path.isfile(icon) and png_size(icon) == (size, size), f"no {size}x{size} icon")
    for page, title in (("man6/emberfog.6.gz", "EMBERFOG(6)"), ("man1/emberfog-capture.1.gz", "EMBERFOG-CAPTURE(1)")):
        result = run(["man", "--warnings", "-l", os.path.join(root, "share/man", page)],
                     env=dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING="0", LC_ALL="C.UTF-8"))
        check(result.stdout.lstrip().startswith(title), f"{page} shows {result.stdout[:60]!r}")
        check(not result.stderr.strip(), f"{page}: {result.stderr}")


def test_prefix(build, golden, version, scratch):
    prefix = os.path.join(scratch, "prefix")
    run(["cmake", "--install", build, "--prefix", prefix])
    check_installed_files(prefix, "bin", version)
    frames = check_capture_from_elsewhere(os.path.join(prefix, "bin/emberfog-capture"), scratch, golden)
    print(f"installed into {prefix}; {frames} frames recorded from another folder, "
          f"{len(golden)} golden frames match")


def test_deb(build, golden, version, scratch):
    packages = os.path.join(scratch, "packages")
    run(["cpack", "-G", "DEB", "-B", packages], cwd=build)
    debs = [name for name in os.listdir(packages) if name.endswith(".deb")]
    check(len(debs) == 1, f"cpack made {debs}")
    deb = os.path.join(packages, debs[0])

    listing = run(["dpkg-deb", "--contents", deb]).stdout
    paths = {line.split()[-1] for line in listing.splitlines()}
    for path in ("./usr/games/emberfog", "./usr/games/emberfog-capture",
                 "./usr/share/emberfog/emberfog.dat", "./usr/share/emberfog/emberfog.s3m",
                 f"./usr/share/applications/{APP_ID}.desktop", f"./usr/share/metainfo/{APP_ID}.metainfo.xml",
                 "./usr/share/icons/hicolor/256x256/apps/emberfog.png",
                 "./usr/share/man/man6/emberfog.6.gz", "./usr/share/man/man1/emberfog-capture.1.gz",
                 "./usr/share/doc/emberfog/copyright", "./usr/share/doc/emberfog/changelog.gz"):
        check(path in paths, f"the package has no {path}")
    fields = {name: run(["dpkg-deb", "--field", deb, name]).stdout.strip()
              for name in ("Package", "Version", "Section", "Depends")}
    check(fields["Section"] == "games", f"section {fields['Section']!r}")
    check(fields["Version"] == version, f"version {fields['Version']!r}")
    for library in ("libsdl2-2.0-0", "libopenmpt0", "libc6"):
        check(library in fields["Depends"], f"Depends lacks {library}: {fields['Depends']!r}")

    result = subprocess.run(["lintian", "--allow-root", deb], capture_output=True, text=True)
    errors = [line for line in result.stdout.splitlines() if line.startswith("E:")]
    check(not errors, "lintian: " + "; ".join(errors))

    root = os.path.join(scratch, "root")
    run(["dpkg", "-x", deb, root])
    check_installed_files(os.path.join(root, "usr"), "games", version)
    frames = check_capture_from_elsewhere(os.path.join(root, "usr/games/emberfog-capture"), scratch, golden)
    print(f"{debs[0]}: {len(paths)} entries, Depends: {fields['Depends']}; lintian: no errors; "
          f"unpacked, {frames} frames recorded from another folder, {len(golden)} golden frames match")


def tree(root):
    """Every file and folder under `root`, a folder's name ending in "/"."""
    entries = set()
    for folder, folders, files in os.walk(root):
        relative = os.path.relpath(folder, root)
        entries.update(os.path.normpath(os.path.join(relative, name)) + "/" for name in folders)
        entries.update(os.path.normpath(os.path.join(relative, name)) for name in files)
    return entries


def test_uninstall(build, golden, version, scratch):
    """The prefix already holds a folder the install uses and a file of another program.
    A reinstall, then cpack, which rewrites CMake's own list of installed files with the
    package's paths; the uninstall still takes away exactly what the installs put there."""
    prefix = os.path.join(scratch, "prefix")
    os.makedirs(os.path.join(prefix, "bin"))
    os.makedirs(os.path.join(prefix, "share/applications"))
    with open(os.path.join(prefix, "share/applications/other.desktop"), "w") as other:
        other.write("[Desktop Entry]\n")
    before = tree(prefix)
    for _ in range(2):
        run(["cmake", "--install", build, "--prefix", prefix])
    installed = tree(prefix) - before
    check("bin/emberfog" in installed and "share/emberfog/" in installed, f"installed {sorted(installed)}")
    packages = os.path.join(scratch, "packages")
    run(["cpack", "-G", "DEB", "-B", packages], cwd=build)
    uninstall = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "uninstall")
    run([uninstall, prefix])
    after = tree(prefix)
    check(after == before, f"left behind: {sorted(after - before)}; removed: {sorted(before - after)}")
    debs = [name for name in os.listdir(packages) if name.endswith(".deb")]
    check(len(debs) == 1, f"the package is gone: {os.listdir(packages)}")
    print(f"{len(installed)} files and folders installed twice, {debs[0]} made, all of them removed "
          f"and nothing else")


def main(mode, build, golden_path, version):
    scratch = tempfile.mkdtemp(prefix=f"emberfog-installed-{mode}-")
    try:
        {"prefix": test_prefix, "deb": test_deb, "uninstall": test_uninstall}[mode](
            build, golden_frames(golden_path), version, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    try:
        main(sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3]), sys.argv[4])
    except (TestFailure, subprocess.TimeoutExpired) as failure:
        print("FAILED:", failure)
        sys.exit(1)
    print("passed")
