# Writes the commit the tree is at into OUT as BuildCommit(), for the log's first line. Run at every
# build; the file is rewritten only when the text changes, so an unchanged tree recompiles nothing.
# A tree without git (a source package) says "unknown".
execute_process(COMMAND git -C "${SOURCE_DIR}" describe --always --dirty --abbrev=12
                OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
if(failed OR commit STREQUAL "")
  set(commit "unknown")
endif()
set(text "// Made by cmake/BuildInfo.cmake at build time.\n#include \"BuildInfo.h\"\n\nconst char* brawl::BuildCommit() {\n    return \"${commit}\";\n}\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
else()
  set(old "")
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
