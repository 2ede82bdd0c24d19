# Times the stages of a script; sourced by scripts/demo.sh and scripts/test.sh.
#   stage NAME      ends the running stage, if any, and starts NAME
#   stage_times     ends the running stage and prints the time of each stage and the total
# Scripts call stage_times from an EXIT trap, so that a failed run still shows where its time went.

_stage_names=()
_stage_seconds=()
_stage_name=""
_stage_start=""
_stage_first=""

_stage_now() { date +%s.%N; }

stage() {
    local now
    now=$(_stage_now)
    [ -n "$_stage_first" ] || _stage_first=$now
    if [ -n "$_stage_name" ]; then
        _stage_names+=("$_stage_name")
        _stage_seconds+=("$(awk -v a="$_stage_start" -v b="$now" 'BEGIN { print b - a }')")
    fi
    _stage_name="${1:-}"
    _stage_start=$now
}

_stage_format() { awk -v s="$1" 'BEGIN { printf "%d min %04.1f s", s / 60, s % 60 }'; }

stage_times() {
    local i total
    stage ""
    [ ${#_stage_names[@]} -gt 0 ] || return 0
    echo
    for i in "${!_stage_names[@]}"; do
        printf '%-18s %s\n' "${_stage_names[$i]}:" "$(_stage_format "${_stage_seconds[$i]}")"
    done
    total=$(awk -v a="$_stage_first" -v b="$(_stage_now)" 'BEGIN { print b - a }')
    printf '%-18s %s\n' "Total:" "$(_stage_format "$total")"
}
