; The Windows installer of the editor, made by scripts/build-windows.sh:
;   makensis -DVERSION=0.2 -DFILES=<list> -DOUTFILE=<setup.exe> -DICON=<icon> mv4edit-setup.nsi
;
; A per-user install that needs no administrator: the program goes to
; %LOCALAPPDATA%\Programs\mv4edit, a Start-menu entry, optionally a desktop
; shortcut, "Open with" for saves (.KRV) without taking over the extension's
; default, and an uninstaller registered for the user.
;
; It touches only what is its own:
; - it installs into a folder that is not there yet or is empty, or into one
;   that holds an install of this editor whose files are as that install
;   wrote them; any other folder is refused (the folder page comes back, a
;   silent install fails) before anything is written;
; - it keeps in the folder the list of the files it wrote (mv4edit-files.txt),
;   each with its SHA-256; the uninstaller deletes a file of that list only
;   when it still has that hash, and names on its last page those it left
;   because they were changed. Whatever else is in the folder stays, and so
;   does the folder then;
; - the desktop shortcut is removed only when the install made it (the value
;   DesktopShortcut of the uninstall entry), and the Start-menu entry, the
;   "Open with" keys and the uninstall entry only by the uninstaller of the
;   install the entry names.
;
; SHA-256 is computed by Windows' own CNG (bcrypt.dll), which Wine has too,
; called through NSIS's System plug-in; the installer's own files have theirs
; computed when the installer is made.
;
; FILES is an include made by scripts/make_setup_files.py from the zip's
; folder: INSTALLED_KB, the macros InstallFiles, RecordFiles and ForEachFile,
; and the function IsOwnPath.

Unicode true
; The program is a 64-bit one, and a 64-bit installer runs where it runs
; (Wine without its 32-bit half included).
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!ifndef VERSION
  !error "VERSION is not defined"
!endif

!define APP_NAME "파도누리4 에디터"
!define APP_ID "mv4edit"
!define PUBLISHER "mv4edit 개발자"
!define PROG_ID "mv4edit.KRV"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_ID}"
!define SHORTCUT "${APP_NAME}.lnk"
!define UNINSTALLER "mv4edit-uninstall.exe"
; The list of the files an install wrote: a line "<SHA-256> <path inside the
; folder>" for each, in UTF-16 with a byte order mark, as Notepad reads it.
!define FILE_LIST "mv4edit-files.txt"
!define FILE_LIST_HEADER "# 파도누리4 에디터가 설치한 화일과 그 SHA-256. 제거 프로그램은 이 목록의 화일 가운데 설치한 그대로인 것만 지웁니다."
; What the installer reads at a time when it hashes a file.
!define HASH_CHUNK 1048576

Name "${APP_NAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP_ID}"
; A second install finds the first one's folder.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${APP_NAME} ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1042 "ProductName" "${APP_NAME}"
VIAddVersionKey /LANG=1042 "FileDescription" "${APP_NAME} 설치 프로그램"
VIAddVersionKey /LANG=1042 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1042 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1042 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1042 "LegalCopyright" "${PUBLISHER}"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "${FILES}"

; Why $INSTDIR cannot take this install; empty when it can (CheckFolder).
Var Refusal
; The uninstaller: the files it left because they were changed, a line each,
; and the text of its last page.
Var UnKept
Var UnFinishText

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_ABORTWARNING_TEXT "설치를 그만두시겠습니까?"
!define MUI_UNABORTWARNING
!define MUI_UNABORTWARNING_TEXT "제거를 그만두시겠습니까?"

