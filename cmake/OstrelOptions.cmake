# Compiler settings shared by every target of the project, in one place.
add_library(ostrel_options INTERFACE)
target_compile_options(ostrel_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
  -Woverloaded-virtual -Wimplicit-fallthrough)
if(OSTREL_WERROR)
  target_compile_options(ostrel_options INTERFACE -Werror)
endif()
if(OSTREL_SANITIZE)
  target_compile_options(ostrel_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(ostrel_options INTERFACE -fsanitize=address,undefined)
endif()
