# The licence files a package carries, assembled at configure time from LICENSE and the notices
# of the libraries the programs include (docs/notices, one file per library, named after the
# Debian package its text comes from):
#   dgsel_write_licence_file(FORMAT OUTPUT NOTICE...)
# FORMAT is
#   debian     the Debian package's machine-readable copyright file: dgsel's own paragraph
#              (Expat, from LICENSE), then every notice's paragraphs, LF line ends;
#   notices    the Windows folder's THIRD-PARTY-NOTICES.txt: a heading, then every notice
#              under its package's name, CR LF line ends;
#   installer  the installer's licence page: LICENSE, then the notices as above, CR LF.
# Configuring again follows an edit of LICENSE or of a notice.

# A notice is one or more DEP-5 Files paragraphs, each with its licence text in full, so that
# notices of the same licence can stand side by side in one copyright file.
function(dgsel_read_notice name result)
  set(path ${PROJECT_SOURCE_DIR}/docs/notices/${name})
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "no notice ${path} for the library ${name}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
  file(READ ${path} text)
  foreach(field Files Copyright License)
    if(NOT text MATCHES "(^|\n)${field}: [^\n]")
      message(FATAL_ERROR "the notice ${path} has no ${field} field")
    endif()
  endforeach()
  if(NOT text MATCHES "\nLicense: [^\n]+\n [^\n]")
    message(FATAL_ERROR "the notice ${path} names a licence without its text")
  endif()
  string(REGEX REPLACE "\n+$" "\n" text "${text}")
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

function(dgsel_write_licence_file format output)
  set(license_path ${PROJECT_SOURCE_DIR}/LICENSE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${license_path})
  file(READ ${license_path} license)
  set(rule "------------------------------------------------------------------------------")
  set(notice_text "")
  foreach(name IN LISTS ARGN)
    dgsel_read_notice(${name} text)
    if(format STREQUAL "debian")
      string(APPEND notice_text "\n${text}")
    else()
      string(APPEND notice_text "\n${rule}\n${name}\n${rule}\n\n${text}")
    endif()
  endforeach()
  set(heading
      "dgsel.exe, dgsel-explain.exe and dgsel-plan.exe contain code of the libraries below,
each under its own licence, given here as Debian distributes the library. dgsel itself is
released under the MIT licence (LICENSE.txt).
")

  if(format STREQUAL "debian")
    if(NOT license MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(Permission .*)$")
      message(FATAL_ERROR "${license_path} is not the MIT licence's text")
    endif()
    set(holder "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "\n+$" "" terms "${CMAKE_MATCH_2}")
    # DEP-5 continuation lines: one blank in front, an empty line written as " .".
    string(REPLACE "\n\n" "\n.\n" terms "${terms}")
    string(REPLACE "\n" "\n " terms "${terms}")
    set(text "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: dgsel

Files: *
Copyright: ${holder}
License: Expat
 ${terms}
${notice_text}")
  elseif(format STREQUAL "notices")
    set(text "${heading}${notice_text}")
  elseif(format STREQUAL "installer")
    set(text "${license}\n\n${rule}\nThird-party notices\n${rule}\n\n${heading}${notice_text}")
  else()
    message(FATAL_ERROR "unknown licence file format ${format}")
  endif()
  if(NOT format STREQUAL "debian")
    string(REPLACE "\n" "\r\n" text "${text}")
  endif()
  file(WRITE ${output} "${text}")
endfunction()
