/* Answers the modem-line ioctls on pseudo-terminals, which the kernel refuses with ENOTTY, as a
 * USB-serial adapter with every line up would. Everything else goes to the real ioctl untouched.
 * Preloaded into programs that use a virtual serial port, or linked into a test executable. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

typedef int (*ioctl_function)(int, unsigned long, ...);

static int is_pty_slave(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) return 0;
  /* The Unix98 pseudo-terminal slaves have the majors 136 to 143. */
  return major(info.st_rdev) >= 136 && major(info.st_rdev) <= 143;
}

int ioctl(int fd, unsigned long request, ...) {
  static ioctl_function real_ioctl;
  va_list args;
  void* argument;
  int result;

  va_start(args, request);
  argument = va_arg(args, void*);
  va_end(args);
  if (!real_ioctl) {
    /* Copied, not cast: ISO C has no conversion from an object pointer to a function pointer. */
    void* symbol = dlsym(RTLD_NEXT, "ioctl");
    memcpy(&real_ioctl, &symbol, sizeof symbol);
  }
  result = real_ioctl(fd, request, argument);
  if (result != -1 || errno != ENOTTY || !is_pty_slave(fd)) return result;
  switch (request) {
    case TIOCMGET:
      *(int*)argument = TIOCM_DTR | TIOCM_RTS | TIOCM_CTS | TIOCM_DSR | TIOCM_CD;
      return 0;
    case TIOCMSET:
    case TIOCMBIS:
    case TIOCMBIC:
      return 0;
    default:
      errno = ENOTTY;
      return -1;
  }
}
