# Every target of ours links arcroll_warnings; third-party headers come in as
# SYSTEM includes so their warnings never break the build.
#
# The test executables link arcroll_test_warnings: the same set less the null
# dereferences the optimiser can prove, because tests reach straight through the
# references and look-ups of the scene they have just built (about 150 places,
# most in tests/game/ui) instead of checking each first.
add_library(arcroll_test_warnings INTERFACE)
target_compile_options(arcroll_test_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers
  -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast)
if(ARCROLL_WERROR)
  target_compile_options(arcroll_test_warnings INTERFACE -Werror)
endif()
add_library(arcroll_warnings INTERFACE)
target_link_libraries(arcroll_warnings INTERFACE arcroll_test_warnings)
target_compile_options(arcroll_warnings INTERFACE -Wnull-dereference)

if(ARCROLL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
