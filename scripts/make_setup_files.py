#!/usr/bin/env python3
"""Writes the file lists of the Windows installer (scripts/mv4edit-setup.nsi):
   make_setup_files.py STAGE OUT.nsh

STAGE is the zip's folder. OUT gets two macros: InstallFiles (one File line
per file) and RemoveFiles (one Delete line per file, then the folders, which
RMDir removes only when empty). Saves (*.KRV) are left out: the uninstaller
never removes a save, so none is installed."""
import os
import sys


def main():
    stage, out = sys.argv[1], sys.argv[2]
    install, remove, folders = [], [], set()
    for root, dirs, names in os.walk(stage):
        dirs.sort()
        rel = os.path.relpath(root, stage)
        sub = '' if rel == '.' else '\\' + rel.replace('/', '\\')
        for name in sorted(names):
            if name.lower().endswith('.krv'):
                continue
            install.append(f'  SetOutPath "$INSTDIR{sub}"')
            install.append(f'  File "{os.path.join(root, name)}"')
            remove.append(f'  Delete "$INSTDIR{sub}\\{name}"')
        if sub:
            folders.add(sub)
    # The deepest folders first.
    for sub in sorted(folders, key=lambda f: (-f.count('\\'), f)):
        remove.append(f'  RMDir "$INSTDIR{sub}"')
    with open(out, 'w', encoding='utf-8') as f:
        f.write('!macro InstallFiles\n' + '\n'.join(install) + '\n!macroend\n')
        f.write('!macro RemoveFiles\n' + '\n'.join(remove) + '\n!macroend\n')


if __name__ == '__main__':
    main()
