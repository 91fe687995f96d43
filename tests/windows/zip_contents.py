#!/usr/bin/env python3
"""The Windows zip: exactly its files in one folder, its texts with Windows' line ends,
programs that need no DLL beyond Windows' own and carry their manifest (long paths,
UTF-8, DPI awareness), and a size that says nothing large slipped in.

  zip_contents.py ZIP OBJDUMP
"""

import os
import subprocess
import sys
import tempfile
import zipfile

FILES = {"emberfog.exe", "emberfog-capture.exe", "emberfog.dat", "emberfog.s3m", "README.txt", "LICENSE"}
# Windows' own libraries, and the C runtime every Windows has.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "winmm.dll", "imm32.dll", "ole32.dll",
               "oleaut32.dll", "version.dll", "advapi32.dll", "setupapi.dll", "shell32.dll",
               "msvcrt.dll", "rpcrt4.dll", "ws2_32.dll", "cfgmgr32.dll", "hid.dll", "dinput8.dll"}
LARGEST_BYTES = 20 * 1024 * 1024


def main():
    path, objdump = sys.argv[1], sys.argv[2]
    problems = []
    folder = os.path.basename(path)[: -len(".zip")]
    with zipfile.ZipFile(path) as archive:
        names = {n for n in archive.namelist() if not n.endswith("/")}
        expected = {f"{folder}/{f}" for f in FILES}
        if names != expected:
            problems.append(f"files: {sorted(names)}, expected {sorted(expected)}")
        for text in ("README.txt", "LICENSE"):
            member = f"{folder}/{text}"
            if member in names:
                lines = archive.read(member).split(b"\n")[:-1]
                if not lines or not all(line.endswith(b"\r") for line in lines):
                    problems.append(f"{text} has lines without CR LF")
        with tempfile.TemporaryDirectory() as unpacked:
            for program in ("emberfog.exe", "emberfog-capture.exe"):
                member = f"{folder}/{program}"
                if member not in names:
                    continue
                archive.extract(member, unpacked)
                with open(os.path.join(unpacked, member), "rb") as program_file:
                    image = program_file.read()
                for setting in (b"longPathAware", b"<activeCodePage", b"PerMonitorV2"):
                    if setting not in image:
                        problems.append(f"{program} has no {setting.decode()} in its manifest")
                headers = subprocess.run([objdump, "-p", os.path.join(unpacked, member)],
                                         capture_output=True, text=True, check=True).stdout
                dlls = {line.split("DLL Name:")[1].strip().lower()
                        for line in headers.splitlines() if "DLL Name:" in line}
                if not dlls or not dlls <= SYSTEM_DLLS:
                    problems.append(f"{program} needs {sorted(dlls - SYSTEM_DLLS) or 'no DLL at all'}")
    size = os.path.getsize(path)
    if size > LARGEST_BYTES:
        problems.append(f"{size} bytes, more than {LARGEST_BYTES}")
    for problem in problems:
        print(problem)
    if not problems:
        print(f"{os.path.basename(path)}: {len(names)} files, {size} bytes, Windows' own DLLs only")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
