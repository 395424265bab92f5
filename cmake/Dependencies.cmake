# Libraries come from Debian packages (scripts/setup.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(SDL2 REQUIRED)
find_package(glm REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
# Text: shaping, bidi, rasterising and finding fonts.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# Bitmap font descriptors (XML).
find_package(pugixml REQUIRED)
# HTTP client of engine/net (multi interface, TLS verification, Range); stb_image decodes downloaded textures.
find_package(CURL REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# Audio decoding: streamed MP3 songs, effect clips.
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
# gzip bodies of the analytics uploads (engine/analytics).
find_package(ZLIB REQUIRED)
if(ARCROLL_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ARCROLL_BENCH)
  find_package(benchmark REQUIRED)
endif()
