if(NOT TARGET dgsel-explain)
  message(STATUS "No install rules or packages without dgsel-explain")
  return()
endif()

# Installing and packaging. `cmake --install` lays out the two programs, the user's guide, the
# examples and (on Linux) the manual pages; CPack makes a Debian package of that layout on
# Linux, and a ZIP and an installer of it in the Windows cross build. tools/package.sh builds
# both.
include(GNUInstallDirs)

set(docs ${PROJECT_SOURCE_DIR}/docs)
set(generated ${CMAKE_BINARY_DIR}/package-files)
file(MAKE_DIRECTORY ${generated})

# The examples of both LP types and the infeasible one, with the console answers that run
# them from the folder that holds `examples`.
set(example_names lptype0.txt lptype0.answers lptype1.txt lptype1.answers infeasible.txt
                  infeasible.answers)
# dgsel-plan's plan file for the first example: UTF-8, as dgsel-plan reads it.
set(utf8_example_names lptype0.plan.toml)

# The notices of the libraries the packaged programs include, each a file in docs/notices
# named after the Debian package its text comes from: the header-only libraries compiled into
# dgsel-explain (toml++ reads the plan file and nlohmann-json writes the --json document for
# both companions), and in the Windows build the MinGW-w64 run-time libraries that both
# programs are linked with statically. A program that comes to link another library adds its
# notice here (and the file).
set(third_party_notices libcli11-dev libeigen3-dev libtomlplusplus-dev nlohmann-json3-dev)
# dgsel-plan: COIN-OR's CBC and the libraries under it, linked (statically on Windows).
if(TARGET dgsel-plan)
  list(APPEND third_party_notices coinor-libcbc-dev coinor-libcgl-dev coinor-libclp-dev
       coinor-libosi-dev coinor-libcoinutils-dev)
endif()
if(WIN32)
  list(APPEND third_party_notices gcc-mingw-w64-base mingw-w64-x86-64-dev)
endif()
include(${PROJECT_SOURCE_DIR}/cmake/Notices.cmake)

# The checks of the rendered guide and the Debian copyright file below are Python scripts; a
# build of the end-to-end tests alone, for programs built elsewhere, leaves them out.
set(packaging_tests OFF)
if(DGSEL_TESTS AND NOT CMAKE_CROSSCOMPILING AND NOT DGSEL_E2E_PROGRAM)
  set(packaging_tests ON)
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
endif()

if(WIN32)
  # One folder holds everything: a user unpacks it and runs the programs there.
  set(program_dir .)
  set(doc_dir .)
else()
  set(program_dir ${CMAKE_INSTALL_BINDIR})
  set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/dgsel)
endif()

set(programs dgsel dgsel-explain)
if(TARGET dgsel-plan)
  list(APPEND programs dgsel-plan)
endif()
install(TARGETS ${programs} RUNTIME DESTINATION ${program_dir})

# The guide is written in Markdown and shipped as one HTML page, made with cmark.
find_program(DGSEL_CMARK cmark)
if(DGSEL_CMARK)
  add_custom_command(
    OUTPUT ${generated}/guide.html
    COMMAND ${CMAKE_COMMAND} -DCMARK=${DGSEL_CMARK} -DSOURCE=${docs}/guide.md
            -DHEAD=${docs}/guide-head.html -DOUTPUT=${generated}/guide.html
            -P ${PROJECT_SOURCE_DIR}/cmake/RenderGuide.cmake
    DEPENDS ${docs}/guide.md ${docs}/guide-head.html ${PROJECT_SOURCE_DIR}/cmake/RenderGuide.cmake
    COMMENT "Rendering the user's guide"
    VERBATIM)
  add_custom_target(guide ALL DEPENDS ${generated}/guide.html)
  install(FILES ${generated}/guide.html DESTINATION ${doc_dir})
  if(packaging_tests)
    add_test(NAME Guide.ContentsLeadToEveryHeading
             COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tests/guide/guide_check.py
                     --contents ${generated}/guide.html)
    set_tests_properties(Guide.ContentsLeadToEveryHeading PROPERTIES TIMEOUT ${DGSEL_TEST_TIMEOUT})
  endif()
else()
  message(STATUS "cmark not found: the guide is installed as Markdown")
  install(FILES ${docs}/guide.md DESTINATION ${doc_dir})
endif()

