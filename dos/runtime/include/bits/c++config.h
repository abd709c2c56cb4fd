// libstdc++'s configuration, less what DOS and newlib lack. Its header-only parts then compile;
// whatever needs threads, locales or the compiled library does not.
#pragma once

#include_next <bits/c++config.h>

#undef _GLIBCXX_HAS_GTHREADS
#undef _GLIBCXX_HAVE_LINUX_FUTEX
#undef _GLIBCXX_HAVE_TLS
#undef _GLIBCXX_HAVE_TIMESPEC_GET
