#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command with LANG and LC_ALL set to a locale such as de_DE.UTF-8. When the system has
# no such locale it is made with localedef into a private folder that LOCPATH names for the
# command and that goes afterwards. Exits 77 (a skip to ctest) when the locale cannot be made.
#
#   tools/with-locale.sh LOCALE COMMAND [ARGS...]
set -uo pipefail

locale_name=${1:?usage: with-locale.sh LOCALE COMMAND [ARGS...]}
shift
[ $# -gt 0 ] || { echo "usage: with-locale.sh LOCALE COMMAND [ARGS...]" >&2; exit 2; }
readonly cannot_make=77

installed() {
    # locale(1) warns on stderr about each category it cannot set.
    [ -z "$(LC_ALL=$locale_name locale 2>&1 >/dev/null)" ]
}

folder=""
if ! installed; then
    source_name=${locale_name%%.*}   # de_DE
    charmap=${locale_name#*.}        # UTF-8
    [ "$charmap" != "$locale_name" ] || charmap=UTF-8
    folder=$(mktemp -d "${TMPDIR:-/tmp}/locales-XXXXXX")
    trap 'rm -rf "$folder"' EXIT
    # localedef exits 1 on mere warnings; the locale is there when its files are.
    localedef -i "$source_name" -f "$charmap" "$folder/$locale_name" >/dev/null 2>&1
    if [ ! -f "$folder/$locale_name/LC_NUMERIC" ]; then
        echo "with-locale: cannot make the locale $locale_name (is the locales package installed?)" >&2
        exit $cannot_make
    fi
    export LOCPATH=$folder
    installed || { echo "with-locale: $locale_name was made but cannot be set" >&2; exit 1; }
fi

LANG=$locale_name LC_ALL=$locale_name "$@"
