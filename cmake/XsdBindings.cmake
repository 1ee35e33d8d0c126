# qel_xsd_bindings(<target> NAMESPACE <c++ namespace> SCHEMAS <file.xsd>...
#                  [OPTIONS <more xsdcxx options>...])
#
# Compiles our own XML schemas into C++ bindings with CodeSynthesis XSD's tree
# mapping at build time and builds them into the static library <target>.
# Generated files go to <build>/generated/<folder of the CMakeLists>/<schema>.hxx
# (and .cxx) and are never committed; the library puts <build>/generated on the
# include path, so a binding is included like our own headers:
#   #include "client/webapi/urlconfig.hxx"
#
# Every binding is generated the same way:
#   --std c++11          documents are handed out as std::unique_ptr;
#   --char-type char     strings are narrow and hold UTF-8, converted by callers;
#   NAMESPACE            the C++ namespace of the schema's (no-namespace) types;
#                        give each schema its own, so that two schemas may both
#                        have a type of the same name in one program;
#   element functions    the parse and serialize functions of a root element
#                        carry the element's name and a trailing underscore
#                        (root "urlconfig" -> urlconfig_(...)), so they never
#                        clash with a type named like the element.
# OPTIONS adds options such as --generate-serialization (for documents the
# program writes) or --root-element <name>.
find_program(QEL_XSDCXX NAMES xsdcxx xsd REQUIRED)

function(qel_xsd_bindings target)
  cmake_parse_arguments(X "" "NAMESPACE" "SCHEMAS;OPTIONS" ${ARGN})
  if(NOT X_NAMESPACE OR NOT X_SCHEMAS)
    message(FATAL_ERROR "qel_xsd_bindings(${target}): NAMESPACE and SCHEMAS are required")
  endif()

  set(generated_root ${CMAKE_BINARY_DIR}/generated)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(out_dir ${generated_root}/${folder})

  set(sources)
  foreach(schema IN LISTS X_SCHEMAS)
    get_filename_component(schema_path ${schema} ABSOLUTE)
    get_filename_component(stem ${schema} NAME_WE)
    set(hxx ${out_dir}/${stem}.hxx)
    set(cxx ${out_dir}/${stem}.cxx)
    add_custom_command(
      OUTPUT ${hxx} ${cxx}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND ${QEL_XSDCXX} cxx-tree
              --std c++11 --char-type char
              --hxx-suffix .hxx --cxx-suffix .cxx
              --namespace-map =${X_NAMESPACE}
              --parser-regex "/(.+)/$1_/"
              --serializer-regex "/(.+)/$1_/"
              ${X_OPTIONS}
              --output-dir ${out_dir}
              ${schema_path}
      DEPENDS ${schema_path}
      COMMENT "xsdcxx: generating the bindings of ${folder}/${stem}.xsd"
      VERBATIM)
    list(APPEND sources ${cxx})
  endforeach()

  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${generated_root})
  target_link_libraries(${target} PUBLIC XercesC::XercesC)
endfunction()
