// Starts a program and reports when its window is first seen on the X display: the instant most
// of a grid of points inside the window's area no longer show what was there before it started
// (the root window's black), measured from just before exec, and the CPU time the program had
// used by then. It watches the screen, not the program, so it sees what a person would.
//
//   first_sight X Y WIDTH HEIGHT PROGRAM [ARG ...]
//
// prints "shown_ms cpu_ms" on success; exits 1 when nothing appeared within 20 s. The program is
// killed afterwards.
#define _GNU_SOURCE
#include <xcb/xcb.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kGrid = 6 };

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// User + system time of the process, in ms, from /proc/<pid>/stat.
static double cpu_ms(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE *f = fopen(path, "r");
    if (!f) {
        return -1;
    }
    char buffer[4096];
    size_t n = fread(buffer, 1, sizeof buffer - 1, f);
    fclose(f);
    buffer[n] = 0;
    // The command name may hold spaces; the fields go on after its closing parenthesis.
    char *p = strrchr(buffer, ')');
    if (!p) {
        return -1;
    }
    unsigned long utime = 0, stime = 0;
    // State is field 3; utime and stime are fields 14 and 15.
    if (sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2) {
        return -1;
    }
    return (utime + stime) * 1000.0 / sysconf(_SC_CLK_TCK);
}

static unsigned pixel_at(xcb_connection_t *c, xcb_window_t root, int x, int y)
{
    xcb_get_image_reply_t *reply = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, x, y, 1, 1, 0xffffffff), NULL);
    if (!reply) {
        return 0;
    }
    unsigned value = 0;
    memcpy(&value, xcb_get_image_data(reply),
           xcb_get_image_data_length(reply) < 4 ? (size_t)xcb_get_image_data_length(reply) : 4);
    free(reply);
    return value & 0xffffff;
}

int main(int argc, char **argv)
{
    if (argc < 6) {
        fprintf(stderr, "usage: %s X Y WIDTH HEIGHT PROGRAM [ARG ...]\n", argv[0]);
        return 2;
    }
    const int x0 = atoi(argv[1]), y0 = atoi(argv[2]), w = atoi(argv[3]), h = atoi(argv[4]);
    xcb_connection_t *c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    int xs[kGrid * kGrid], ys[kGrid * kGrid];
    unsigned before[kGrid * kGrid];
    for (int i = 0; i < kGrid * kGrid; ++i) {
        xs[i] = x0 + (i % kGrid * 2 + 1) * w / (2 * kGrid);
        ys[i] = y0 + (i / kGrid * 2 + 1) * h / (2 * kGrid);
        before[i] = pixel_at(c, root, xs[i], ys[i]);
    }

    const double started = now_ms();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[5], argv + 5);
        perror("exec");
        _exit(127);
    }
    int status = 1;
    while (now_ms() - started < 20000) {
        int changed = 0;
        for (int i = 0; i < kGrid * kGrid; ++i) {
            changed += pixel_at(c, root, xs[i], ys[i]) != before[i];
        }
        if (changed * 4 >= kGrid * kGrid * 3) {
            const double shown = now_ms() - started;
            printf("%.1f %.1f\n", shown, cpu_ms(child));
            status = 0;
            break;
        }
        if (waitpid(child, NULL, WNOHANG) == child) {
            fprintf(stderr, "the program ended before its window was seen\n");
            return 1;
        }
        usleep(1000);
    }
    if (status != 0) {
        fprintf(stderr, "no window seen within 20 s\n");
    }
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    xcb_disconnect(c);
    return status;
}
