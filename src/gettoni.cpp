// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

#include <cstdio>
#include <iostream>
#include <limits>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <array>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#endif

using namespace std;

#ifdef _WIN32
namespace {

// The console's output code page when the program started.
UINT codice_di_prima;

bool console(DWORD flusso)
{
    DWORD modo;
    return GetConsoleMode(GetStdHandle(flusso), &modo) != 0;
}

void rimetti_il_codice()
{
    SetConsoleOutputCP(codice_di_prima);
}

// Ctrl+C, Ctrl+Break and a closed window end the process from a thread of
// their own, which need not run what was given to atexit.
BOOL WINAPI all_interruzione(DWORD)
{
    rimetti_il_codice();
    return FALSE;
}

void aspetta_invio()
{
    cout << "Premi Invio per chiudere la finestra." << endl;
    // Whatever was typed before this line appeared is not the Enter it asks
    // for. The console itself is read: after Ctrl+Z the C runtime takes its
    // input as ended for good, and would not wait.
    const HANDLE ingresso = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(ingresso);
    array<char, 256> riga{};
    DWORD letti = 0;
    while (ReadFile(ingresso, riga.data(), riga.size(), &letti, nullptr) != 0 && letti > 0 &&
           riga[letti - 1] != '\n') {
    }
}

// What Windows alone needs around the dialogue.
void prepara_windows()
{
    // A file given as input is read byte for byte: in text mode the C
    // runtime would drop the CR of each CRLF, and the offset given back
    // when the program ends would miss them.
    if (GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_DISK) {
        _setmode(_fileno(stdin), _O_BINARY);
    }

    // A console shows the bytes a program writes in its own code page, 850
    // or 1252 in Italy, where the UTF-8 of "può" reads "pu├▓". While the
    // program runs, its console takes UTF-8, and the C runtime hands it the
    // bytes as they are, since in text mode it would translate them once
    // more. When the program ends, by any path, the console gets its code
    // page back, so that the cmd.exe it was started from is left as it was.
    const bool uscita = console(STD_OUTPUT_HANDLE);
    const bool errori = console(STD_ERROR_HANDLE);
    if (!uscita && !errori) {
        return;
    }
    if (uscita) {
        _setmode(_fileno(stdout), _O_BINARY);
    }
    if (errori) {
        _setmode(_fileno(stderr), _O_BINARY);
    }
    codice_di_prima = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    atexit(rimetti_il_codice);
    SetConsoleCtrlHandler(all_interruzione, TRUE);

    // A console made for this program alone, as when it is started from
    // Explorer, closes the moment the program ends, so the program waits
    // for Enter first; registered last, this runs first, before the code
    // page goes back.
    array<DWORD, 2> processi{};
    if (uscita && console(STD_INPUT_HANDLE) &&
        GetConsoleProcessList(processi.data(), processi.size()) == 1) {
        atexit(aspetta_invio);
    }
}

}  // namespace
#endif

int main()
{
#ifdef _WIN32
    prepara_windows();
#endif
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
