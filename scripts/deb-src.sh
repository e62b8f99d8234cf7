#!/usr/bin/env bash
# Makes Debian's source packages reachable (`apt-get source`): every Debian entry of the apt
# sources that lists binary packages only gets their sources too. Runs again without changing
# anything once they are there. Updates the package lists when it changed an entry.
set -euo pipefail
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
changed=0

# deb822 files (Debian 12's own debian.sources): "Types: deb" becomes "Types: deb deb-src".
for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    grep -Eq '^URIs:.*debian\.org' "$file" || continue
    if grep -Eq '^Types:[[:space:]]*deb[[:space:]]*$' "$file"; then
        $sudo sed -i -E 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb deb-src/' "$file"
        changed=1
    fi
done

# The one-line format: a "deb-src" line beside each Debian "deb" line that has none.
if [ -f /etc/apt/sources.list ]; then
    while IFS= read -r line; do
        source_line="deb-src${line#deb}"
        if ! grep -Fxq "$source_line" /etc/apt/sources.list; then
            echo "$source_line" | $sudo tee -a /etc/apt/sources.list >/dev/null
            changed=1
        fi
    done < <(grep -E '^deb[[:space:]].*debian\.org' /etc/apt/sources.list || true)
fi

if [ "$changed" -eq 1 ] || ! apt-get source --print-uris libxml2 >/dev/null 2>&1; then
    $sudo apt-get update
fi
