// libstdc++ was configured for glibc and asks for its version. newlib is no version of it.
#pragma once

#include <sys/features.h>

#define __GLIBC_PREREQ(major, minor) 0
