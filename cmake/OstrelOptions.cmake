# Compiler settings shared by every target of the project, in one place.
add_library(ostrel_options INTERFACE)
target_compile_options(ostrel_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
  -Woverloaded-virtual -Wimplicit-fallthrough)
if(WIN32)
  # 64-bit file offsets in the C runtime's stat; Windows 7 and later.
  target_compile_definitions(ostrel_options INTERFACE _FILE_OFFSET_BITS=64 _WIN32_WINNT=0x0601
    WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
endif()
if(OSTREL_WERROR)
  target_compile_options(ostrel_options INTERFACE -Werror)
  # GCC 12 at -O3 warns of an overlapping memcpy inside std::string's
  # assignment from a C string (GCC bug 105329), a false alarm in library
  # code; it stays a warning so that Release builds keep -Werror.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(ostrel_options INTERFACE -Wno-error=restrict)
  endif()
endif()
if(OSTREL_SANITIZE)
  target_compile_options(ostrel_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(ostrel_options INTERFACE -fsanitize=address,undefined)
endif()
