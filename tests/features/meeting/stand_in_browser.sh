#!/bin/sh
# Stands in for a browser in tests: writes its arguments, one per line, to $STAND_IN_RECORD and
# waits to be terminated. A window opened on a local page (--app=file://...) is "loaded" as a
# browser would: the address the page forwards to is recorded after the arguments as
# "opened=<address>". STAND_IN_EXIT=<code> makes it end at once with that code (as a browser
# does when it hands the address to a window already open); STAND_IN_IGNORE_TERM=1 makes it
# ignore the polite request to end.
if [ -n "${STAND_IN_RECORD:-}" ]; then
    {
        printf '%s\n' "$@"
        for argument in "$@"; do
            case "$argument" in
            --app=file://*)
                page=$(printf '%s' "${argument#--app=file://}" | sed 's/%20/ /g')
                sed -n 's/.*http-equiv="refresh" content="0; url=\([^"]*\)".*/\1/p' "$page" |
                    sed -e "s/&#39;/'/g" -e 's/&quot;/"/g' -e 's/&lt;/</g' -e 's/&amp;/\&/g' |
                    sed 's/^/opened=/'
                ;;
            esac
        done
    } >"$STAND_IN_RECORD.part" && mv "$STAND_IN_RECORD.part" "$STAND_IN_RECORD"
fi
if [ -n "${STAND_IN_EXIT:-}" ]; then
    exit "$STAND_IN_EXIT"
fi
if [ -n "${STAND_IN_IGNORE_TERM:-}" ]; then
    trap '' TERM
fi
# A loop rather than exec, so the process keeps its command line as a browser does.
while :; do
    sleep 1
done
