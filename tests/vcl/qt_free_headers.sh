#!/bin/sh
# Usage: qt_free_headers.sh FOLDER INTERNAL-HEADER...
# Lists every line of a public header of FOLDER (each *.h not named as an
# internal header) that names a Qt class, includes a Qt header or reaches
# into the Qt namespace, and fails when there is one. A named internal header
# that does not exist fails too, so a renamed bridge cannot quietly let a
# public header through.
folder=$1
shift
status=0
for internal in "$@"; do
    if [ ! -f "$folder/$internal" ]; then
        echo "internal header $internal is not in $folder"
        status=1
    fi
done
for header in "$folder"/*.h; do
    case " $* " in
    *" ${header##*/} "*) continue ;;
    esac
    if grep -nHE '\bQ[A-Z][A-Za-z]+\b|#include <Q|Qt::' "$header"; then
        status=1
    fi
done
exit $status
