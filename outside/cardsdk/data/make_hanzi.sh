#!/usr/bin/env bash
# Writes hanzi.txt: the Chinese characters a card's names and addresses are printed
# in, for the glyph matcher's templates. They are the 8,105 characters of the 2013
# table of general standard characters (all three levels; the third holds the rarer
# characters of names and places), as listed by the Unihan database's kTGH field,
# together with the 6,763 characters of GB 2312. One line per 64 characters, in
# code-point order.
# Needs python3 and the Debian package unicode-data (Unicode licence).
set -euo pipefail
cd "$(dirname "$0")"
python3 - <<'PY' > hanzi.txt
import bz2
chars = set()
with bz2.open('/usr/share/unicode/Unihan_OtherMappings.txt.bz2', 'rt', encoding='utf-8') as f:
    for line in f:
        fields = line.rstrip('\n').split('\t')
        if len(fields) == 3 and fields[1] == 'kTGH':
            chars.add(chr(int(fields[0][2:], 16)))
for hi in range(0xB0, 0xF8):
    for lo in range(0xA1, 0xFF):
        try:
            chars.add(bytes([hi, lo]).decode('gb2312'))
        except UnicodeDecodeError:
            pass
ordered = sorted(chars)
for i in range(0, len(ordered), 64):
    print(''.join(ordered[i:i + 64]))
PY
