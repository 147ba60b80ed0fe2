# Every dependency comes from Debian packages (scripts/install-deps.sh); nothing is downloaded at build time.
set(CMAKE_AUTOMOC OFF)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets OpenGL OpenGLWidgets UiTools Network Test)
find_package(Qt6Keychain REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
# Unicode character properties Qt does not give (emoji sequences in the service's names).
find_package(ICU REQUIRED COMPONENTS uc)
find_package(Freetype REQUIRED)
find_package(GLEW REQUIRED)
find_package(OpenGL REQUIRED)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
pkg_check_modules(DXFLIB REQUIRED IMPORTED_TARGET dxflib)
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
pkg_check_modules(LIBCDR REQUIRED IMPORTED_TARGET libcdr-0.1)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(LIBREVENGE REQUIRED IMPORTED_TARGET librevenge-0.0 librevenge-stream-0.0 librevenge-generators-0.0)

# The programs allocate through tcmalloc: a letter build makes and frees a great many small blocks (the
# polygon clipper's edges and output points above all), which tcmalloc's per-thread caches serve markedly
# faster than the C library's allocator, and with fewer page faults. Sanitizer builds keep the allocator
# their runtime brings.
if(NOT LUMARIX_SANITIZE AND NOT LUMARIX_TSAN)
    find_library(TCMALLOC_MINIMAL NAMES tcmalloc_minimal libtcmalloc_minimal.so.4 REQUIRED)
endif()

# Links a program to tcmalloc (nothing refers to it by name: the linker must keep it all the same).
function(lumarix_use_fast_allocator target)
    if(TCMALLOC_MINIMAL)
        target_link_libraries(${target} PRIVATE "-Wl,--push-state,--no-as-needed" ${TCMALLOC_MINIMAL}
                              "-Wl,--pop-state")
    endif()
endfunction()
