; The Windows installer of the editor, made by scripts/build-windows.sh:
;   makensis -DVERSION=0.2 -DSTAGE=<the zip's folder> -DFILES=<list> -DOUTFILE=<setup.exe> mv4edit-setup.nsi
;
; A per-user install that needs no administrator: the program goes to
; %LOCALAPPDATA%\Programs\mv4edit, a Start-menu entry, optionally a desktop
; shortcut, "Open with" for saves (.KRV) without taking over the extension's
; default, and an uninstaller registered for the user. The uninstaller removes
; exactly the files and keys written here: a save or a backup a player put in
; the program's folder stays, and so does the folder then.
;
; FILES is an include made by the build script from the zip's folder: the
; macros InstallFiles and RemoveFiles, one line per file.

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
!include "FileFunc.nsh"
!include "${FILES}"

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

!define MUI_DIRECTORYPAGE_TEXT_TOP "${APP_NAME}을(를) 다음 폴더에 설치합니다. 다른 폴더에 설치하려면 [찾아보기]를 누르세요."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "설치할 폴더"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES

!define MUI_FINISHPAGE_TITLE "${APP_NAME} 설치를 마쳤습니다"
!define MUI_FINISHPAGE_TEXT "시작 메뉴의 [${APP_NAME}]으로 실행하거나, 탐색기에서 세이브 화일을 오른쪽 단추로 눌러 [연결 프로그램]에서 고르세요.$\r$\n$\r$\n[마침]을 누르면 설치 프로그램을 닫습니다."
!define MUI_FINISHPAGE_RUN "$INSTDIR\mv4edit.exe"
!define MUI_FINISHPAGE_RUN_TEXT "${APP_NAME} 실행"
!define MUI_FINISHPAGE_RUN_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!define MUI_WELCOMEPAGE_TITLE "${APP_NAME} 제거"
!define MUI_WELCOMEPAGE_TEXT "${APP_NAME}을(를) 이 컴퓨터에서 제거합니다.$\r$\n$\r$\n세이브 화일과 그 백업(.orig, .bak)은 지우지 않습니다.$\r$\n$\r$\n계속하려면 [다음]을 누르세요."
!insertmacro MUI_UNPAGE_WELCOME
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "${APP_NAME}을(를) 제거했습니다"
!define MUI_FINISHPAGE_TEXT "[마침]을 누르면 제거 프로그램을 닫습니다."
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "Korean"
; Korean's own language file asks for Gulim, which Windows 10 and later
; install only with the Korean supplemental fonts; Malgun Gothic is always
; there.
SetFont /LANG=${LANG_KOREAN} "Malgun Gothic" 9

Section "프로그램" SecProgram
  SectionIn RO
  SetShellVarContext current
  SetOverwrite on
  ; Over an older version, its files are replaced.
  !insertmacro InstallFiles
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortCut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\mv4edit.exe" "" "$INSTDIR\mv4edit.exe" 0

  ; "Open with" for saves. The extension's default program stays the
  ; player's choice.
  WriteRegStr HKCU "Software\Classes\${PROG_ID}" "" "파도누리4 세이브"
  WriteRegStr HKCU "Software\Classes\${PROG_ID}" "FriendlyTypeName" "파도누리4 세이브"
  WriteRegStr HKCU "Software\Classes\${PROG_ID}\DefaultIcon" "" "$INSTDIR\mv4edit.exe,0"
  WriteRegStr HKCU "Software\Classes\${PROG_ID}\shell\open" "FriendlyAppName" "${APP_NAME}"
  WriteRegStr HKCU "Software\Classes\${PROG_ID}\shell\open\command" "" '"$INSTDIR\mv4edit.exe" "%1"'
  WriteRegStr HKCU "Software\Classes\.KRV\OpenWithProgids" "${PROG_ID}" ""

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\mv4edit.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; SHCNE_ASSOCCHANGED: Explorer reads the file types again.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section /o "바탕 화면 바로 가기" SecDesktop
  SetShellVarContext current
  CreateShortCut "$DESKTOP\${SHORTCUT}" "$INSTDIR\mv4edit.exe" "" "$INSTDIR\mv4edit.exe" 0
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "프로그램, 시작 메뉴 항목, 세이브 화일의 [연결 프로그램] 항목"
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} "바탕 화면에 ${APP_NAME} 바로 가기를 만듭니다."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Section "Uninstall"
  SetShellVarContext current
  !insertmacro RemoveFiles
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: whatever a player put there stays.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${SHORTCUT}"
  Delete "$DESKTOP\${SHORTCUT}"

  DeleteRegValue HKCU "Software\Classes\.KRV\OpenWithProgids" "${PROG_ID}"
  DeleteRegKey /ifempty HKCU "Software\Classes\.KRV\OpenWithProgids"
  DeleteRegKey /ifempty HKCU "Software\Classes\.KRV"
  DeleteRegKey HKCU "Software\Classes\${PROG_ID}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
