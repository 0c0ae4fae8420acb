// Symbol visibility of the library's interface.  Everything else in the
// shared library is hidden.  Define RHOSQ_STATIC when linking the static
// library on Windows.
#pragma once

#if defined(_WIN32) && !defined(RHOSQ_STATIC)
#  if defined(RHOSQ_BUILDING)
#    define RHOSQ_API __declspec(dllexport)
#  else
#    define RHOSQ_API __declspec(dllimport)
#  endif
#elif defined(__GNUC__)
#  define RHOSQ_API __attribute__((visibility("default")))
#else
#  define RHOSQ_API
#endif
