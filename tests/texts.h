// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The program's own texts, byte for byte: the case tables, the model of the
// reading rules and the manual page tests all check against these.

#ifndef GETTONI_TESTS_TEXTS_H
#define GETTONI_TESTS_TEXTS_H

#include <string>

inline const std::string prompt = "Numero di gettoni e di ragazzi: ";
inline const std::string not_two_integers =
    "Errore: servono due numeri interi, da -2147483648 a 2147483647.\n";
inline const std::string zero_boys = "Errore: il numero di ragazzi non può essere zero.\n";
inline const std::string share_too_large =
    "Errore: la quota di ogni ragazzo supera 2147483647 gettoni.\n";
inline const std::string cannot_read = "Errore: impossibile leggere dall'ingresso standard.\n";
inline const std::string cannot_write = "Errore: impossibile scrivere sull'uscita standard.\n";

// The first result line, and the whole standard output of a complete run.
inline std::string share_line(const std::string& quota)
{
    return "Ad ogni ragazzo spettano " + quota + " gettoni \n";
}

inline std::string answer(const std::string& quota, const std::string& avanzo)
{
    return prompt + share_line(quota) + "e ne avanzano " + avanzo + "\n";
}

#endif
