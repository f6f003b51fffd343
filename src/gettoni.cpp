// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

#include <cstdio>
#include <iostream>
#include <limits>

using namespace std;

int main()
{
    // Unsynchronised streams read standard input through their own buffer
    // instead of one C stdio call per character; cin stays tied to cout, so
    // the prompt is still flushed before the program waits for input.
    ios::sync_with_stdio(false);

    int gettoni, ragazzi;
    int quota, avanzo;

    cout << "Numero di gettoni e di ragazzi: ";
    cin >> gettoni >> ragazzi;

    // The stream reads ahead in blocks. A file given as input is put back
    // just past what the reading took, for whatever reads the file next; a
    // pipe or a terminal cannot take back what was read, and answers -1. The
    // buffer is asked rather than the stream, which answers nothing once a
    // read has failed.
    if (const streampos letto = cin.rdbuf()->pubseekoff(0, ios::cur, ios::in);
        letto != streampos(-1)) {
        cin.rdbuf()->pubseekpos(letto, ios::in);
    }

    // GCC's library reports a failed read() as a bad stream; LLVM's reads
    // through C stdio, which keeps the error on stdin instead.
    if (cin.bad() || ferror(stdin) != 0) {
        cerr << "Errore: impossibile leggere dall'ingresso standard." << endl;
        return 1;
    }
    if (!cin) {
        cerr << "Errore: servono due numeri interi, da -2147483648 a 2147483647." << endl;
        return 1;
    }
    if (ragazzi == 0) {
        cerr << "Errore: il numero di ragazzi non può essere zero." << endl;
        return 1;
    }
    // The one quotient that does not fit in an int: -2147483648 / -1.
    if (gettoni == numeric_limits<int>::min() && ragazzi == -1) {
        cerr << "Errore: la quota di ogni ragazzo supera 2147483647 gettoni." << endl;
        return 1;
    }

    quota = gettoni / ragazzi;
    avanzo = gettoni % ragazzi;
    cout << "Ad ogni ragazzo spettano " << quota << " gettoni " << endl
         << "e ne avanzano " << avanzo << endl;

    // endl has flushed both lines, so a full disk or a closed descriptor
    // shows up here rather than vanishing at exit.
    if (!cout) {
        cerr << "Errore: impossibile scrivere sull'uscita standard." << endl;
        return 1;
    }
    return 0;
}
