# The program's own faces, derived once from the installed Noto CJK faces
# (see derive_cjk_font.py) into the folder "fonts" beside the program, where
# QZFontTable loads them. About two seconds a face; a face is derived again
# only when the script or its installed collection changes.
set(QZ_FONTS_DIR ${CMAKE_BINARY_DIR}/fonts)
set(_qzf_script ${CMAKE_CURRENT_LIST_DIR}/derive_cjk_font.py)

# Debian's python3-fonttools belongs to the system's interpreter, which a
# user-installed python3 earlier on PATH does not see.
find_program(QZ_PATH_PYTHON3 python3)
unset(QZ_FONT_PYTHON)
foreach(_qzf_py /usr/bin/python3 ${QZ_PATH_PYTHON3})
  execute_process(COMMAND ${_qzf_py} -c "import fontTools" RESULT_VARIABLE _qzf_rc OUTPUT_QUIET ERROR_QUIET)
  if(_qzf_rc EQUAL 0)
    set(QZ_FONT_PYTHON ${_qzf_py})
    break()
  endif()
endforeach()
if(NOT QZ_FONT_PYTHON)
  message(FATAL_ERROR "python3 with fontTools is needed to derive the program's faces (Debian: python3-fonttools)")
endif()

set(_qzf_outputs "")
# qz_derive_face(<installed family> <derived family> <file>)
function(qz_derive_face source_family derived_family file)
  execute_process(COMMAND fc-list -f "%{file}\n" ":family=${source_family}:style=Regular"
                  OUTPUT_VARIABLE _found OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  string(REGEX REPLACE "\n.*" "" _collection "${_found}")
  if(NOT _collection OR NOT EXISTS "${_collection}")
    message(FATAL_ERROR "the face ${source_family} is not installed (Debian: fonts-noto-cjk)")
  endif()
  add_custom_command(OUTPUT ${QZ_FONTS_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QZ_FONTS_DIR}
    COMMAND ${QZ_FONT_PYTHON} ${_qzf_script} ${_collection} ${source_family} ${derived_family} ${QZ_FONTS_DIR}/${file}
    DEPENDS ${_qzf_script} ${_collection}
    COMMENT "Deriving ${derived_family} from ${source_family}"
    VERBATIM)
  set(_qzf_outputs ${_qzf_outputs} ${QZ_FONTS_DIR}/${file} PARENT_SCOPE)
endfunction()

# The family names are the ones QZFontTable.cpp puts first for each style.
qz_derive_face("Noto Serif CJK SC" "QZ Serif CJK SC" QZSerifCJKsc-Regular.otf)
qz_derive_face("Noto Serif CJK TC" "QZ Serif CJK TC" QZSerifCJKtc-Regular.otf)
qz_derive_face("Noto Sans CJK SC" "QZ Sans CJK SC" QZSansCJKsc-Regular.otf)
qz_derive_face("Noto Sans CJK TC" "QZ Sans CJK TC" QZSansCJKtc-Regular.otf)

# The licence travels with the derived faces.
set(_qzf_licence /usr/share/doc/fonts-noto-cjk/copyright)
if(EXISTS ${_qzf_licence})
  add_custom_command(OUTPUT ${QZ_FONTS_DIR}/LICENSE-NotoCJK.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${_qzf_licence} ${QZ_FONTS_DIR}/LICENSE-NotoCJK.txt
    DEPENDS ${_qzf_licence}
    VERBATIM)
  list(APPEND _qzf_outputs ${QZ_FONTS_DIR}/LICENSE-NotoCJK.txt)
endif()

add_custom_target(qz_fonts ALL DEPENDS ${_qzf_outputs})
