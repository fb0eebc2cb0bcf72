# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers

# Installs the build into a scratch DESTDIR with the package's prefix and checks the layout a
# desktop and the program itself rely on.
# cmake -DBUILD_DIR= -DDESTDIR= -DBINDIR= -DPROGRAM_DIR= -DDATADIR= -DAPP_ID= -P CheckInstall.cmake
set(prefix /usr)
file(REMOVE_RECURSE "${DESTDIR}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "DESTDIR=${DESTDIR}"
          ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix ${prefix}
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(root "${DESTDIR}${prefix}")
set(failures "")
function(fail text)
  set(failures ${failures} "${text}" PARENT_SCOPE)
endfunction()

set(command "${root}/${BINDIR}/orvane")
set(program "${root}/${PROGRAM_DIR}/orvane")
if(NOT IS_SYMLINK "${command}")
  fail("${BINDIR}/orvane is not a symbolic link")
else()
  file(READ_SYMLINK "${command}" link)
  if(IS_ABSOLUTE "${link}")
    fail("${BINDIR}/orvane points at an absolute path: ${link}")
  endif()
  file(REAL_PATH "${command}" resolved)
  file(REAL_PATH "${program}" expected)
  if(NOT resolved STREQUAL expected)
    fail("${BINDIR}/orvane resolves to ${resolved}, not to ${expected}")
  endif()
endif()
execute_process(COMMAND test -f "${program}" -a -x "${program}" RESULT_VARIABLE not_program)
if(NOT not_program EQUAL 0)
  fail("${PROGRAM_DIR}/orvane is no executable file")
endif()

# The program opens help.htm from its own folder, and loads the web engine's module from there.
set(expected_files
    "${PROGRAM_DIR}/help.htm"
    "${PROGRAM_DIR}/orvane-webengine.so"
    "${BINDIR}/orvane-serve"
    "share/man/man1/orvane-serve.1"
    "${DATADIR}/applications/${APP_ID}.desktop"
    "${DATADIR}/metainfo/${APP_ID}.metainfo.xml"
    "${DATADIR}/icons/hicolor/scalable/apps/orvane.svg"
    "${DATADIR}/doc/orvane/copyright")
set(sample "${DATADIR}/orvane/examples/catalogue")
foreach(name norvaparams.txt norvaviewer.txt 1/SDS/AC1001-EN-SDS-GHS-01.rtf 2/images/logo.png)
  list(APPEND expected_files "${sample}/${name}")
endforeach()
foreach(name IN LISTS expected_files)
  if(NOT EXISTS "${root}/${name}")
    fail("${name} is missing")
  endif()
endforeach()
# The index's text reader lies in the program's folder; orvane-index, in bin/, finds it there
# and reads the whole sample catalogue with it.
set(extract "${root}/${PROGRAM_DIR}/orvane-extract")
execute_process(COMMAND test -f "${extract}" -a -x "${extract}" RESULT_VARIABLE not_extract)
if(NOT not_extract EQUAL 0)
  fail("${PROGRAM_DIR}/orvane-extract is no executable file")
elseif(EXISTS "${root}/${BINDIR}/orvane-index")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=ORVANE_EXTRACT
            "${root}/${BINDIR}/orvane-index" "${root}/${sample}" --out "${DESTDIR}/index"
            --jobs 1 --list
    RESULT_VARIABLE index_result OUTPUT_VARIABLE index_out ERROR_VARIABLE index_err)
  if(NOT index_result EQUAL 0 OR NOT index_out MATCHES " 0 failed")
    fail("the installed orvane-index does not read the sample with the installed reader "
         "(exit ${index_result}):\n${index_out}${index_err}")
  endif()
endif()
if(EXISTS "${root}/${sample}/.gitattributes")
  fail("the sample catalogue holds .gitattributes")
endif()

# Where the web server is built, its service comes with it: the unit, and its settings in /etc.
if(EXISTS "${root}/${BINDIR}/orvane-serve")
  foreach(name "${root}/lib/systemd/system/orvane-serve.service" "${DESTDIR}/etc/default/orvane-serve")
    if(NOT EXISTS "${name}")
      fail("${name} is missing")
    endif()
  endforeach()
endif()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Install layout:\n  ${text}")
endif()
message(STATUS "Install layout in ${DESTDIR} is as expected")
