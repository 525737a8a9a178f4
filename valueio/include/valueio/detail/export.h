/* VALUEIO_API marks what a shared build of the library exports; everything
 * else in it is hidden. A Windows DLL also needs its users to import it, so
 * a shared build defines VALUEIO_SHARED for them (CMake and pkg-config do).
 * Written in C, for valueio.h and valueio.hpp alike. */
#ifndef VALUEIO_DETAIL_EXPORT_H
#define VALUEIO_DETAIL_EXPORT_H

#if defined(_WIN32) && defined(VALUEIO_SHARED)
#if defined(VALUEIO_BUILDING)
#define VALUEIO_API __declspec(dllexport)
#else
#define VALUEIO_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define VALUEIO_API __attribute__((visibility("default")))
#else
#define VALUEIO_API
#endif

#endif /* VALUEIO_DETAIL_EXPORT_H */
