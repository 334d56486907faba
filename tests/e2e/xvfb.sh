# Starts a private Xvfb for an end-to-end script, sourced by driver.sh and
# by scripts that keep their own driver:
#   e2e_start_xvfb <folder>   # sets DISPLAY and e2e_xvfb (its pid); false on failure
#
# The display number is drawn at random from a wide range rather than being
# the lowest free one: a server of another run that is shutting down removes
# the socket of its display after giving up the display's lock, and a run that
# had just taken the same number would lose its server. -noreset: by default
# the server resets when its last client leaves, and a program started again
# right then finds no display.

# True once the X server wrote its display number, or once it ended (the
# display was taken: e2e_xvfb_gone is then 1).
e2e_xvfb_ready() {
    [ -s "$1/display" ] && return 0
    kill -0 "$e2e_xvfb" 2>/dev/null || { e2e_xvfb_gone=1; return 0; }
    return 1
}

e2e_start_xvfb() {
    local folder="$1" n _ end
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        n=$((1000 + (RANDOM * 32768 + RANDOM) % 60000))
        [ -e "/tmp/.X$n-lock" ] && continue
        : >"$folder/display"
        e2e_xvfb_gone=0
        Xvfb ":$n" -noreset -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$folder/display" \
            2>/dev/null &
        e2e_xvfb=$!
        end=$((SECONDS + ${E2E_WAIT:-60}))
        until e2e_xvfb_ready "$folder"; do
            [ "$SECONDS" -ge "$end" ] && return 1
            sleep 0.05
        done
        if [ "$e2e_xvfb_gone" = 0 ]; then
            export DISPLAY=":$n"
            return 0
        fi
        wait "$e2e_xvfb" 2>/dev/null
    done
    return 1
}
