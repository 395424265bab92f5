# Every target of ours links arcroll_warnings; third-party headers come in as
# SYSTEM includes so their warnings never break the build.
add_library(arcroll_warnings INTERFACE)
target_compile_options(arcroll_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers
  -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast -Wnull-dereference)
if(ARCROLL_WERROR)
  target_compile_options(arcroll_warnings INTERFACE -Werror)
endif()

if(ARCROLL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
