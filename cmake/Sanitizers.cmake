# The sanitizer build (ZELTO_SANITIZE, in a build folder of its own): everything built with
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, and every test labelled `asan`.
# Undefined behaviour stops the program like an address error, so any report fails its test.
#
# Kept lean for the build machine's disk and time: optimised for debugging (a third less
# compiling than -O1, and the tests run as fast), compressed line tables (reports keep file and
# line), executables that are not position-independent, linked by lld, and none of the checks
# of every single access for null, alignment and pointer overflow, whose data alone doubled the
# programs' size; AddressSanitizer reports a null access anyway, and x86-64 does not fault on
# alignment. No vptr check either: the sanitized program exports its symbols, so JavaScriptCore,
# built without RTTI, runs the program's checked copies of the standard library's inline code on
# its own objects, which the check then takes for objects of no type.

option(ZELTO_SANITIZE "Build with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer"
       OFF)

if(ZELTO_SANITIZE)
  set(CMAKE_C_FLAGS_RELWITHDEBINFO "-Og -g1")
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-Og -g1")
  set(zelto_sanitizers -fsanitize=address,undefined -fno-sanitize=alignment,null,pointer-overflow,vptr)
  add_compile_options(${zelto_sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer -gz)
  add_link_options(${zelto_sanitizers} -no-pie -gz -fuse-ld=lld)
  set_property(DIRECTORY APPEND PROPERTY LABELS asan)
endif()
