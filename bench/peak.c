// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Runs PROGRAM with this program's standard streams and environment and
// prints, on standard error, the peak resident memory of PROGRAM's own
// image in KiB: its VmHWM, read as it exits, while ptrace holds it there.
// The figure of wait4, and so of GNU time, also counts what the process held
// before its exec, a copy of the one that started it, which is GNU time's
// own and larger than this program with Debian 13's C library. Exits with
// PROGRAM's status.
//
//   peak PROGRAM [ARGUMENT...]

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

static long peak_kib(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* status = fopen(path, "r");
    long kib = -1;
    char line[256];
    while (status != NULL && fgets(line, sizeof line, status) != NULL) {
        if (strncmp(line, "VmHWM:", 6) == 0) {
            kib = strtol(line + 6, NULL, 10);
        }
    }
    if (status != NULL) {
        fclose(status);
    }
    return kib;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fputs("usage: peak PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        ptrace(PTRACE_TRACEME, 0, NULL, NULL);
        raise(SIGSTOP);
        execv(argv[1], argv + 1);
        perror(argv[1]);
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid ||
        ptrace(PTRACE_SETOPTIONS, pid, NULL, (void*)(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL)) !=
            0) {
        perror("peak: cannot trace the program");
        return 1;
    }
    long kib = -1;
    int pass_on = 0;
    while (ptrace(PTRACE_CONT, pid, NULL, (void*)(long)pass_on) == 0 &&
           waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
        pass_on = 0;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            kib = peak_kib(pid);
        } else if (WSTOPSIG(status) != SIGTRAP) {
            // A signal meant for the program reaches it; the trap after
            // its exec is the tracer's alone.
            pass_on = WSTOPSIG(status);
        }
    }
    if (kib < 0 || !(WIFEXITED(status) || WIFSIGNALED(status))) {
        fputs("peak: the program's peak memory could not be read\n", stderr);
        return 1;
    }
    fprintf(stderr, "%ld\n", kib);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