if(WIN32)
  # The folder's text files for Windows: code page 932 with CR LF, as Notepad on a Japanese
  # Windows shows them and cmd reads a batch file; dgsel.exe reads the examples' CR LF as it
  # reads LF.
  function(dgsel_windows_text source output)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DOUTPUT=${output} -DUTF8=${ARGN}
              -P ${PROJECT_SOURCE_DIR}/cmake/WindowsText.cmake
      DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/WindowsText.cmake
      VERBATIM)
  endfunction()
  set(windows_examples "")
  foreach(name IN LISTS example_names)
    dgsel_windows_text(${PROJECT_SOURCE_DIR}/examples/${name} ${generated}/examples/${name})
    list(APPEND windows_examples ${generated}/examples/${name})
  endforeach()
  foreach(name IN LISTS utf8_example_names)
    dgsel_windows_text(${PROJECT_SOURCE_DIR}/examples/${name} ${generated}/examples/${name} ON)
    list(APPEND windows_examples ${generated}/examples/${name})
  endforeach()
  dgsel_windows_text(${docs}/windows-readme.txt ${generated}/README.txt)
  dgsel_windows_text(${docs}/windows-prompt.cmd ${generated}/dgsel-prompt.cmd)
  dgsel_windows_text(${PROJECT_SOURCE_DIR}/LICENSE ${generated}/LICENSE.txt)
  dgsel_write_licence_file(notices ${generated}/THIRD-PARTY-NOTICES.txt ${third_party_notices})
  dgsel_write_licence_file(installer ${generated}/licence-page.txt ${third_party_notices})
  add_custom_target(
    windows_text ALL
    DEPENDS ${windows_examples} ${generated}/README.txt ${generated}/dgsel-prompt.cmd
            ${generated}/LICENSE.txt)
  install(FILES ${windows_examples} DESTINATION examples)
  install(FILES ${generated}/README.txt ${generated}/dgsel-prompt.cmd ${generated}/LICENSE.txt
                ${generated}/THIRD-PARTY-NOTICES.txt
          DESTINATION .)
