; VelkaroSetup.exe: installs the Windows program into Program Files\Velkaro, with a Start-menu
; entry, an optional desktop shortcut and an uninstaller registered with Windows. The agency's
; data folder C:\Velkaro\ is never touched, by the installer or by the uninstaller.
;
; Built by scripts/windows/installer.sh, which deploys the programs and writes the list of their
; files; by hand:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.5.5 -DPROGRAM_FILES=files.nsh -DOUTFILE=VelkaroSetup.exe velkaro.nsi
; PROGRAM_FILES defines the macros VELKARO_INSTALL_FILES and VELKARO_REMOVE_FILES (File and
; Delete/RMDir of every deployed file).
;
; Switches: /S (NSIS's own) and /silent (how the program's self-update starts it) install
; without a window; /D=FOLDER, last, installs elsewhere.

Unicode true
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include x64.nsh

!ifndef VERSION
  !error "give the project's version: -DVERSION=1.5.5"
!endif
!ifndef PROGRAM_FILES
  !error "give the list of the deployed files: -DPROGRAM_FILES=files.nsh"
!endif
!ifndef OUTFILE
  !define OUTFILE VelkaroSetup.exe
!endif
!include "${PROGRAM_FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velkaro"
!define SETTINGS_KEY "Software\Velkaro"
; How long a self-update waits for the program it was started from to close: 60 x 0.5 s.
!ifndef WAIT_TRIES
  !define WAIT_TRIES 60
!endif

Name "Velkaro"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Velkaro"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "Velkaro ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

!define MUI_ICON "velkaro.ico"
!define MUI_UNICON "velkaro.ico"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!define MUI_UNCONFIRMPAGE_TEXT_TOP "$(DataStays)"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Greek"

LangString DesktopShortcut ${LANG_GREEK} "Συντόμευση στην επιφάνεια εργασίας"
LangString ShortcutComment ${LANG_GREEK} "Το απόθεμα των σκρατς του πρακτορείου"
LangString Needs64Bit ${LANG_GREEK} "Το Velkaro χρειάζεται Windows 64 bit."
LangString ProgramRunning ${LANG_GREEK} "Το Velkaro είναι ακόμη ανοιχτό. Κλείστε το και πατήστε «Επανάληψη»."
LangString DataStays ${LANG_GREEK} "Το Velkaro θα αφαιρεθεί από τον υπολογιστή. Τα δεδομένα του πρακτορείου στον φάκελο C:\Velkaro μένουν όπως είναι."

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_GREEK} "ProductName" "Velkaro"
VIAddVersionKey /LANG=${LANG_GREEK} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_GREEK} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_GREEK} "CompanyName" "Velkaro"
VIAddVersionKey /LANG=${LANG_GREEK} "FileDescription" "Εγκατάσταση του Velkaro ${VERSION}"
VIAddVersionKey /LANG=${LANG_GREEK} "LegalCopyright" "Velkaro"

; Files can be replaced only once the program has closed. A running .exe cannot be opened for
; writing, which is the test. The self-update starts the installer silently and then closes:
; silent, it waits for that; with a window, it asks the operator to close the program.
!macro WAIT_FOR_PROGRAM un
Function ${un}WaitForProgram
  Push $0
  Push $1
  StrCpy $1 0
  retry:
    IfFileExists "$INSTDIR\velkaro.exe" 0 closed
    ClearErrors
    FileOpen $0 "$INSTDIR\velkaro.exe" a
    IfErrors 0 opened
    ${If} ${Silent}
      IntOp $1 $1 + 1
      ${If} $1 < ${WAIT_TRIES}
        Sleep 500
        Goto retry
      ${EndIf}
      SetErrorLevel 2
      Quit
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(ProgramRunning)" IDRETRY retry
    SetErrorLevel 2
    Quit
  opened:
    FileClose $0
  closed:
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro WAIT_FOR_PROGRAM ""
!insertmacro WAIT_FOR_PROGRAM "un."

; NSIS knows /S; the self-update passes /silent, read here.
!macro READ_SILENT_SWITCH
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/silent" $1
  ${IfNot} ${Errors}
    SetSilent silent
  ${EndIf}
!macroend

Section "Velkaro" SectionProgram
  SectionIn RO
  Call WaitForProgram
  ; An earlier version is removed by its own uninstaller, which knows its files (run in place,
  ; _?=, so that it finishes before this goes on); the data folder is left as it is.
  ${If} ${FileExists} "$INSTDIR\uninstall.exe"
    ExecWait '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  ${EndIf}
  SetOutPath "$INSTDIR"
  !insertmacro VELKARO_INSTALL_FILES
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Velkaro.lnk" "$INSTDIR\velkaro.exe" "" "$INSTDIR\velkaro.exe" 0 \
    SW_SHOWNORMAL "" "$(ShortcutComment)"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Velkaro"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Velkaro"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\velkaro.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
  WriteRegDWORD HKLM "${SETTINGS_KEY}" "DesktopShortcut" 0
SectionEnd

Section "$(DesktopShortcut)" SectionDesktop
  SetOutPath "$INSTDIR"
  CreateShortCut "$DESKTOP\Velkaro.lnk" "$INSTDIR\velkaro.exe" "" "$INSTDIR\velkaro.exe" 0 \
    SW_SHOWNORMAL "" "$(ShortcutComment)"
  WriteRegDWORD HKLM "${SETTINGS_KEY}" "DesktopShortcut" 1
SectionEnd

Function .onInit
  !insertmacro READ_SILENT_SWITCH
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "$(Needs64Bit)" /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
  ; An update goes where the installed version is (unless /D= named a folder), and keeps its
  ; choice of a desktop shortcut.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} $INSTDIR == "$PROGRAMFILES64\Velkaro"
    StrCpy $INSTDIR $0
  ${EndIf}
  ClearErrors
  ReadRegDWORD $0 HKLM "${SETTINGS_KEY}" "DesktopShortcut"
  ${If} ${Errors}
    StrCpy $0 1
  ${EndIf}
  ${If} $0 == 0
    !insertmacro UnselectSection ${SectionDesktop}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Call un.WaitForProgram
  Delete "$SMPROGRAMS\Velkaro.lnk"
  Delete "$DESKTOP\Velkaro.lnk"
  !insertmacro VELKARO_REMOVE_FILES
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: the program's folder may have been given as one that holds other things.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "${SETTINGS_KEY}"
SectionEnd

Function un.onInit
  !insertmacro READ_SILENT_SWITCH
  SetRegView 64
  SetShellVarContext all
FunctionEnd
