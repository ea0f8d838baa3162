# Builds data/SCRIPT1.FIL from demo/script/SCRIPT1.src:
#   python3 demo/script/build_script.py demo/script/SCRIPT1.src data/SCRIPT1.FIL
import re, sys
# Source notation -> script bytes. {CR} RETURN, {TAB}, {STAB} Shift+Tab, {ESC}, {BS}, {LF},
# {F1}..{F10}, {END}, {HOME}, {PGDN}, {PGUP}, {UP}, {DOWN}; {^} {'} {@} {%} type those characters.
keys = {'CR': bytes([141]), 'TAB': bytes([137]), 'STAB': b'^' + bytes([143]), 'ESC': bytes([155]),
        'BS': bytes([136]), 'LF': bytes([138]), 'END': b'^O', 'HOME': b'^G', 'PGDN': b'^Q',
        'PGUP': b'^I', 'UP': b'^H', 'DOWN': b'^P', '^': bytes([ord('^')+128]),
        "'": bytes([ord("'")+128]), '@': bytes([ord('@')+128]), '%': bytes([ord('%')+128])}
for n in range(1, 11): keys['F%d' % n] = b'^' + bytes([58 + n])
args = sys.argv[1:]
out = bytearray()
for line in open(args[0], encoding='ascii').read().split('\n'):
    if line.startswith('#') or line == '': continue   # generator comments and blank lines
    if line.startswith('@'):
        # A caption is padded with blanks to column 77 so that it covers a longer one before it;
        # a caption ending in "|" is not padded.
        if line.endswith('|'): line = line[:-1]
        else:
            col = int(line[3:5]); line = line + ' ' * max(0, 77 - (col + len(line) - 5) + 1)
        out += line.encode('ascii')
    elif line.startswith("'"):
        out += line.encode('ascii')
    else:
        pos = 0
        for m in re.finditer(r'\{([^}]+)\}', line):
            out += line[pos:m.start()].encode('ascii'); out += keys[m.group(1)]; pos = m.end()
        out += line[pos:].encode('ascii')
    out += b'\r\n'
open(args[1], 'wb').write(out)