else()
  # Manual pages, compressed as Debian ships them: dgsel's by hand (it takes no options),
  # the companions' from their --help by help2man.
  find_program(DGSEL_HELP2MAN help2man)
  find_program(DGSEL_GZIP gzip REQUIRED)
  set(man_pages ${generated}/dgsel.1.gz)
  add_custom_command(
    OUTPUT ${generated}/dgsel.1.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${docs}/dgsel.1 ${generated}/dgsel.1
    COMMAND ${DGSEL_GZIP} -9nf ${generated}/dgsel.1
    DEPENDS ${docs}/dgsel.1
    VERBATIM)
  # The companions' pages from their --help by help2man, which runs the program (a cross
  # build cannot), with the sections of docs/<program>.h2m.
  function(dgsel_help2man_page program name)
    add_custom_command(
      OUTPUT ${generated}/${program}.1.gz
      COMMAND ${DGSEL_HELP2MAN} --no-info --section=1 "--name=${name}"
              --include=${docs}/${program}.h2m --output=${generated}/${program}.1
              $<TARGET_FILE:${program}>
      COMMAND ${DGSEL_GZIP} -9nf ${generated}/${program}.1
      DEPENDS ${program} ${docs}/${program}.h2m
      VERBATIM)
    set(man_pages ${man_pages} ${generated}/${program}.1.gz PARENT_SCOPE)
  endfunction()
  if(DGSEL_HELP2MAN AND NOT CMAKE_CROSSCOMPILING)
    dgsel_help2man_page(dgsel-explain "explain what a desired-gains selection means")
    if(TARGET dgsel-plan)
      dgsel_help2man_page(dgsel-plan "choose whole animals whose responses follow the desired gains")
    endif()
  else()
    message(STATUS "no help2man, or a cross build: no manual pages for the companions")
  endif()
  add_custom_target(man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # What a Debian package carries in its documentation folder.
  add_custom_command(
    OUTPUT ${generated}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${docs}/changelog ${generated}/changelog
    COMMAND ${DGSEL_GZIP} -9nf ${generated}/changelog
    DEPENDS ${docs}/changelog
    VERBATIM)
  add_custom_target(debian_changelog ALL DEPENDS ${generated}/changelog.gz)
  dgsel_write_licence_file(debian ${generated}/copyright ${third_party_notices})
  if(packaging_tests)
    list(TRANSFORM third_party_notices PREPEND ${docs}/notices/ OUTPUT_VARIABLE notice_files)
    add_test(NAME Packaging.CopyrightIsMachineReadableWithEveryNotice
             COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/licence_check.py
                     ${generated}/copyright --debian ${PROJECT_SOURCE_DIR}/LICENSE ${notice_files})
    set_tests_properties(Packaging.CopyrightIsMachineReadableWithEveryNotice
                         PROPERTIES TIMEOUT ${DGSEL_TEST_TIMEOUT})
  endif()
  list(TRANSFORM example_names PREPEND ${PROJECT_SOURCE_DIR}/examples/ OUTPUT_VARIABLE examples)
  list(TRANSFORM utf8_example_names PREPEND ${PROJECT_SOURCE_DIR}/examples/
       OUTPUT_VARIABLE utf8_examples)
  list(APPEND examples ${utf8_examples})
  install(FILES ${examples} DESTINATION ${doc_dir}/examples)
  install(FILES ${generated}/copyright ${generated}/changelog.gz DESTINATION ${doc_dir})
endif()

set(CPACK_PACKAGE_NAME dgsel)
set(CPACK_PACKAGE_VENDOR "dgsel")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "selection of breeding candidates by desired genetic gains")
set(CPACK_PACKAGE_INSTALL_DIRECTORY dgsel)
set(CPACK_STRIP_FILES ON)
# The values below reach CPack as they are written here.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build.*/" "/\\.git/")
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  find_program(DGSEL_MAKENSIS makensis)
  if(DGSEL_MAKENSIS)
    list(APPEND CPACK_GENERATOR NSIS)
  endif()
  set(CPACK_PACKAGE_FILE_NAME dgsel-${PROJECT_VERSION}-win64)
  set(CPACK_NSIS_DISPLAY_NAME "dgsel ${PROJECT_VERSION}")
  set(CPACK_NSIS_PACKAGE_NAME "dgsel ${PROJECT_VERSION}")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  # The programs run from a console in the folder of the data; nothing is added to PATH.
  set(CPACK_NSIS_MODIFY_PATH OFF)
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  # A 64-bit installer, as the programs are: Debian's nsis has the amd64 stubs, and a 32-bit
  # installer would need a 32-bit Wine to be tested. The template has no place of its own for
  # the target, so it follows the compressor, which comes before every page and section.
  set(CPACK_NSIS_COMPRESSOR "/SOLID lzma\n  Target amd64-unicode")
  # The licence page shows dgsel's licence and the libraries' notices.
  set(CPACK_RESOURCE_FILE_LICENSE ${generated}/licence-page.txt)
  # "Apps & features" shows the uninstaller's own icon beside the entry.
  set(CPACK_NSIS_INSTALLED_ICON_NAME Uninstall.exe)
  # The Start menu: the guide; the examples and a command prompt, both in the user's own
  # dgsel folder under Documents, where dgsel-prompt.cmd copies the examples on first use
  # (users cannot write under Program Files, and Documents is where they look for files).
  set(CPACK_NSIS_MENU_LINKS guide.html "dgsel 利用の手引き")
  set(prompt_link "$SMPROGRAMS\\$STARTMENU_FOLDER\\dgsel コマンド プロンプト.lnk")
  set(examples_link "$SMPROGRAMS\\$STARTMENU_FOLDER\\dgsel の例.lnk")
  set(prompt_script "$INSTDIR\\dgsel-prompt.cmd")
  # cmd drops the outer pair of quotes of what follows /k or /c.
  set(CPACK_NSIS_CREATE_ICONS_EXTRA
      "  CreateShortCut '${prompt_link}' '$SYSDIR\\cmd.exe' '/k \"\"${prompt_script}\"\"'
  CreateShortCut '${examples_link}' '$SYSDIR\\cmd.exe' '/c \"\"${prompt_script}\" examples\"' \\
    '$SYSDIR\\shell32.dll' 3 SW_SHOWMINIMIZED")
  string(REPLACE "$STARTMENU_FOLDER" "$MUI_TEMP" removed_links
                 "  Delete '${prompt_link}'\n  Delete '${examples_link}'")
  set(CPACK_NSIS_DELETE_ICONS_EXTRA "${removed_links}")
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "dgsel developers <dgsel@example.org>")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The synopsis comes from the summary above; these lines follow it.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "dgsel chooses the selection candidates whose estimated breeding values move
the selected group in the ratio of the desired gains, as far as the
candidates allow, by solving a linear program of their selection shares.
It asks for a data file and a report file at the console and writes a
Shift-JIS report. dgsel-explain tells what a selection means: whether the
shares meet the program, how far the marked animals drift from the desired
gains, the selection index it implies, and why a target cannot be met; as
text, CSV and a web page. dgsel-plan chooses exactly the number to select
of whole animals whose responses follow the desired gains within a drift
limit, with the COIN-OR CBC mixed-integer solver, and shows what it keeps
and gives up against dgsel's own selection.")
endif()
include(CPack)
