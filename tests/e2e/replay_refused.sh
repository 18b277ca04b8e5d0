#!/usr/bin/env bash
# Damaged, truncated, foreign and newer recordings (the fuzz corpus's
# refused-* files, made by tests/fuzz/make_corpus.py) given to --replay: each
# is refused with one clear line on standard error, exit status 2, and
# nothing else happens: no banner, no window, no file in the home folder.
source "$2/tests/e2e/lib/common.bash"

prepare_home
before="$(cd "$WORK" && find . | sort)"
count=0
for file in "$SRC_DIR"/tests/fuzz/corpus/recording/refused-*; do
  name="$(basename "$file")"
  rc=0
  (cd "$WORK" && exec ./TestGame --replay "$file" >stdout.txt 2>stderr.txt) || rc=$?
  err="$(cat "$WORK/stderr.txt")"
  ((rc == 2)) || fail "$name: exit status $rc, not 2 ($err)"
  [ ! -s "$WORK/stdout.txt" ] || fail "$name: the game printed: $(head -n 3 "$WORK/stdout.txt")"
  [ "$(wc -l <"$WORK/stderr.txt")" = 1 ] || fail "$name: not one line: $err"
  [[ "$err" == "TavikFrame: replay refused: '$file': "* ]] || fail "$name: $err"
  rm "$WORK/stdout.txt" "$WORK/stderr.txt"
  [ "$(cd "$WORK" && find . | sort)" = "$before" ] || fail "$name: the home folder changed"
  echo "$name: ${err##*\': }"
  count=$((count + 1))
done
((count >= 8)) || fail "only $count refused recordings in the corpus"
echo "$count damaged recordings refused, each with one line: ok"
