#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The gettoni authors
# SPDX-License-Identifier: MIT
#
# The check of the page's checks: check-page.sh in one engine, run on
# copies of the zip with a known fault put into the page or the site, must
# each fail with a FAILED line that names the case and says what was seen;
# on the zip as it is, they must pass, and play every case that the engine
# can play; and with the browser missing, the check must skip, or fail
# under CI. In Chromium and Firefox, check-screen-reader.sh too must fail
# on copies with a fault that a blind pupil would hear. Where a check that
# it judges skips, so does the harness, by the same rule.
#
#   web/check-harness.sh chromium|firefox|webkit ZIP NODE_MODULES TEXTS_JSON
source "$(dirname "$0")/../checks/library.sh"
engine=$1 zip=$2 modules=$3 texts=$4
web=$(cd "$(dirname "$0")" && pwd)
need_file "$zip" "cmake --workflow --preset wasi makes it"
need unzip unzip
need zip zip
need node nodejs
entries=$(unzip -Z1 "$zip")
folder=${entries%%/*}
site=$(sed -n 's|^[^/]*/\([^/]*\)/index\.html$|\1|p' <<<"$entries")
mkdir "$scratch/shots"

# The cases that need what only some engines declare, an input method and
# keys typed while a page from a file loads, and those of them that this
# engine does not declare, as engines.mjs lists them: a case that it
# declares must be played, and pass.
can() { node "$web/engines.mjs" can "$engine" "$1"; }
declare -A needs=(["text through an input method"]=composes ["typing from the first paint"]=plays-while-loading-file)
capable=$(IFS='|' && echo "${!needs[*]}")
absent=
for case in "${!needs[@]}"; do
    can "${needs[$case]}" || absent+=${absent:+|}$case
done

wrong=0 skipped=
# holds WHAT STATUS PATTERN... -- COMMAND...: runs COMMAND, and unless it
# exits with STATUS and writes a line matching each extended PATTERN, says
# so with all that it wrote. A COMMAND that skips, where it was not meant
# to, cannot be judged here: the harness then skips, for its reason, once
# all the rest has run.
holds() {
    local what=$1 status=$2 patterns=() said code=0
    shift 2
    while [ "$1" != -- ]; do
        patterns+=("$1")
        shift
    done
    shift
    said=$("$@" 2>&1) || code=$?
    if [ "$code" = 77 ] && [ "$status" != 77 ]; then
        skipped=$(grep -m1 '^skipped: ' <<<"$said" || echo "skipped: for no reason it gave")
        echo "not judged: $what: the check said \"$skipped\""
        return
    fi
    local missing=()
    for pattern in "${patterns[@]}"; do
        grep -Eq -- "$pattern" <<<"$said" || missing+=("$pattern")
    done
    if [ "$code" = "$status" ] && ((${#missing[@]} == 0)); then
        echo "ok: $what"
        return
    fi
    wrong=1
    echo "FAILED: $what: expected exit $status, saw $code"
    for pattern in "${missing[@]}"; do echo "  no line matches: $pattern"; done
    sed 's/^/  | /' <<<"$said"
}

# faulty [--digests] NAME FILE TEXT REPLACEMENT...: a copy of the zip,
# $scratch/NAME.zip, with the first of each TEXT in FILE, a path in the
# zip's folder, replaced; with --digests, the page's policy then names its
# scripts as they now are, and the site's worker the site's page, as a
# build would. A script put before the policy, first in the head, runs
# without.
faulty() {
    local digests=false
    if [ "$1" = --digests ]; then
        digests=true
        shift
    fi
    local copy=$scratch/$1 file=$scratch/$1/$folder/$2 content
    shift 2
    mkdir "$copy"
    unzip -q "$zip" -d "$copy"
    content=$(<"$file")
    while (($#)); do
        [[ $content == *"$1"* ]] || fail "$file holds no $1"
        content=${content/"$1"/"$2"}
        shift 2
    done
    printf '%s\n' "$content" >"$file"
    if $digests; then
        node "$web/page/policy.mjs" "$file"
        if [ "$file" = "$copy/$folder/$site/index.html" ]; then
            sed -i "s|\"\./\": \"[0-9a-f]*\"|\"./\": \"$(sha256sum "$file" | cut -d' ' -f1)\"|" "$copy/$folder/$site/service-worker.js"
        fi
    fi
    (cd "$copy" && zip -qr "../$(basename "$copy").zip" "$folder")
}
page_check() { GETTONI_PAGE_CASES=$1 bash "$web/check-page.sh" "$engine" "$2" "$modules" "$texts" "$scratch/shots" "${@:3}"; }

# The share of 17 5 as the program writes it, and a wrong one.
share=$(node -p 'JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")).share_line_17_5.trim()' "$texts")
wrong_share=${share/3/4}
[ "$wrong_share" != "$share" ] || fail "the share of 17 5 in $texts holds no 3"
faulty wrong-answer gettoni.html "<head>" "<head><script>{
  const decode = TextDecoder.prototype.decode;
  TextDecoder.prototype.decode = function (...words) { return decode.apply(this, words).replace('$share', '$wrong_share'); };
}</script>"
holds "a wrong answer fails its case, and counts as failed" 1 \
    "^FAILED: $engine, [^,]+, 17 5$" "^  rows: expected .*$share.*, shown .*$wrong_share" \
    "^$engine: 0 passed, [1-9][0-9]* failed, 0 not in this engine" -- \
    page_check '^17 5$' "$scratch/wrong-answer.zip"

faulty focus-lost gettoni.html "<head>" '<head><script>
addEventListener("click", (event) => { if (event.target.id === "fine") document.activeElement.blur(); });
</script>'
holds "the focus lost in the middle of a case fails it there" 1 \
    "^FAILED: $engine, [^,]+, the end-of-input button$" '^  midway, focus: expected "riga", shown "BODY"' -- \
    page_check '^the end-of-input button$' "$scratch/focus-lost.zip"

# A server elsewhere on the loopback, which the page must not reach, on
# the port that it picks and says.
need python3 python3
mkdir "$scratch/elsewhere"
echo "not the page's" >"$scratch/elsewhere/fuori.png"
mkfifo "$scratch/served"
python3 -u -m http.server --bind 127.0.0.1 --directory "$scratch/elsewhere" 0 >"$scratch/served" 2>/dev/null &
at_exit "kill $! 2>/dev/null || true"
exec 4<"$scratch/served"
read -r serving <&4 || fail "the server elsewhere did not start"
port=$(sed -n 's/.* port \([0-9]*\) .*/\1/p' <<<"$serving")
elsewhere=http://127.0.0.1:$port/fuori.png

# WebKit reports an error thrown in a page from a file as "Script error.",
# with no message.
faulty page-error gettoni.html "default-src 'none';" "default-src 'none'; img-src *;" "<head>" "<head><script>
console.info('un messaggio della pagina');
setTimeout(() => { throw new Error('un errore della pagina'); });
addEventListener('DOMContentLoaded', () => document.body.append(Object.assign(new Image(), { src: '$elsewhere', alt: '' })));
</script>"
holds "a page error, a console message and a request that leaves the page each fail the case" 1 \
    "^FAILED: $engine, [^,]+, 17 5$" '^  console [a-z]+: un messaggio della pagina' \
    '^  page error: (.*un errore della pagina|Script error\.)' "^  request: $elsewhere" -- \
    page_check '^17 5$' "$scratch/page-error.zip"

# The old version's cache under a name that the new version does not know
# for its own.
faulty stale-cache "$site/service-worker.js" 'const kept = prefix + version;' 'const kept = "gettoni";'
holds "an old version's cache left behind fails the site" 1 \
    "^FAILED: $engine, the site" '^  at the visit after a new version was served: .*"gettoni"' -- \
    page_check "" "$scratch/stale-cache.zip" site

# The page's policy: an inline script changed after its digest was taken,
# which the browser refuses; inline scripts let run again; and what the page
# shows before the module runs not what the program writes.
faulty stale-digest gettoni.html 'early.kept.push({ line: field.value });' 'early.kept.push({ line: field.value  });'
holds "a script changed without its digest fails the page's policy and its cases" 1 \
    "^FAILED: $engine, the page's policy and first text$" '^  1 inline scripts of the page are not named in its script-src$' \
    "^FAILED: $engine, [^,]+, 17 5$" '^  console error: refused by the policy: script-src' -- \
    page_check '^17 5$' "$scratch/stale-digest.zip"
faulty unsafe-inline gettoni.html "content=\"default-src 'none'; script-src " "content=\"default-src 'none'; script-src 'unsafe-inline' "
holds "inline scripts allowed fail the page's policy" 1 \
    "^FAILED: $engine, the page's policy and first text$" "^  the policy's script-src allows 'unsafe-inline'$" -- \
    page_check '^17 5$' "$scratch/unsafe-inline.zip"
# The policy's other directives, each held: base elements let through, a
# digest named for a script that the page does not hold, and an inline
# event handler, which no digest allows.
faulty loose-policy gettoni.html "; base-uri 'none'\">" '">' \
    "content=\"default-src 'none'; script-src " "content=\"default-src 'none'; script-src 'sha256-$(printf 'a%.0s' {1..43})=' " \
    '<button id="ferma"' '<button onclick="void 0" id="ferma"'
holds "a policy that lets base elements through, names a script the page lacks, or a handler inline fails" 1 \
    "^FAILED: $engine, the page's policy and first text$" "^  the policy \".*\" does not set base-uri 'none'$" \
    "^  the policy's script-src names 1 scripts that the page does not hold$" '^  inline event handlers: <button onclick=' -- \
    page_check '^17 5$' "$scratch/loose-policy.zip"
faulty wrong-first-text gettoni.html '<div id="schermo">' '<div id="schermo">biglie '
holds "a wrong text before the module runs fails the page" 1 \
    "^FAILED: $engine, the page's policy and first text$" '^  the screen holds "biglie ' -- \
    page_check '^17 5$' "$scratch/wrong-first-text.zip"

# The page sent in two parts: keys that the field took typed again, Enter
# let send the form, and a line sent left in the field.
faulty --digests doubled-keys "$site/index.html" 'if (!(event.target instanceof HTMLInputElement)) early.kept.push(event);' \
    'early.kept.push(event);'
holds "keys typed into the field while the page arrives typed again fail the site" 1 \
    "^FAILED: $engine, the site" '^  the page sent in two parts, with Enter once the page is whole: rows: .*shown .*17 517 5' -- \
    page_check "" "$scratch/doubled-keys.zip" site
faulty --digests form-sent "$site/index.html" 'addEventListener("submit", early.line);' ''
holds "Enter that sends the form while the page arrives fails the site" 1 \
    "^FAILED: $engine, the site" '^  the page sent in two parts, with Enter during the pause: ' -- \
    page_check "" "$scratch/form-sent.zip" site
faulty --digests line-left "$site/index.html" 'field.value = "";' ''
holds "a line sent while the page arrives and left in the field fails the site" 1 \
    "^FAILED: $engine, the site" '^  the page sent in two parts, with Enter during the pause, during the pause: midway, field: expected "", shown "17 5"' -- \
    page_check "" "$scratch/line-left.zip" site

# A line sent while the page arrives, and not shown; and a page whose
# scripts a host's policy refuses that offers its field as if it worked.
faulty --digests typed-ahead-hidden gettoni.html 'document.getElementById("in-attesa").append(`${field.value}\n`);' ''
holds "a line typed while the page arrives out of sight fails its case" 1 \
    "^FAILED: $engine, [^,]+, a line typed while the page itself still arrives$" '^  while loading, midway, rows: expected' -- \
    page_check 'page itself still arrives' "$scratch/typed-ahead-hidden.zip"
faulty field-offered gettoni.html ' readonly aria-disabled="true" ' ' '
holds "a field offered by a page whose scripts are refused fails its case" 1 \
    "^FAILED: $engine, [^,]+, a host's policy that refuses the page's scripts and styles$" '^  open: expected false, shown true' -- \
    page_check "policy that refuses" "$scratch/field-offered.zip"

# What the accessibility check, the reading of contrast and the site's own
# watch exist to catch: a field with no label; the screen's text dimmed;
# and a site page that logs, and asks for a file outside its folder, only
# when its service worker serves it.
# A kept page answered whatever its bytes.
faulty unchecked-cache "$site/service-worker.js" 'if ((await digestOf(bytes)) === files[file]) return plain(answer, bytes);' \
    'return plain(answer, bytes);'
holds "a kept page that another page of the host replaced, answered as it is, fails the site" 1 \
    "^FAILED: $engine, the site" '^  after another page of the host replaced the kept page' -- \
    page_check "" "$scratch/unchecked-cache.zip" site
faulty unlabelled gettoni.html '<label for="riga" class="nascosto">Riga per il programma</label>' ''
holds "a field with no label fails the accessibility check" 1 \
    '^FAILED: label(-title-only)? \((critical|serious)\): ' -- \
    page_check '^17 5$' "$scratch/unlabelled.zip"
faulty dim gettoni.html "<head>" '<head><script>
addEventListener("DOMContentLoaded", () => { document.getElementById("terminale").style.color = "#6a6a6a"; });
</script>'
holds "the screen's text dimmed below a contrast of 4.5 fails its case" 1 \
    "^FAILED: $engine, [^,]+, 17 5$" "^  the screen's text has a contrast of [0-9.]+, under 4\.5$" -- \
    page_check '^17 5$' "$scratch/dim.zip"
# An engine that runs no script before a served page's own hears nothing
# that the page logs.
if can scripts-before-served; then
    faulty --digests served-by-worker "$site/index.html" "<head>" '<head><script>
if (navigator.serviceWorker?.controller) {
  console.info("servita dal service worker");
  addEventListener("DOMContentLoaded", () => document.body.append(Object.assign(new Image(), { src: "../fuori.png", alt: "" })));
}
</script>'
    holds "a site page that logs, and leaves its folder, only when its worker serves it fails the site" 1 \
        "^FAILED: $engine, the site" '^  console [a-z]+: servita dal service worker' '^  request: http://127\.0\.0\.1:[0-9]+/fuori\.png' -- \
        page_check "" "$scratch/served-by-worker.zip" site
fi

# The screen reader check, in the engines where Orca hears a page, on a
# page whose lines on the screen are live again, which says some line of the
# answer more than once, and on one whose announcements are not live, which
# says none of it: faults that Orca 43 and Orca 48 both hear, though not
# always in the same rule; then on copies that each break one rule more.
if can screen-reader && { [ "${CI:-}" = true ] || [ -x /usr/bin/orca ]; }; then
    listen() { bash "$web/check-screen-reader.sh" "$engine" "$1" "$modules" "$texts" "$scratch"; }
    # A copy that must stay silent needs no patience to fail.
    listen_briefly() { GETTONI_SCREEN_READER_PATIENCE=10 listen "$1"; }
    faulty lines-live gettoni.html '<div id="schermo">' '<div id="schermo" role="log">'
    holds "the lines on the screen live again fail the screen reader check" 1 \
        "^FAILED: $engine, an answer: \".+\" is said (at most )?once$" -- listen "$scratch/lines-live.zip"
    faulty quiet gettoni.html '<div id="annunci" class="nascosto" role="log">' '<div id="annunci" class="nascosto">'
    holds "announcements that are not live fail the screen reader check" 1 \
        "^FAILED: $engine, an answer: \"$share\" is said once$" -- listen_briefly "$scratch/quiet.zip"
    # The run's status, and how it ended, each said twice or not at all:
    # the first announcement that holds WORDS is made REPLACEMENT.
    status() { node --input-type=module -e "console.log((await import('$web/page/texts.mjs')).statuses.$1)"; }
    running=$(status running) normally=$(status normally)
    announced() {
        printf '<head><script>new MutationObserver(() => {
  const said = document.querySelector("#annunci p");
  if (said?.textContent.includes(%s) && !said.dataset.fault) {
    said.dataset.fault = "made";
    said.textContent = %s;
  }
}).observe(document, { childList: true, subtree: true });</script>' "$1" "$2"
    }
    faulty running-twice gettoni.html "<head>" "$(announced "'$running'" "said.textContent + said.textContent")"
    holds "the run's status said twice fails the screen reader check" 1 \
        "^FAILED: $engine, the page's start: \"$running\" is said once$" -- listen "$scratch/running-twice.zip"
    faulty running-unsaid gettoni.html "<head>" "$(announced "'$running'" "said.textContent.replace('$running', '')")"
    holds "the run's status left unsaid fails the screen reader check" 1 \
        "^FAILED: $engine, the page's start: \"$running\" is said once$" -- listen_briefly "$scratch/running-unsaid.zip"
    faulty running-again gettoni.html "<head>" "$(announced "'$share'" "said.textContent + ' $running'")"
    holds "the run's status said again with the answer fails the screen reader check" 1 \
        "^FAILED: $engine, an answer: \"$running\" is not said$" -- listen "$scratch/running-again.zip"
    faulty ending-twice gettoni.html "<head>" "$(announced "'$normally'" "said.textContent + said.textContent")"
    holds "how the run ended said twice fails the screen reader check" 1 \
        "^FAILED: $engine, an answer: \"$normally\" is said once$" -- listen "$scratch/ending-twice.zip"
    # The answer said from its last line up; the focus taken to the button
    # that runs the program again as the run ends, which Orca then names
    # with the answer; the two lines of the answer written as one, which Up
    # then reads back as one; and the field with no name.
    faulty answer-backwards gettoni.html "<head>" "$(announced "'$share'" 'said.textContent.split("\n").reverse().join("\n")')"
    holds "an answer said from its last line up fails the screen reader check" 1 \
        "^FAILED: $engine, an answer: the answer is said in the order of the screen, then how the run ended$" -- \
        listen "$scratch/answer-backwards.zip"
    faulty focus-to-again gettoni.html "<head>" '<head><script>new MutationObserver((changes, observer) => {
  const again = document.getElementById("di-nuovo");
  if (again && !again.hidden) { observer.disconnect(); again.focus(); }
}).observe(document, { attributes: true, childList: true, subtree: true });</script>'
    holds "the focus taken to a button as the run ends fails the screen reader check" 1 \
        "^FAILED: $engine, an answer: \"Esegui di nuovo\" is not said$" -- listen_briefly "$scratch/focus-to-again.zip"
    faulty one-line gettoni.html "<head>" "<head><script>{
  const decode = TextDecoder.prototype.decode;
  TextDecoder.prototype.decode = function (...words) { return decode.apply(this, words).replace('$share \n', '$share '); };
}</script>"
    holds "the answer's two lines written as one fail the screen reader check" 1 \
        "^FAILED: $engine, the answer read again: Up reads it back line by line$" -- listen "$scratch/one-line.zip"
    holds "a field with no name fails the screen reader check" 1 \
        "^FAILED: $engine, the page's start: the field is said, then the prompt, once$" -- \
        listen_briefly "$scratch/unlabelled.zip"
