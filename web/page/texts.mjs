// SPDX-FileCopyrightText: 2027 The gettoni authors
// SPDX-License-Identifier: MIT

// The ids of the page's elements and the page's own texts, as its scripts
// and its checks use them, each in this one place; the program's texts are
// the program's. The markup, index.html, holds the same ids and the names
// of the field and of the buttons, and its first script, which runs before
// this one can, the status of a line typed while the program arrives.

export const ids = {
  form: "terminale",
  noScripts: "senza-script",
  screen: "schermo",
  typedAhead: "in-attesa",
  cursor: "cursore",
  field: "riga",
  endButton: "fine",
  stopButton: "ferma",
  againButton: "di-nuovo",
  status: "stato",
  announcer: "annunci",
  program: "programma",
};

// The names that a screen reader says for the field and the buttons.
export const names = {
  field: "Riga per il programma",
  endButton: "Fine dell'ingresso",
  stopButton: "Ferma",
  againButton: "Esegui di nuovo",
  source: "Il sorgente del programma",
};

// The field's placeholder once the run has ended.
export const endedPlaceholder = "Terminato.";

// The status line, in each state of the run.
export const statuses = {
  arriving: "Il programma sta arrivando: avrà quello che hai scritto appena è pronto.",
  running: "Il programma è in esecuzione.",
  normally: "Il programma è terminato normalmente, con stato 0.",
  withError: (code) => `Il programma è terminato con un errore, con stato ${code}.`,
  stopped: "Il programma è stato fermato con Ctrl+C.",
  cannotStart: "Il programma non è potuto partire: questo browser non riesce a caricarlo.",
  internalError: "Il programma si è fermato per un errore interno.",
};
