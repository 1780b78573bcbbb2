// Forced into every translation unit by scripts/portability-gate.sh: the Linux and glibc names that macOS
// does not have become errors wherever our code uses them.
//
// The C library's own headers declare some of these names, so they are read first, before the names are
// poisoned; their include guards keep later inclusions from reading them again. A macro defined by them
// may still expand to a poisoned name (st_mtime is st_mtim.tv_sec here and st_mtimespec.tv_sec on macOS):
// such expansions stay allowed, since the macro itself exists on both systems.
#pragma clang system_header

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// File times: macOS keeps them in st_atimespec, st_mtimespec, st_ctimespec (platform/FileStatus.h).
#pragma GCC poison st_atim st_mtim st_ctim
// Copies and clones: macOS has copyfile(3) and clonefile(2) (platform/BundleCopier.h).
// (splice and tee are also names of the standard library's members, so they are left alone.)
#pragma GCC poison copy_file_range FICLONE FICLONERANGE sendfile vmsplice
// Descriptor flags given at creation: macOS sets them with fcntl afterwards.
#pragma GCC poison SOCK_CLOEXEC SOCK_NONBLOCK accept4 pipe2 dup3 O_PATH O_TMPFILE O_DIRECT O_NOATIME
// Event descriptors: macOS has kqueue and dispatch sources (platform/DirectoryWatcher.h).
#pragma GCC poison inotify_init inotify_init1 inotify_add_watch inotify_rm_watch
#pragma GCC poison epoll_create epoll_create1 epoll_ctl epoll_wait epoll_pwait
#pragma GCC poison signalfd eventfd eventfd_read eventfd_write timerfd_create timerfd_settime timerfd_gettime
// Other Linux-only calls.
#pragma GCC poison prctl statx renameat2 memfd_create syncfs fallocate posix_fadvise getrandom
#pragma GCC poison get_current_dir_name
