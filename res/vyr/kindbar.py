"""Writes the object-kinds bar's picture strip (kindbar.bmp): the five kinds
a data control can be changed into, in the bar's order (combo box, edit
box, list box, list control, multi-line edit box), each the object bar's
picture of that kind with a red turn arrow in its top-right corner. Run from
res/vyr/."""
from objectbar import TOOLS
from pictures import rows_of, write_bmp

# The object bar's pictures by kind.
KINDS = [4, 2, 5, 6, 3]

# The turn arrow over the picture's top-right corner ('.': the picture).
ARROW = [
    "..........rrrr..",
    ".........r....r.",
    ".........r...rrr",
    ".........r....r.",
    "................",
]


def picture(art):
    lines = art.split('\n')
    for y, mark in enumerate(ARROW):
        lines[y] = ''.join(m if m != '.' else c for c, m in zip(lines[y], mark))
    return rows_of('\n'.join(lines))


def strip():
    pictures = [picture(TOOLS[k]) for k in KINDS]
    rows = [[px for p in pictures for px in p[y]] for y in range(15)]
    write_bmp('kindbar.bmp', 16 * len(pictures), 15, rows)


if __name__ == '__main__':
    strip()
