// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Runs a program COUNT times, each with standard input from INPUT, standard
// output on /dev/null and this program's own environment, which run.sh
// makes the benchmark's small fixed one, and prints
// the CPU time that the runs took, user plus system, in microseconds, and
// their minor page faults, on average per run. Every run is a whole process,
// so the figures include loading and starting the program.

#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

int main(int argc, char** argv)
{
    if (argc != 4) {
        fputs("usage: runs COUNT INPUT PROGRAM\n", stderr);
        return 2;
    }
    const long count = strtol(argv[1], NULL, 10);
    char* program[] = {argv[3], NULL};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, argv[2], O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (long i = 0; i < count; ++i) {
        pid_t pid;
        int status;
        if (posix_spawn(&pid, argv[3], &actions, NULL, program, environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            fprintf(stderr, "runs: %s did not run to a successful end\n", argv[3]);
            return 1;
        }
    }

    struct rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    const long long microseconds = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL +
                                   usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
    printf("%lld %.1f\n", microseconds, (double)usage.ru_minflt / (double)count);
    return 0;
}
