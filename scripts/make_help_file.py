#!/usr/bin/env python3
# Writes data/ZMKARTEI.HLP (code page 437, CR LF) from its UTF-8 source
# data/help/ZMKARTEI.HLP.txt.  Run it after editing the source; a unit test
# checks that the two agree.
import pathlib

root = pathlib.Path(__file__).resolve().parent.parent
source = root / "data" / "help" / "ZMKARTEI.HLP.txt"
target = root / "data" / "ZMKARTEI.HLP"
lines = source.read_text(encoding="utf-8").splitlines()
target.write_bytes("".join(line + "\r\n" for line in lines).encode("cp437"))
