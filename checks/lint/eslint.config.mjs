// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// ESLint's recommended rules for the tree's JavaScript, which checks/style.sh
// runs from the build tree, where this file is copied beside ESLint. The
// checks and the benchmark run under node and also hand functions to the
// page they drive, so they know both node's names and a browser's; the
// service worker is a classic script, with a worker's names.

import js from "@eslint/js";
import globals from "globals";

export default [
  js.configs.recommended,
  {
    files: ["**/*.js", "**/*.mjs"],
    languageOptions: { ecmaVersion: "latest", sourceType: "module", globals: { ...globals.node, ...globals.browser } },
  },
  {
    files: ["web/page/service-worker.js"],
    languageOptions: { sourceType: "script", globals: globals.serviceworker },
  },
];
