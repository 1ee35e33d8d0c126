# Writes <build>/static_libraries.txt: the file of every static library the
# build makes, one a line, for scripts/check_one_definition.sh (a library
# folder may hold stale archives of targets that no longer exist).
function(qel_collect_static_libraries dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(found)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND found "$<TARGET_FILE:${t}>")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    qel_collect_static_libraries(${sub} sub_found)
    list(APPEND found ${sub_found})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

qel_collect_static_libraries(${PROJECT_SOURCE_DIR} qel_static_libraries)
list(JOIN qel_static_libraries "\n" qel_static_library_lines)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/static_libraries.txt CONTENT "${qel_static_library_lines}\n")
