#!/bin/sh
# Renders every file of a folder of damaged modules: each one must either
# play or be refused with the loader's error, and never trip the sanitizers.
# usage: render_damaged_files.sh RENDER FOLDER
render=$1
folder=$2
if [ ! -d "$folder" ]; then
	echo "no folder $folder"
	exit 77
fi
status=0
count=0
for f in "$folder"/*; do
	[ -f "$f" ] || continue
	count=$((count + 1))
	out=$(ASAN_OPTIONS=detect_leaks=1:exitcode=86 UBSAN_OPTIONS=halt_on_error=1:exitcode=86 \
		"$render" "$f" --seconds 4 --rate 8000 2>&1)
	rc=$?
	if echo "$out" | grep -q -e 'runtime error' -e 'Sanitizer'; then
		echo "FAIL (sanitizer) $f"
		echo "$out" | grep -e 'runtime error' -e 'Sanitizer' | head -5
		status=1
	elif [ $rc -eq 0 ] && echo "$out" | grep -q '^song length'; then
		echo "played  $f"
	elif [ $rc -eq 1 ] && echo "$out" | grep -q '^Error: load failed'; then
		echo "refused $f"
	else
		echo "FAIL (exit $rc) $f"
		echo "$out" | tail -5
		status=1
	fi
done
[ $count -gt 0 ] || { echo "no files in $folder"; exit 77; }
exit $status
