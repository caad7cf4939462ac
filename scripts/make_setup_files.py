#!/usr/bin/env python3
"""Writes what the Windows installer (scripts/mv4edit-setup.nsi) knows of its
files:
   make_setup_files.py STAGE OUT.nsh

STAGE is the zip's folder. Saves (*.KRV) are left out: the uninstaller never
removes a save, so none is installed. OUT gets, for the files of STAGE by
their paths inside the install folder (with '\\'):

- INSTALLED_KB: their sizes added up, in KiB rounded up file by file, as
  the uninstall entry's EstimatedSize counts them (the uninstaller and the
  list of files are added at install time);
- the macro InstallFiles: one File line per file;
- the macro RecordFiles HANDLE: writes each file's line of the list of
  installed files, "<SHA-256 in hexadecimal> <path>", with FileWriteUTF16LE;
- the macro ForEachFile FUNCTION: calls FUNCTION with each path in $R0;
- the function IsOwnPath: sets $R1 to 1 when $R0 is one of the paths
  (compared as Windows compares names, without regard to case), to ""
  otherwise.

The hashes are of the very bytes packed into the installer, so the list of a
fresh install is known before a file is written."""
import hashlib
import os
import sys

# Written by the installer itself, besides the files of STAGE.
UNINSTALLER = 'mv4edit-uninstall.exe'
LIST = 'mv4edit-files.txt'


def nsis_string(text):
    """text inside an NSIS double-quoted string."""
    return text.replace('$', '$$').replace('"', '$\\"')


def main():
    stage, out = sys.argv[1], sys.argv[2]
    files = []  # (path inside the install folder, path on this machine)
    for root, dirs, names in os.walk(stage):
        dirs.sort()
        rel = os.path.relpath(root, stage)
        for name in sorted(names):
            if name.lower().endswith('.krv'):
                continue
            inside = name if rel == '.' else rel.replace('/', '\\') + '\\' + name
            if inside.lower() in (UNINSTALLER, LIST):
                sys.exit(f'{inside}: the installer writes a file of that name itself')
            files.append((inside, os.path.join(root, name)))

    install, record, each, own = [], [], [], []
    kib = 0
    for inside, source in files:
        with open(source, 'rb') as f:
            data = f.read()
        kib += (len(data) + 1023) // 1024
        folder = os.path.dirname(inside.replace('\\', '/')).replace('/', '\\')
        install.append(f'  SetOutPath "$INSTDIR{chr(92) + folder if folder else ""}"')
        install.append(f'  File "{source}"')
        line = f'{hashlib.sha256(data).hexdigest()} {inside}'
        record.append(f'  FileWriteUTF16LE ${{HANDLE}} "{nsis_string(line)}$\\r$\\n"')
        each.append(f'  StrCpy $R0 "{nsis_string(inside)}"')
        each.append('  Call ${FUNCTION}')
        own.append(f'  StrCmp $R0 "{nsis_string(inside)}" own')
    with open(out, 'w', encoding='utf-8') as f:
        f.write(f'!define INSTALLED_KB {kib}\n')
        f.write('!macro InstallFiles\n' + '\n'.join(install) + '\n!macroend\n')
        f.write('!macro RecordFiles HANDLE\n' + '\n'.join(record) + '\n!macroend\n')
        f.write('!macro ForEachFile FUNCTION\n' + '\n'.join(each) + '\n!macroend\n')
        f.write('Function IsOwnPath\n' + '\n'.join(own)
                + '\n  StrCpy $R1 ""\n  Return\n  own:\n  StrCpy $R1 1\nFunctionEnd\n')


if __name__ == '__main__':
    main()