; Our own texts: the program's name is Korean, and the pages say what this
; installer does (no administrator, nothing outside the user's own folders).
!define MUI_WELCOMEPAGE_TITLE "${APP_NAME} ${VERSION} 설치"
!define MUI_WELCOMEPAGE_TEXT "파도누리4의 세이브 화일(Savedat?.KRV)을 고치는 프로그램을 이 사용자의 폴더에 설치합니다.$\r$\n$\r$\n관리자 권한은 필요하지 않습니다. 세이브 화일은 설치나 제거로 바뀌지 않습니다.$\r$\n$\r$\n계속하려면 [다음]을 누르세요."
!insertmacro MUI_PAGE_WELCOME

!define MUI_COMPONENTSPAGE_TEXT_TOP "설치할 항목을 고르세요."
!define MUI_COMPONENTSPAGE_TEXT_COMPLIST "항목:"
!define MUI_COMPONENTSPAGE_TEXT_DESCRIPTION_TITLE "설명"
!define MUI_COMPONENTSPAGE_TEXT_DESCRIPTION_INFO "항목 위에 마우스를 올리면 설명이 나옵니다."
!insertmacro MUI_PAGE_COMPONENTS

!define MUI_DIRECTORYPAGE_TEXT_TOP "${APP_NAME}을(를) 다음 폴더에 설치합니다. 다른 폴더에 설치하려면 [찾아보기]를 누르세요.$\r$\n$\r$\n빈 폴더나 새 폴더, 또는 이 에디터가 설치된 폴더에만 설치할 수 있습니다."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "설치할 폴더"
; A folder that is not ours is refused here, and the page stays.
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES

!define MUI_FINISHPAGE_TITLE "${APP_NAME} 설치를 마쳤습니다"
!define MUI_FINISHPAGE_TEXT "시작 메뉴의 [${APP_NAME}]으로 실행하거나, 탐색기에서 세이브 화일을 오른쪽 단추로 눌러 [연결 프로그램]에서 고르세요.$\r$\n$\r$\n[마침]을 누르면 설치 프로그램을 닫습니다."
!define MUI_FINISHPAGE_RUN "$INSTDIR\mv4edit.exe"
!define MUI_FINISHPAGE_RUN_TEXT "${APP_NAME} 실행"
!define MUI_FINISHPAGE_RUN_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!define MUI_WELCOMEPAGE_TITLE "${APP_NAME} 제거"
!define MUI_WELCOMEPAGE_TEXT "${APP_NAME}을(를) 이 컴퓨터에서 제거합니다.$\r$\n$\r$\n세이브 화일과 그 백업(.orig, .bak)은 지우지 않습니다. 설치한 뒤에 바뀐 화일과 설치하지 않은 화일도 그대로 둡니다.$\r$\n$\r$\n계속하려면 [다음]을 누르세요."
!insertmacro MUI_UNPAGE_WELCOME
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "${APP_NAME}을(를) 제거했습니다"
; Set by the uninstall section: it names the files that were left.
!define MUI_FINISHPAGE_TEXT "$UnFinishText"
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "Korean"
; Korean's own language file asks for Gulim, which Windows 10 and later
; install only with the Korean supplemental fonts; Malgun Gothic is always
; there.
SetFont /LANG=${LANG_KOREAN} "Malgun Gothic" 9

; ---- The list of installed files ---------------------------------------------

; Removes the line ends from $0.
!macro TrimLineEnd
  ${Do}
    StrCpy $1 $0 1 -1
    ${If} $1 != "$\r"
    ${AndIf} $1 != "$\n"
      ${ExitDo}
    ${EndIf}
    StrCpy $0 $0 -1
  ${Loop}
!macroend

!macro ListFunctions UN
; $R2: a file's full path; $R3: its SHA-256 in lower-case hexadecimal, or
; empty when it cannot be read.
Function ${UN}Sha256
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  StrCpy $R3 ""
  StrCpy $1 0
  StrCpy $2 0
  ; Shared with every other reader and writer, as Explorer opens a file.
  System::Call 'kernel32::CreateFileW(w R2, i 0x80000000, i 7, p 0, i 3, i 0, p 0) p .r0'
  ${If} $0 P<> -1
    System::Alloc ${HASH_CHUNK}
    Pop $3
    System::Call 'bcrypt::BCryptOpenAlgorithmProvider(*p .r1, w "SHA256", p 0, i 0) i .r4'
    ${If} $4 == 0
      System::Call 'bcrypt::BCryptCreateHash(p r1, *p .r2, p 0, i 0, p 0, i 0, i 0) i .r4'
    ${EndIf}
    ${Do}
      ${If} $4 != 0
        ${ExitDo}
      ${EndIf}
      System::Call 'kernel32::ReadFile(p r0, p r3, i ${HASH_CHUNK}, *i .r5, p 0) i .r6'
      ${If} $6 == 0
        StrCpy $4 -1
      ${ElseIf} $5 == 0
        ${ExitDo}
      ${Else}
        System::Call 'bcrypt::BCryptHashData(p r2, p r3, i r5, i 0) i .r4'
      ${EndIf}
    ${Loop}
    ${If} $4 == 0
      System::Call 'bcrypt::BCryptFinishHash(p r2, p r3, i 32, i 0) i .r4'
    ${EndIf}
    ${If} $4 == 0
      ${For} $5 0 31
        IntPtrOp $6 $3 + $5
        System::Call '*$6(&i1 .r4)'
        IntOp $4 $4 & 0xFF
        IntFmt $4 "%02x" $4
        StrCpy $R3 "$R3$4"
      ${Next}
    ${EndIf}
    ${If} $2 P<> 0
      System::Call 'bcrypt::BCryptDestroyHash(p r2)'
    ${EndIf}
    ${If} $1 P<> 0
      System::Call 'bcrypt::BCryptCloseAlgorithmProvider(p r1, i 0)'
    ${EndIf}
    System::Free $3
    System::Call 'kernel32::CloseHandle(p r0)'
  ${EndIf}
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; $R0: a path inside $INSTDIR; $R1: 1 when the list of installed files
; records that file with the SHA-256 it has now, else empty.
Function ${UN}Listed
  Push $0
  Push $1
  Push $2
  Push $R2
  Push $R3
  StrCpy $R1 ""
  StrCpy $R2 "$INSTDIR\$R0"
  Call ${UN}Sha256
  ClearErrors
  ${If} $R3 != ""
    FileOpen $2 "$INSTDIR\${FILE_LIST}" r
  ${Else}
    SetErrors
  ${EndIf}
  ${IfNot} ${Errors}
    ${Do}
      ClearErrors
      FileReadUTF16LE $2 $0
      ${If} ${Errors}
        ${ExitDo}
      ${EndIf}
      !insertmacro TrimLineEnd
      ${If} $0 == "$R3 $R0"
        StrCpy $R1 1
        ${ExitDo}
      ${EndIf}
    ${Loop}
    FileClose $2
  ${EndIf}
  Pop $R3
  Pop $R2
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; $R1: 1 when $R0 is a path inside the folder as the installer writes them
; (no drive, no leading "\", no ".."), else empty: a line of a damaged list
; names nothing outside the folder.
Function ${UN}PlainPath
  Push $0
  Push $1
  Push $2
  StrCpy $R1 1
  StrLen $0 $R0
  StrCpy $1 $R0 1
  ${If} $0 == 0
  ${OrIf} $1 == "\"
  ${OrIf} $1 == "/"
    StrCpy $R1 ""
  ${EndIf}
  ${For} $1 0 $0
    StrCpy $2 $R0 2 $1
    ${If} $2 == ".."
      StrCpy $R1 ""
    ${EndIf}
    StrCpy $2 $R0 1 $1
    ${If} $2 == ":"
      StrCpy $R1 ""
    ${EndIf}
  ${Next}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Removes the folders inside $INSTDIR that hold the path $R0, the deepest
; first, each only when empty.
Function ${UN}RemoveFoldersOf
  Push $0
  Push $1
  Push $2
  StrCpy $0 $R0
  ${Do}
    StrLen $1 $0
    ${Do}
      IntOp $1 $1 - 1
      ${If} $1 < 0
        ${ExitDo}
      ${EndIf}
      StrCpy $2 $0 1 $1
    ${LoopUntil} $2 == "\"
    ${If} $1 < 1
      ${ExitDo}
    ${EndIf}
    StrCpy $0 $0 $1
    RMDir "$INSTDIR\$0"
  ${Loop}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro ListFunctions ""
!insertmacro ListFunctions "un."

; ---- The folder --------------------------------------------------------------

; $R0 (a path inside $INSTDIR) may be written when it is not there or when
; the earlier install's list records it as it is; else $Refusal says why.
Function CheckOwnFile
  ${If} $Refusal == ""
  ${AndIf} ${FileExists} "$INSTDIR\$R0"
    Call Listed
    ${If} $R1 != 1
      StrCpy $Refusal "이 폴더의 다음 화일은 이 에디터가 설치한 그대로가 아니어서 덮어쓸 수 없습니다:$\r$\n$INSTDIR\$R0$\r$\n$\r$\n그 화일을 다른 곳으로 옮기거나 다른 폴더를 고르세요."
    ${EndIf}
  ${EndIf}
FunctionEnd

; Sets $Refusal to why $INSTDIR cannot take this install, or to nothing: a
; folder that is not there yet, an empty one, or one holding an install of
; this editor (its list of files) each of whose files this install writes
; over is as that install left it.
Function CheckFolder
  Push $0
  Push $1
  Push $R0
  Push $R1
  StrCpy $Refusal ""
  ${If} ${FileExists} "$INSTDIR\*.*"
    ${If} ${FileExists} "$INSTDIR\${FILE_LIST}"
      !insertmacro ForEachFile CheckOwnFile
      StrCpy $R0 "${UNINSTALLER}"
      Call CheckOwnFile
    ${Else}
      ; Empty: nothing but "." and "..".
      FindFirst $0 $1 "$INSTDIR\*"
      ${DoWhile} $1 != ""
        ${If} $1 != "."
        ${AndIf} $1 != ".."
          ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "UninstallString"
          ${If} $1 == '"$INSTDIR\uninstall.exe"'
            StrCpy $Refusal "이 폴더에는 이 에디터의 예전 설치 프로그램이 설치한 화일이 있습니다:$\r$\n$INSTDIR$\r$\n$\r$\n먼저 [설정 → 앱]에서 ${APP_NAME}을(를) 제거한 뒤 다시 설치하세요."
          ${Else}
            StrCpy $Refusal "이 폴더에는 다른 화일이 있어 설치할 수 없습니다:$\r$\n$INSTDIR$\r$\n$\r$\n빈 폴더나 이 에디터가 설치된 폴더를 고르세요."
          ${EndIf}
          ${ExitDo}
        ${EndIf}
        FindNext $0 $1
      ${Loop}
      FindClose $0
    ${EndIf}
  ${ElseIf} ${FileExists} "$INSTDIR"
    StrCpy $Refusal "폴더가 아니라 화일이어서 설치할 수 없습니다:$\r$\n$INSTDIR$\r$\n$\r$\n빈 폴더나 이 에디터가 설치된 폴더를 고르세요."
  ${EndIf}
  Pop $R1
  Pop $R0
  Pop $1
  Pop $0
FunctionEnd

Function .onInit
  ; A silent install into a folder that is not ours fails before it
  ; writes anything.
  ${If} ${Silent}
    Call CheckFolder
    ${If} $Refusal != ""
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

Function DirectoryLeave
  Call CheckFolder
  ${If} $Refusal != ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "$Refusal"
    Abort
  ${EndIf}
FunctionEnd

; The earlier install's files that this one does not write: each is deleted
; when it is as that install left it (the list holds both installs' lines
; then), else left and named.
Function RemoveDropped
  Push $0
  Push $1
  Push $2
  Push $R0
  Push $R1
  ClearErrors
  FileOpen $2 "$INSTDIR\${FILE_LIST}" r
  ${IfNot} ${Errors}
    ${Do}
      ClearErrors
      FileReadUTF16LE $2 $0
      ${If} ${Errors}
        ${ExitDo}
      ${EndIf}
      !insertmacro TrimLineEnd
      StrCpy $1 $0 1
      ${If} $1 == "#"
      ${OrIf} $0 == ""
        ${Continue}
      ${EndIf}
      StrCpy $R0 $0 "" 65
      Call IsOwnPath
      StrCpy $1 $R1
      Call PlainPath
      ${If} $1 == ""
      ${AndIf} $R1 == 1
      ${AndIf} $R0 != "${UNINSTALLER}"
      ${AndIf} ${FileExists} "$INSTDIR\$R0"
        Call Listed
        ${If} $R1 == 1
          Delete "$INSTDIR\$R0"
          Call RemoveFoldersOf
        ${Else}
          DetailPrint "설치한 뒤에 바뀌어 지우지 않은 예전 화일: $INSTDIR\$R0"
        ${EndIf}
      ${EndIf}
    ${Loop}
    FileClose $2
  ${EndIf}
  Pop $R1
  Pop $R0
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; ---- Install -----------------------------------------------------------------

Section "프로그램" SecProgram
  SectionIn RO
  SetShellVarContext current
  Call CheckFolder
  ${If} $Refusal != ""
    MessageBox MB_OK|MB_ICONSTOP "$Refusal" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  SetOutPath "$INSTDIR"
  ; While the files are written, the list holds the earlier install's lines
  ; and this one's: an install stopped half way leaves every file of either
  ; known.
  ClearErrors
  ${If} ${FileExists} "$INSTDIR\${FILE_LIST}"
    FileOpen $0 "$INSTDIR\${FILE_LIST}" a
    FileSeek $0 0 END
  ${Else}
    FileOpen $0 "$INSTDIR\${FILE_LIST}" w
    FileWriteUTF16LE /BOM $0 "${FILE_LIST_HEADER}$\r$\n"
  ${EndIf}
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "설치한 화일의 목록을 쓸 수 없습니다:$\r$\n$INSTDIR\${FILE_LIST}" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  !insertmacro RecordFiles $0
  FileClose $0

  ; Every file written over is this editor's own, as CheckFolder found.
  SetOverwrite on
  !insertmacro InstallFiles
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  Call RemoveDropped

  ; The list of this install alone, with the uninstaller just written.
  StrCpy $R2 "$INSTDIR\${UNINSTALLER}"
  Call Sha256
  FileOpen $0 "$INSTDIR\${FILE_LIST}" w
  FileWriteUTF16LE /BOM $0 "${FILE_LIST_HEADER}$\r$\n"
  !insertmacro RecordFiles $0
  ${If} $R3 != ""
    FileWriteUTF16LE $0 "$R3 ${UNINSTALLER}$\r$\n"
  ${EndIf}
  FileClose $0

  CreateShortCut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\mv4edit.exe" "" "$INSTDIR\mv4edit.exe" 0

  ; "Open with" for saves. The extension's default program stays the
  ; player's choice.
  WriteRegStr HKCU "Software\Classes\${PROG_ID}" "" "파도누리4 세이브"
  WriteRegStr HKCU "Software\Classes\${PROG_ID}" "FriendlyTypeName" "파도누리4 세이브"
  WriteRegStr HKCU "Software\Classes\${PROG_ID}\DefaultIcon" "" "$INSTDIR\mv4edit.exe,0"
  WriteRegStr HKCU "Software\Classes\${PROG_ID}\shell\open" "FriendlyAppName" "${APP_NAME}"
  WriteRegStr HKCU "Software\Classes\${PROG_ID}\shell\open\command" "" '"$INSTDIR\mv4edit.exe" "%1"'
  WriteRegStr HKCU "Software\Classes\.KRV\OpenWithProgids" "${PROG_ID}" ""

  ; A desktop shortcut recorded for an install in another folder is not
  ; this one's to remove.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != "$INSTDIR"
    DeleteRegValue HKCU "${UNINSTALL_KEY}" "DesktopShortcut"
  ${EndIf}
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\mv4edit.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; The installed files alone, in KiB: those of the zip counted when the
  ; installer was made, the uninstaller and the list as they are.
  StrCpy $1 ${INSTALLED_KB}
  FileOpen $0 "$INSTDIR\${UNINSTALLER}" r
  FileSeek $0 0 END $2
  FileClose $0
  IntOp $2 $2 + 1023
  IntOp $2 $2 / 1024
  IntOp $1 $1 + $2
  FileOpen $0 "$INSTDIR\${FILE_LIST}" r
  FileSeek $0 0 END $2
  FileClose $0
  IntOp $2 $2 + 1023
  IntOp $2 $2 / 1024
  IntOp $1 $1 + $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $1

  ; SHCNE_ASSOCCHANGED: Explorer reads the file types again.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section /o "바탕 화면 바로 가기" SecDesktop
  SetShellVarContext current
  ; A shortcut of that name that this editor's install did not make is the
  ; player's own: it stays as it is.
  ReadRegDWORD $0 HKCU "${UNINSTALL_KEY}" "DesktopShortcut"
  ${If} ${FileExists} "$DESKTOP\${SHORTCUT}"
  ${AndIf} $0 != 1
    DetailPrint "바탕 화면에 같은 이름의 바로 가기가 있어 새로 만들지 않았습니다: $DESKTOP\${SHORTCUT}"
  ${Else}
    CreateShortCut "$DESKTOP\${SHORTCUT}" "$INSTDIR\mv4edit.exe" "" "$INSTDIR\mv4edit.exe" 0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "DesktopShortcut" 1
  ${EndIf}
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "프로그램, 시작 메뉴 항목, 세이브 화일의 [연결 프로그램] 항목"
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} "바탕 화면에 ${APP_NAME} 바로 가기를 만듭니다."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; ---- Uninstall ---------------------------------------------------------------

Section "Uninstall"
  SetShellVarContext current
  StrCpy $UnKept ""
  ; The files of the list that are as the install wrote them.
  ClearErrors
  FileOpen $4 "$INSTDIR\${FILE_LIST}" r
  ${IfNot} ${Errors}
    ${Do}
      ClearErrors
      FileReadUTF16LE $4 $0
      ${If} ${Errors}
        ${ExitDo}
      ${EndIf}
      !insertmacro TrimLineEnd
      StrCpy $1 $0 1
      ${If} $1 == "#"
      ${OrIf} $0 == ""
        ${Continue}
      ${EndIf}
      StrCpy $R0 $0 "" 65
      Call un.PlainPath
      ${If} $R1 == 1
      ${AndIf} ${FileExists} "$INSTDIR\$R0"
        Call un.Listed
        ${If} $R1 == 1
          Delete "$INSTDIR\$R0"
          Call un.RemoveFoldersOf
        ${Else}
          DetailPrint "설치한 뒤에 바뀌어 지우지 않은 화일: $INSTDIR\$R0"
          StrCpy $UnKept "$UnKept$\r$\n$INSTDIR\$R0"
        ${EndIf}
      ${EndIf}
    ${Loop}
    FileClose $4
    Delete "$INSTDIR\${FILE_LIST}"
  ${EndIf}
  ; Only when empty: whatever a player put there stays.
  RMDir "$INSTDIR"

  ; The Start-menu entry, the desktop shortcut and the keys belong to the
  ; install the uninstall entry names; an install in another folder keeps
  ; them.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == "$INSTDIR"
    Delete "$SMPROGRAMS\${SHORTCUT}"
    ReadRegDWORD $1 HKCU "${UNINSTALL_KEY}" "DesktopShortcut"
    ${If} $1 == 1
      Delete "$DESKTOP\${SHORTCUT}"
    ${EndIf}
    DeleteRegValue HKCU "Software\Classes\.KRV\OpenWithProgids" "${PROG_ID}"
    DeleteRegKey /ifempty HKCU "Software\Classes\.KRV\OpenWithProgids"
    DeleteRegKey /ifempty HKCU "Software\Classes\.KRV"
    DeleteRegKey HKCU "Software\Classes\${PROG_ID}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  ${EndIf}

  StrCpy $UnFinishText ""
  ${If} $UnKept != ""
    StrCpy $UnFinishText "설치한 뒤에 바뀐 다음 화일은 지우지 않았습니다:$UnKept$\r$\n$\r$\n"
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\*.*"
    StrCpy $UnFinishText "$UnFinishText폴더에 화일이 남아 있어 폴더는 지우지 않았습니다:$\r$\n$INSTDIR$\r$\n$\r$\n"
  ${EndIf}
  StrCpy $UnFinishText "$UnFinishText[마침]을 누르면 제거 프로그램을 닫습니다."
SectionEnd
