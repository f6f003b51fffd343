// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The eight WASI calls that gettoni.wasm imports, for a page: no files, no
// environment, standard input from the terminal and standard output and
// error to it. Reading waits for the pupil to type a line. With JSPI the
// browser suspends the module while it waits; without it, the module is one
// that wasm-opt --asyncify has made able to unwind its stack and rewind it.

const ERRNO_SUCCESS = 0;
const ERRNO_BADF = 8;
const ERRNO_SPIPE = 70;
const FILETYPE_CHARACTER_DEVICE = 2;
const ASYNCIFY_UNWINDING = 1;
const ASYNCIFY_REWINDING = 2;

// What proc_exit throws to end the module's run from inside it.
class Exit extends Error {
  constructor(code) {
    super(`exit ${code}`);
    this.code = code;
  }
}

// Whether the engine can suspend the module while it waits, JSPI: the
// build, the suite and the page's checks ask here too.
export const hasJspi = () =>
  typeof WebAssembly.Suspending === "function" && typeof WebAssembly.promising === "function";

// Runs the module to its end and resolves to its exit status. `input()`
// resolves to the next bytes typed (empty at end of input); `output(fd,
// bytes)` shows what the program writes on 1 or 2.
export async function run(module, { input, output, useJspi }) {
  let instance;
  const view = () => new DataView(instance.exports.memory.buffer);
  const bytes = (at, length) => new Uint8Array(instance.exports.memory.buffer, at, length);
  let typed = new Uint8Array(0);
  let ended = false;

  // Copies what was typed into the program's buffers, once there is some.
  const giveTyped = (iovs, count, readAt) => {
    let given = 0;
    for (let i = 0; i < count && typed.length > 0; ++i) {
      const at = view().getUint32(iovs + 8 * i, true);
      const length = view().getUint32(iovs + 8 * i + 4, true);
      const part = typed.subarray(0, length);
      bytes(at, part.length).set(part);
      typed = typed.subarray(part.length);
      given += part.length;
    }
    view().setUint32(readAt, given, true);
    return ERRNO_SUCCESS;
  };
  const waitForTyping = async () => {
    if (typed.length === 0 && !ended) {
      typed = await input();
      ended = typed.length === 0;
    }
  };

  // Without JSPI: the stack is unwound at a read that must wait, and
  // rewound into the same read once there is typing to give it.
  let pending = null;
  const readAsyncify = (fd, iovs, count, readAt) => {
    if (fd !== 0) return ERRNO_BADF;
    if (instance.exports.asyncify_get_state() === ASYNCIFY_REWINDING) {
      instance.exports.asyncify_stop_rewind();
    } else if (typed.length === 0 && !ended) {
      pending = waitForTyping();
      instance.exports.asyncify_start_unwind(instance.exports.gettoni_asyncify_data.value);
      return ERRNO_SUCCESS;
    }
    return giveTyped(iovs, count, readAt);
  };
  const readJspi = async (fd, iovs, count, readAt) => {
    if (fd !== 0) return ERRNO_BADF;
    await waitForTyping();
    return giveTyped(iovs, count, readAt);
  };

  const calls = {
    environ_sizes_get: (countAt, sizeAt) => {
      view().setUint32(countAt, 0, true);
      view().setUint32(sizeAt, 0, true);
      return ERRNO_SUCCESS;
    },
    environ_get: () => ERRNO_SUCCESS,
    // Only the terminal's three descriptors exist.
    fd_close: (fd) => (fd > 2 ? ERRNO_BADF : ERRNO_SUCCESS),
    fd_fdstat_get: (fd, statAt) => {
      if (fd > 2) return ERRNO_BADF;
      bytes(statAt, 24).fill(0);
      view().setUint8(statAt, FILETYPE_CHARACTER_DEVICE);
      view().setBigUint64(statAt + 8, 0xffffffffn, true);
      return ERRNO_SUCCESS;
    },
    fd_seek: () => ERRNO_SPIPE,
    fd_write: (fd, iovs, count, writtenAt) => {
      if (fd !== 1 && fd !== 2) return ERRNO_BADF;
      let written = 0;
      for (let i = 0; i < count; ++i) {
        const at = view().getUint32(iovs + 8 * i, true);
        const length = view().getUint32(iovs + 8 * i + 4, true);
        output(fd, bytes(at, length).slice());
        written += length;
      }
      view().setUint32(writtenAt, written, true);
      return ERRNO_SUCCESS;
    },
    fd_read: useJspi ? new WebAssembly.Suspending(readJspi) : readAsyncify,
    proc_exit: (code) => {
      throw new Exit(code);
    },
  };

  instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: calls });
  try {
    if (useJspi) {
      await WebAssembly.promising(instance.exports._start)();
    } else {
      // The module keeps the space for the saved stack itself
      // (wasi/asyncify-data.cpp), where its allocator cannot reach.
      instance.exports._start();
      while (instance.exports.asyncify_get_state() === ASYNCIFY_UNWINDING) {
        instance.exports.asyncify_stop_unwind();
        await pending;
        instance.exports.asyncify_start_rewind(instance.exports.gettoni_asyncify_data.value);
        instance.exports._start();
      }
    }
    return 0;
  } catch (error) {
    if (error instanceof Exit) return error.code;
    throw error;
  }
}
