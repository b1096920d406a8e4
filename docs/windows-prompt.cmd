@echo off
rem The Start menu's dgsel prompt. Users cannot write in the programs' folder under Program
rem Files, so the prompt opens in a folder of their own, dgsel in their Documents, where
rem reports and pages can be written, with the programs on PATH for this window only. The
rem examples are copied there on first use, each only when missing, so that a user's own
rem changes to them stay. With the argument "examples" it opens that folder of examples.
rem (Installed in code page 932 with CR LF, as cmd reads a batch file on a Japanese Windows.)
set "DGSEL_PROGRAMS=%~dp0"
set "DGSEL_DOCUMENTS="
rem Documents may have been moved (to another drive, or into OneDrive): Explorer's own
rem setting says where it is, and may name the profile's variable, which "call set" expands.
for /f "tokens=2,*" %%a in ('reg query "HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders" /v Personal 2^>nul') do (
  if /i "%%a"=="REG_EXPAND_SZ" call set "DGSEL_DOCUMENTS=%%b"
  if /i "%%a"=="REG_SZ" set "DGSEL_DOCUMENTS=%%b"
)
if not defined DGSEL_DOCUMENTS set "DGSEL_DOCUMENTS=%USERPROFILE%\Documents"
set "DGSEL_FOLDER=%DGSEL_DOCUMENTS%\dgsel"
if not exist "%DGSEL_FOLDER%\examples\" mkdir "%DGSEL_FOLDER%\examples"
pushd "%DGSEL_PROGRAMS%examples"
for %%f in (*) do if not exist "%DGSEL_FOLDER%\examples\%%f" copy "%%f" "%DGSEL_FOLDER%\examples\" >nul
popd
if /i "%~1"=="examples" (
  start "" explorer.exe "%DGSEL_FOLDER%\examples"
  goto :eof
)
set "PATH=%DGSEL_PROGRAMS%;%PATH%"
cd /d "%DGSEL_FOLDER%"
title dgsel
echo dgsel のコマンド プロンプトです。結果はこのフォルダーに書かれます:
echo   %DGSEL_FOLDER%
echo 例の計算:     dgsel.exe ^< examples\lptype0.answers
echo 選抜の意味:   dgsel-explain.exe examples\lptype0.txt --html lptype0.html
echo 利用の手引き: "%DGSEL_PROGRAMS%guide.html"
echo(
