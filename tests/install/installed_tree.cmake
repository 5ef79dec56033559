# Installs the build into a fresh prefix and starts the installed game headless from there: it must find
# its assets under the prefix, not in the build or source tree.
# Usage: cmake -DBUILD_DIR=... -P installed_tree.cmake
# The prefix lies outside the build tree, so a lookup that fell back on the build's assets would fail.
if(DEFINED ENV{TMPDIR})
  set(tmp $ENV{TMPDIR})
else()
  set(tmp /tmp)
endif()
string(RANDOM LENGTH 10 token)
set(PREFIX ${tmp}/bonesiege-install-${token})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --component Unspecified
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
foreach(f bin/bonesiege share/bonesiege/assets/combat/waves.json share/applications/bonesiege.desktop
          share/icons/hicolor/256x256/apps/bonesiege.png)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "the install lacks ${f}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=BONESIEGE_ASSETS
                        ${PREFIX}/bin/bonesiege --headless --frames 3 --prefs ${PREFIX}/prefs.db
                WORKING_DIRECTORY ${PREFIX} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game failed to start (${rc}): ${err}")
endif()
execute_process(COMMAND ${PREFIX}/bin/bonesiege --version OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^bonesiege \\(Bone Siege\\) [0-9]+\\.[0-9]+\\.[0-9]+")
  message(FATAL_ERROR "--version printed '${out}'")
endif()
file(REMOVE_RECURSE ${PREFIX})
