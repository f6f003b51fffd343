// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Where the page keeps the stack while it waits for typing without JSPI.
// wasm-opt --asyncify saves the program's locals here when it unwinds the
// stack at a read, and takes them back when it rewinds it. The space is the
// module's own, laid out when it is linked, so no allocation can take it;
// an unwinding that would pass its end traps. The link exports the
// address of gettoni_asyncify_data as a global, for the page: an exported
// function would run the program's constructors again at each call.

namespace {

// The calls from _start down to fd_read keep some 300 bytes here.
unsigned char saved_stack[4096];

}  // namespace

// The layout asyncify reads: where the next byte goes, and the end.
struct AsyncifyData {
    unsigned char* next;
    unsigned char* end;
};

extern "C" {
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): asyncify writes it
AsyncifyData gettoni_asyncify_data{saved_stack, saved_stack + sizeof saved_stack};
}
