#!/usr/bin/env bash
# Installs Debian packages that the project's scripts need (the fuzzer runtime, the browser of the
# page's test): as root, or through sudo.
#
#   scripts/apt-install.sh PACKAGE...
set -euo pipefail
sudo=()
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null 2>&1 || { echo "apt-install: need root or sudo to install $*" >&2; exit 1; }
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "$@"
