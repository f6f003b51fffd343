// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The benchmark's targets, read from targets.sh, for the page's benchmarks.

import { readFileSync } from "node:fs";

const targets = readFileSync(new URL("targets.sh", import.meta.url), "utf8");
export const target = (name) => Number(targets.match(new RegExp(`^${name}=(.*)$`, "m"))[1]);