elif can screen-reader; then
    echo "skipped: the screen reader check's own faults, as Orca is missing (Debian package orca)"
fi

# The zip as it is: a case that the engine can play is played.
patterns=()
for case in "17 5" "text through an input method" "typing from the first paint"; do
    if [ -n "$absent" ] && grep -Eqx "$absent" <<<"$case"; then
        patterns+=("^not in this engine: $engine, [^,]+, $case$")
    else
        patterns+=("^ok: $engine, [^,]+, $case$")
    fi
done
holds "the zip as it is passes, with every case that the engine can play played" 0 "${patterns[@]}" -- \
    page_check "^(17 5|$capable)$" "$zip"

# The check with nothing on its PATH but a shell.
unzip -q -j "$zip" '*/gettoni.html' -d "$scratch"
mkdir "$scratch/bare"
ln -s "$(command -v sh)" "$scratch/bare/sh"
check=("$(command -v node)" "$web/page-check.mjs" "$engine" "$modules" "$scratch/gettoni.html" "$texts" "$scratch/shots")
holds "under CI, a missing browser fails" 1 '^FAILED: .* is missing' -- env PATH="$scratch/bare" CI=true "${check[@]}"
holds "elsewhere, a missing browser skips" 77 '^skipped: .* is missing' -- env -u CI PATH="$scratch/bare" "${check[@]}"

((wrong == 0)) || fail "the $engine page checks do not fail as they should"
[ -z "$skipped" ] || skip "the $engine page checks were not all judged: one said \"$skipped\""
