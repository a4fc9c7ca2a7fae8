# The sanitizer build (ZELTO_SANITIZE, in a build folder of its own): everything built with
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, and every test labelled `asan`.
# Undefined behaviour stops the program like an address error, so any report fails its test.
#
# UndefinedBehaviorSanitizer runs its checks of every access for null, alignment and pointer
# overflow too. Only the vptr check stays off: the program exports none of its own symbols, but
# an executable still exports the standard library's inline code that a shared library it links
# refers to, so JavaScriptCore, built without RTTI, runs the program's checked copy of the shared
# pointers' control block on its own objects, which the check takes for objects of no type (seen
# when the engine's VM ends at an update's restart).
#
# Undefined behaviour stops the program at a trap instruction in place of a call that prints what
# it was: AddressSanitizer reports the trap (an "ILL", with handle_sigill) with its stack, so the
# report names the file and line but not the kind. The printing form keeps a record of each check's
# place, padded and registered by AddressSanitizer like a global of the program, and the checks of
# every access are so many that those records were two thirds of each test program of the desktop
# (390 MB against 145 MB now) and made the tree 16 GB, more than the build machine's disk held
# beside the normal tree. A trap is cheap to compile too: the checks of every access add a tenth
# to a fifth to a test program's compiling, where the printing form added half.
#
# Kept lean for the build machine's disk and time: optimised for debugging (a third less
# compiling than -O1, and the tests run as fast), compressed line tables (reports keep file and
# line), executables that are not position-independent, linked by lld.

option(ZELTO_SANITIZE "Build with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer"
       OFF)

if(ZELTO_SANITIZE)
  set(CMAKE_C_FLAGS_RELWITHDEBINFO "-Og -g1")
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-Og -g1")
  set(zelto_sanitizers -fsanitize=address,undefined -fno-sanitize=vptr)
  add_compile_options(${zelto_sanitizers} -fno-sanitize-recover=all
                      -fsanitize-undefined-trap-on-error -fno-omit-frame-pointer -gz)
  add_link_options(${zelto_sanitizers} -no-pie -gz -fuse-ld=lld)
  set_property(DIRECTORY APPEND PROPERTY LABELS asan)
endif()
