// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The same dialogue in C with stdio, the yardstick for what one run of
// gettoni costs. It is measured on well-formed input only.

#include <stdio.h>

int main(void)
{
    int gettoni, ragazzi;

    fputs("Numero di gettoni e di ragazzi: ", stdout);
    fflush(stdout);
    if (scanf("%d %d", &gettoni, &ragazzi) != 2 || ragazzi == 0) {
        return 1;
    }
    printf("Ad ogni ragazzo spettano %d gettoni \n", gettoni / ragazzi);
    fflush(stdout);
    printf("e ne avanzano %d\n", gettoni % ragazzi);
    return fflush(stdout) == 0 ? 0 : 1;
}
