// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The program's own texts, byte for byte: the case tables, the model of the
// reading rules and the manual page tests all check against these.

#ifndef GETTONI_TESTS_TEXTS_H
#define GETTONI_TESTS_TEXTS_H

#include <string>
#include <vector>

// The line end that the program's platform writes: a newline, or CR and
// newline on Windows, where the C runtime translates it.
inline const std::string line_end = GETTONI_CRLF ? "\r\n" : "\n";

inline const std::string prompt = "Numero di gettoni e di ragazzi: ";
inline const std::string cannot_read =
    "Errore: impossibile leggere dall'ingresso standard." + line_end;
inline const std::string not_two_integers =
    "Errore: servono due numeri interi, da -2147483648 a 2147483647." + line_end;
inline const std::string zero_boys = "Errore: il numero di ragazzi non può essere zero." + line_end;
inline const std::string share_too_large =
    "Errore: la quota di ogni ragazzo supera 2147483647 gettoni." + line_end;
inline const std::string cannot_write =
    "Errore: impossibile scrivere sull'uscita standard." + line_end;

// Every error above, for the checks that hold the documents to them.
inline const std::vector<std::string> errors = {cannot_read, not_two_integers, zero_boys,
                                                share_too_large, cannot_write};

// Written on Windows alone, when the program has a console of its own.
inline const std::string press_enter = "Premi Invio per chiudere la finestra." + line_end;

// The two result lines, and the whole standard output of a complete run.
inline std::string share_line(const std::string& quota)
{
    return "Ad ogni ragazzo spettano " + quota + " gettoni " + line_end;
}

inline std::string remainder_line(const std::string& avanzo)
{
    return "e ne avanzano " + avanzo + line_end;
}

inline std::string answer(const std::string& quota, const std::string& avanzo)
{
    return prompt + share_line(quota) + remainder_line(avanzo);
}

#endif
