# Sourced by the fuzz scripts: the harnesses of fuzz/harnesses.txt in the arrays HARNESSES
# (names in order), MAX_LEN and TARGETS (by name).
HARNESSES=()
declare -A MAX_LEN=() TARGETS=()
while read -r name len targets _; do
    [[ -z $name || $name == \#* ]] && continue
    HARNESSES+=("$name")
    MAX_LEN[$name]=$len
    TARGETS[$name]=$targets
done <"$(dirname "${BASH_SOURCE[0]}")/harnesses.txt"
